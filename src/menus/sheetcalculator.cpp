// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/sheetcalculator.h"

#include "analysis/marketpricewindow.h"
#include "mainwindow/figuresheet.h"
#include "platform/windows.h"

#include <QLineEdit>

namespace tellurin {

// Passes the Watch List's reads and writes on to the figure sheet and the Market Price window. It
// calls the marketPrice function anew whenever a price is read or set, because that window may
// have been closed or replaced in between. The sheet and the main window are held by reference and
// must outlive this object.
SheetCalculator::SheetCalculator(FigureSheet& sheet, QWidget& mainWindow,
                                 std::function<MarketPriceWindow*()> marketPrice)
    : sheet_(sheet), main_(mainWindow), marketPrice_(std::move(marketPrice)) {}

watchlist::FigureTexts SheetCalculator::figures() const {
    watchlist::FigureTexts texts;
    for (int row = figure::First; row <= figure::Last; ++row)
        texts[static_cast<std::size_t>(row - figure::First)] = sheet_.text(row);
    return texts;
}

void SheetCalculator::enterFigures(const watchlist::FigureTexts& t) {
    sheet_.enterFigures({{figure::Earnings, t[0]},
                         {figure::Dividends, t[1]},
                         {figure::Growth, t[2]},
                         {figure::Term, t[3]},
                         {figure::Yield, t[4]}});
}

std::optional<QString> SheetCalculator::price() const {
    const MarketPriceWindow* w = marketPrice_();
    if (!w || !w->price())
        return std::nullopt;
    // The text as typed, not the parsed number, so its notation is kept.
    return w->Pricebox->text().trimmed();
}

void SheetCalculator::setPrice(const QString& price) {
    if (MarketPriceWindow* w = marketPrice_())
        w->Pricebox->setText(price);
}

void SheetCalculator::bringToFront() {
    // Qualified, as the member of the same name hides the free function.
    tellurin::bringToFront(main_);
}

} // namespace tellurin

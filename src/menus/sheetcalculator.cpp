// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/sheetcalculator.h"

#include "analysis/marketpricewindow.h"
#include "mainwindow/morvaneform.h"
#include "platform/windows.h"

#include <QLineEdit>

namespace tellurin {

SheetCalculator::SheetCalculator(Morvaneform& form, std::function<MarketPriceWindow*()> marketPrice)
    : form_(form), marketPrice_(std::move(marketPrice)) {}

watchlist::FigureTexts SheetCalculator::figures() const {
    watchlist::FigureTexts texts;
    for (int row = figure::First; row <= figure::Last; ++row)
        texts[static_cast<std::size_t>(row - figure::First)] =
            form_.Thegrid->cellText(row, figure::Column);
    return texts;
}

void SheetCalculator::enterFigures(const watchlist::FigureTexts& t) {
    form_.enterFigures({{figure::Earnings, t[0]},
                        {figure::Dividends, t[1]},
                        {figure::Growth, t[2]},
                        {figure::Term, t[3]},
                        {figure::Yield, t[4]}});
}

std::optional<QString> SheetCalculator::price() const {
    const MarketPriceWindow* w = marketPrice_();
    if (!w || !w->price())
        return std::nullopt;
    return w->Pricebox->text().trimmed();
}

void SheetCalculator::setPrice(const QString& price) {
    if (MarketPriceWindow* w = marketPrice_())
        w->Pricebox->setText(price);
}

void SheetCalculator::bringToFront() {
    tellurin::bringToFront(form_);
}

} // namespace tellurin

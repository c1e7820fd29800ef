// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator as the Watch List window sees it: the figure sheet's five texts, its one way of
// entering figures, the Market Price window's price and the main window in front.

#include "watchlist/calculator.h"

#include <functional>

class QWidget;

namespace tellurin {

class FigureSheet;
class MarketPriceWindow;

class SheetCalculator : public watchlist::Calculator {
public:
    SheetCalculator(FigureSheet& sheet, QWidget& mainWindow,
                    std::function<MarketPriceWindow*()> marketPrice);

    [[nodiscard]] watchlist::FigureTexts figures() const override;
    void enterFigures(const watchlist::FigureTexts& texts) override;
    [[nodiscard]] std::optional<QString> price() const override;
    void setPrice(const QString& price) override;
    void bringToFront() override;

private:
    FigureSheet& sheet_;
    QWidget& main_;
    std::function<MarketPriceWindow*()> marketPrice_;
};

} // namespace tellurin

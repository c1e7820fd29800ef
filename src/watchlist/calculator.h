// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the list window needs of the calculator: the five figures' texts, the one way figures are
// written into it, the Market Price window's price, and the help. The menus supply it.

#include <QString>
#include <array>
#include <optional>

namespace tellurin::watchlist {

using FigureTexts = std::array<QString, 5>;

class Calculator {
public:
    virtual ~Calculator() = default;
    // Earnings, dividends, growth, term and yield as the grid holds them.
    [[nodiscard]] virtual FigureTexts figures() const = 0;
    // Writes all five into the grid as a dialog's OK does and recalculates once.
    virtual void enterFigures(const FigureTexts& texts) = 0;
    // The Market Price window's price text, while that window is open and holds a number.
    [[nodiscard]] virtual std::optional<QString> price() const = 0;
    // Puts the price into the Market Price window when it is open.
    virtual void setPrice(const QString& price) = 0;
    virtual void bringToFront() = 0;
};

} // namespace tellurin::watchlist

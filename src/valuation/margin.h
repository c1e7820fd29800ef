// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a value stands against a market price: the margin of safety, and above, at or below the
// price as the value box shows them.

#include "valuation/engine.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tellurin {

// A price the analysis takes: a finite number above 0.
bool isPrice(double price);

// The value box's text of a value of exactly the price (ValueText); empty when no float holds
// the price.
std::string PriceValueText(double price);

// PriceValueText held for comparing with values' texts, as a search does at every answer it
// weighs: by the digits the texts are written from, in integers where they reach (the same
// comparison as the texts'), by the texts themselves elsewhere. Not shared between threads.
class PriceText {
public:
    explicit PriceText(double price);
    // ValueText(value) == PriceValueText(price).
    bool shownBy(float value) const;

    // The value box's text of a float as the integers it is written from: which form (0; two
    // decimals; whole), the sign shown, and the figure in units of its last place; none where
    // the integers do not reach.
    struct Shown {
        int form = 0;
        bool negative = false;
        std::uint64_t units = 0;
        bool operator==(const Shown&) const = default;
    };
    static std::optional<Shown> shownOf(float value);

private:
    const std::string& text() const;
    double price_;
    std::optional<float> float_; // none: no float holds the price, whose text is then empty
    std::optional<Shown> shown_;
    mutable std::optional<std::string> text_;
};

// (value - price) / value. Result is Outcome::Value for a margin, Outcome::NoMargin when the
// price lies above the value, which includes every value of 0 or below (a price is above 0),
// the value's own outcome when it fails, and Outcome::PriceNotPositive for a price that is not
// above 0. Fraction is (value - price) / value while the value is above 0.
struct Margin {
    Outcome Result = Outcome::Incorrect;
    double Fraction = 0;
    // "no margin" is an answer, not a failure.
    [[nodiscard]] bool failed() const {
        return Result != Outcome::Value && Result != Outcome::NoMargin;
    }
};

Margin MarginOfSafety(const ParameterSet& p, double price);
// The margin of a value already computed: its outcome and TheoreticValue.
Margin MarginFor(Outcome value, float theoreticValue, double price);

// The margin as a percentage to 0.01 points, halves away from zero, with "%"; the status text
// otherwise ("no margin" among them).
std::string MarginText(const Margin& m, const NumberSettings& ns);

// Where a value stands against a price as the value box shows them: at the price when the value
// box's text of the value is that of a value of exactly the price, otherwise above or below.
enum class PriceSide { Below, At, Above };
PriceSide SideOfPrice(float value, double price);

} // namespace tellurin

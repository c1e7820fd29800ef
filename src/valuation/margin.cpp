// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/margin.h"

#include "numbers/decimal.h"
#include "numbers/texts.h"

#include <bit>
#include <cmath>
#include <optional>

namespace tellurin {

bool isPrice(double price) {
    return std::isfinite(price) && price > 0;
}

std::string PriceValueText(double price) {
    const std::optional<float> asFloat = toFloat(price);
    // The texts compare the same in every number settings: only the separators differ.
    return asFloat ? ValueText(*asFloat, kEnglish) : std::string();
}

std::optional<PriceText::Shown> PriceText::shownOf(float value) {
    // As ValueText writes it: 0; cents below 5; tenths cut off below 30, with two decimals; whole
    // numbers above.
    if (value == 0.0f)
        return Shown{};
    float written = value;
    int decimals = 2;
    int form = 1;
    if (!(value < 5.0f)) {
        if (value < 30.0f) {
            written = std::trunc(value * 10.0f) / 10.0f;
        } else {
            decimals = 0;
            form = 2;
        }
    }
    bool negative = false;
    std::uint64_t units = 0;
    if (!decimal::sevenDigitUnits(written, decimals, negative, units))
        return std::nullopt;
    return Shown{form, negative && units != 0, units};
}

PriceText::PriceText(double price) : price_(price), float_(toFloat(price)) {
    if (float_)
        shown_ = shownOf(*float_);
}

const std::string& PriceText::text() const {
    if (!text_)
        text_ = PriceValueText(price_);
    return *text_;
}

bool PriceText::shownBy(float value) const {
    if (!float_)
        return false; // the price's text is empty, a value's never
    if (std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(*float_))
        return true;
    if (shown_) {
        if (const std::optional<Shown> shown = shownOf(value))
            return *shown == *shown_;
    }
    return ValueText(value, kEnglish) == text();
}

Margin MarginFor(Outcome value, float theoreticValue, double price) {
    Margin out;
    if (value != Outcome::Value) {
        out.Result = value;
        return out;
    }
    if (!isPrice(price)) {
        out.Result = Outcome::PriceNotPositive;
        return out;
    }
    const double v = theoreticValue;
    if (v > 0)
        out.Fraction = (v - price) / v;
    out.Result = price > v ? Outcome::NoMargin : Outcome::Value;
    return out;
}

Margin MarginOfSafety(const ParameterSet& p, double price) {
    ParameterSet q = p;
    const Outcome value = ComputeValue(q);
    return MarginFor(value, q.TheoreticValue, price);
}

std::string MarginText(const Margin& m, const NumberSettings& ns) {
    if (m.Result != Outcome::Value)
        return statusText(m.Result);
    // From the double's fifteen digits. A margin keeps two decimals: after "Use as" the value
    // lies a rounding from the price, and that margin reads 0.00%.
    return formatStandard(m.Fraction * 100.0, ns) + "%";
}

PriceSide SideOfPrice(float value, double price) {
    if (PriceText(price).shownBy(value))
        return PriceSide::At;
    return value > price ? PriceSide::Above : PriceSide::Below;
}

} // namespace tellurin

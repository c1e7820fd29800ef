// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/margin.h"

#include "numbers/texts.h"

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
    if (ValueText(value, kEnglish) == PriceValueText(price))
        return PriceSide::At;
    return value > price ? PriceSide::Above : PriceSide::Below;
}

} // namespace tellurin

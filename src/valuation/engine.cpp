// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/engine.h"

#include "numbers/texts.h"
#include "valuation/figures.h"

#include <cmath>
#include <limits>
#include <utility>

namespace tellurin {

namespace {

// Whether a double rounds to a finite 32-bit float. Any magnitude above the largest float fails,
// also one that would round down to it.
bool hasFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// The value box writes a value below the first bound with its cents, one below the second
// truncated to tenths, and larger ones as whole numbers.
constexpr float kCentsBelow = 5.0f;
constexpr float kTenthsBelow = 30.0f;

// The powers of one year: base^k of the growth and of the discount.
struct YearPowers {
    double growth = 0;
    double discount = 0;
};

// The dividends of years 1..years, each discounted, summed from year 1 upwards with the sum
// rounded to a float every year. `last`, when given, holds the last year's powers already (a
// whole-number term's own): pow of the same figures gives the same double, so it is not taken
// twice.
bool dividendSum(float& sum, float dividends, double growthBase, double discountBase, int years,
                 const YearPowers* last) {
    const auto add = [&](double growth, double discount) {
        // toFloat's test and rounding written out: the loop runs once a year, and an optional's
        // flag at every step costs it several percent.
        const double dividend = static_cast<double>(dividends) * growth;
        if (!hasFloat(dividend))
            return false;
        const double next =
            static_cast<double>(sum) + static_cast<double>(static_cast<float>(dividend)) / discount;
        if (!hasFloat(next))
            return false;
        sum = static_cast<float>(next);
        return true;
    };
    const int powered = last ? years - 1 : years;
    for (int k = 1; k <= powered; ++k) {
        // Both powers before either test: neither waits for the other.
        double growth = 0;
        double discount = 0;
        const bool grown = checkedPow(growthBase, k, growth);
        const bool discounted = discountFactor(discountBase, k, discount);
        if (!grown || !discounted || !add(growth, discount))
            return false;
    }
    return !last || years < 1 || add(last->growth, last->discount);
}

} // namespace

Outcome ComputeValue(ParameterSet& p) {
    const float E = p.Earnings;
    const float T = p.Term;
    if (const Outcome checked = checksOf(p); checked != Outcome::Value)
        return checked;
    const std::optional<Rates> rates = checkFigures(p);
    if (!rates)
        return Outcome::Incorrect;

    double growth = 0;
    if (!checkedPow(rates->growthBase, T, growth))
        return Outcome::Incorrect;
    const std::optional<float> endEarnings = toFloat(static_cast<double>(E) * growth);
    if (!endEarnings)
        return Outcome::Incorrect;

    const float endValue = *endEarnings / rates->y;
    if (!std::isfinite(endValue))
        return Outcome::Incorrect;

    double discount = 0;
    if (!discountFactor(rates->discountBase, T, discount))
        return Outcome::Incorrect;
    const std::optional<float> today = toFloat(static_cast<double>(endValue) / discount);
    if (!today)
        return Outcome::Incorrect;
    p.TheoreticValue = *today;

    // Years 1, 2, ... up to the term: none for a term below one year. The cap keeps the count
    // within an int.
    const int years = T >= 1.0f ? static_cast<int>(std::floor(T)) : 0;
    // A whole-number term's last year is the term itself, whose powers passed their tests above.
    const YearPowers termPowers{growth, discount};
    const bool wholeTerm = static_cast<float>(years) == T;
    float sum = 0;
    if (!dividendSum(sum, p.Dividends, rates->growthBase, rates->discountBase, years,
                     wholeTerm ? &termPowers : nullptr))
        return Outcome::Incorrect;

    const float value = *today + sum;
    if (!std::isfinite(value))
        return Outcome::Incorrect;
    p.TheoreticValue = value;
    return Outcome::Value;
}

std::string ValueText(float value, const NumberSettings& ns) {
    if (value == 0.0f)
        return "0";
    if (value < kCentsBelow)
        return formatStandard(value, ns);
    if (value < kTenthsBelow) {
        const float cut = std::trunc(value * 10.0f) / 10.0f;
        return formatStandard(cut, ns);
    }
    return formatThousands(value, ns);
}

Evaluation EvaluationOf(Outcome outcome, const ParameterSet& p, const NumberSettings& ns) {
    if (outcome != Outcome::Value)
        return {statusText(outcome), true};
    const float value = p.TheoreticValue;
    // A value of exactly 0 shows no suffix.
    if (value == 0.0f)
        return {"0", false};
    std::string text = ValueText(value, ns);
    if (p.Dividends == 0.0f)
        text += " (No dividends)";
    return {std::move(text), false};
}

Evaluation Evaluate(ParameterSet& p, const NumberSettings& ns) {
    const Outcome outcome = ComputeValue(p);
    return EvaluationOf(outcome, p, ns);
}

} // namespace tellurin

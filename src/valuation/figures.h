// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checked start that the engine and the detail table share: the five figures refused where
// the arithmetic cannot take them, the two rates and the bases their powers are taken of, and the
// one checked power.

#include "valuation/engine.h"

#include <cmath>
#include <optional>

namespace tellurin {

// The rates of figures that passed checkFigures, and the bases of their powers.
struct Rates {
    float y = 0;             // the yield as a rate, Yield / 100; never 0
    float g = 0;             // the growth as a rate, Growth / 100
    double growthBase = 0;   // 1 + g
    double discountBase = 0; // 1 + y
};

// The value box's checks on the figures, in the order Evaluate makes them: the status of the
// first that fails, or Outcome::Value when the arithmetic may start.
inline Outcome checksOf(const ParameterSet& p) {
    const float E = p.Earnings;
    const float T = p.Term;
    const float Y = p.Yield;
    if (E == 0.0f && Y == 0.0f && T == 0.0f)
        return Outcome::Nothing;
    if (E == 0.0f)
        return Outcome::EarningsMissing;
    if (Y == 0.0f)
        return Outcome::YieldMissing;
    if (T == 0.0f)
        return Outcome::TermMissing;
    // An infinite term is refused here too.
    if (T > kTermCap)
        return Outcome::TermTooLong;
    return Outcome::Value;
}

// nullopt for a term above kTermCap, a figure that is not a finite number, or a yield so small
// that its rate underflows to 0.
inline std::optional<Rates> checkFigures(const ParameterSet& p) {
    // One pass per year: the cap bounds the work.
    if (p.Term > kTermCap)
        return std::nullopt;
    // NaN or infinite figures cannot come from the grid; refuse them before they meet pow's
    // special cases (pow(1, NaN) is 1) or a loop bound that compares false.
    if (!std::isfinite(p.Earnings) || !std::isfinite(p.Dividends) || !std::isfinite(p.Growth) ||
        !std::isfinite(p.Term) || !std::isfinite(p.Yield))
        return std::nullopt;
    Rates r;
    r.y = p.Yield / 100.0f;
    r.g = p.Growth / 100.0f;
    if (r.y == 0.0f)
        return std::nullopt;
    r.growthBase = 1.0 + static_cast<double>(r.g);
    r.discountBase = 1.0 + static_cast<double>(r.y);
    return r;
}

// base^exponent into out; false when it is not a finite number.
inline bool checkedPow(double base, double exponent, double& out) {
    out = std::pow(base, exponent);
    return std::isfinite(out);
}

// A divisor (1 + y)^years into out: finite and not 0.
inline bool discountFactor(double discountBase, double years, double& out) {
    return checkedPow(discountBase, years, out) && out != 0.0;
}

} // namespace tellurin

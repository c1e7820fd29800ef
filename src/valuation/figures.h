#pragma once
// The checked start that the engine and the detail table share: the five figures read once and
// refused where the arithmetic cannot take them, the two rates and the bases their powers are
// taken of, and the one checked power.

#include "valuation/engine.h"

#include <cmath>
#include <optional>

namespace tellurin {

struct CheckedFigures {
    float Earnings = 0;
    float Dividends = 0;
    float Growth = 0;
    float Term = 0;
    float Yield = 0;
    float y = 0;             // the yield as a rate, Yield / 100; never 0
    float g = 0;             // the growth as a rate, Growth / 100
    double growthBase = 0;   // 1 + g
    double discountBase = 0; // 1 + y
};

// nullopt for a term above kTermCap, a figure that is not a finite number, or a yield so small
// that its rate underflows to 0.
inline std::optional<CheckedFigures> checkFigures(const ParameterSet& p) {
    CheckedFigures f;
    f.Earnings = p.Earnings;
    f.Dividends = p.Dividends;
    f.Growth = p.Growth;
    f.Term = p.Term;
    f.Yield = p.Yield;
    // One pass per year: the cap bounds the work.
    if (f.Term > kTermCap)
        return std::nullopt;
    // NaN or infinite figures cannot come from the grid; refuse them before they meet pow's
    // special cases (pow(1, NaN) is 1) or a loop bound that compares false.
    if (!std::isfinite(f.Earnings) || !std::isfinite(f.Dividends) || !std::isfinite(f.Growth) ||
        !std::isfinite(f.Term) || !std::isfinite(f.Yield))
        return std::nullopt;
    f.y = f.Yield / 100.0f;
    f.g = f.Growth / 100.0f;
    if (f.y == 0.0f)
        return std::nullopt;
    f.growthBase = 1.0 + static_cast<double>(f.g);
    f.discountBase = 1.0 + static_cast<double>(f.y);
    return f;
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

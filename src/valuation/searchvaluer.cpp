// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/searchvaluer.h"

#include "valuation/figures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tellurin {

namespace {

constexpr double kUnit = 0x1p-53; // a double rounding's relative error
// How far a product power may lie from the engine's pow, relative to it: each product adds a
// rounding to the last pow's, which lies within a unit in the last place (two units of
// rounding) of the exact power, as the engine's own pow does.
constexpr double kPowerSpread = (SearchValuer::kAnchor + 4) * kUnit;
// How far a product or quotient of one power lies from the engine's: the powers' spread and
// the roundings of both sides, twice over for safety.
constexpr double kPowerError = 2 * (kPowerSpread + 3 * kUnit);
// The roundings of a sum of equal terms on both sides, twice over.
constexpr double kSumError = 4 * kUnit;
// Powers within this range stay far from overflow and from the subnormals, where an error is
// no longer relative.
constexpr double kPowerLow = 0x1p-1020;
constexpr double kPowerHigh = 0x1p1020;

bool inside(double power) {
    const double m = std::fabs(power);
    return m >= kPowerLow && m <= kPowerHigh;
}

// Into `out`, the float that every double within `error` of x rounds to, where there is one
// and it is at most the largest float, as the engine's checks want it. The ends of the range are
// widened by more than their own roundings (and the subnormal doubles' absolute error), so that
// the floats they round to enclose every such double. Without an error, x is the engine's own
// double and its float is checked as the engine checks it.
inline bool certainFloat(double x, double error, float& out) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (error == 0.0) {
        out = static_cast<float>(x);
        return std::fabs(x) <= kMax;
    }
    const double spread = error + std::fabs(x) * 0x1p-51 + 0x1p-1060;
    const float low = static_cast<float>(x - spread);
    const float high = static_cast<float>(x + spread);
    out = low;
    return std::bit_cast<std::uint32_t>(low) == std::bit_cast<std::uint32_t>(high) &&
           std::fabs(low) < std::numeric_limits<float>::max();
}

// The bits a product gains from a factor: its significand's significant bits, none for a power
// of two. A product of two doubles holds at most the sum of their significant bits, so a chain of
// products is exact while that stays within 53.
int significantBits(double x) {
    const std::uint64_t fraction = std::bit_cast<std::uint64_t>(x) & ((std::uint64_t{1} << 52) - 1);
    return fraction == 0 ? 0 : 53 - std::countr_zero(fraction);
}

// A base's powers 2, 3, ... in turn after the base itself: products, every kAnchor-th power the
// engine's pow. `same` tells when a power is the engine's own: a pow, or a product that is the
// exact power (which a pow within a unit in the last place gives as it is). The caller checks
// the range at the ends: the magnitudes run one way.
struct Powers {
    explicit Powers(double b)
        : base(b), power(b), baseBits(significantBits(b)), bits(std::max(baseBits, 1)) {}
    void next(int k) {
        if (same && bits + baseBits <= 53) { // exact as the last
            bits += baseBits;
            power *= base;
            return;
        }
        bits = 64; // exact no more
        same = k % SearchValuer::kAnchor == 0;
        power = same ? std::pow(base, static_cast<double>(k)) : power * base;
    }
    double base;
    double power;
    int baseBits;
    int bits;
    bool same = true;
};

bool hasFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

} // namespace

SearchValuer::SearchValuer(const ParameterSet& p, bool yield) : yield_(yield) {
    const float T = p.Term;
    if (!(T <= kTermCap) || !std::isfinite(T))
        return; // refused before any power is taken
    term_ = T;
    years_ = T >= 1.0f ? static_cast<int>(std::floor(T)) : 0;
    whole_ = years_ >= 1 && static_cast<float>(years_) == T;
    const float rate = yield ? p.Growth / 100.0f : p.Yield / 100.0f;
    fixedBase_ = 1.0 + static_cast<double>(rate);
    fixed_.resize(static_cast<std::size_t>(years_));
    bool inRange = true;
    Powers powers(fixedBase_);
    for (int k = 1; k <= years_; ++k) {
        if (k > 1)
            powers.next(k);
        fixed_[static_cast<std::size_t>(k - 1)] = {powers.power, powers.same};
        inRange = inRange && inside(powers.power);
    }
    fixedTerm_ = whole_ ? Power{powers.power, powers.same}
                        : Power{std::pow(fixedBase_, static_cast<double>(T)), true};
    quick_ = inRange && inside(fixedTerm_.value);
}

Outcome SearchValuer::value(ParameterSet& q) {
    if (const Outcome checked = checksOf(q); checked != Outcome::Value)
        return checked;
    const std::optional<Rates> rates = checkFigures(q);
    if (!rates)
        return Outcome::Incorrect;
    const double solvedBase = yield_ ? rates->discountBase : rates->growthBase;
    if (quick_) {
        if (const std::optional<float> v = yield_ ? certain<true>(q, solvedBase, rates->y)
                                                  : certain<false>(q, solvedBase, rates->y)) {
            q.TheoreticValue = *v;
            return Outcome::Value;
        }
    }
    return exact(q, solvedBase, rates->y);
}

// ComputeValue's value from the product powers, where every rounding is certain to give the
// engine's float; nullopt where one is not, or where the engine may fail. A rounding of figures
// that are the engine's own gives the engine's float without a margin.
// Kept whole: it gives most of a search's values, and split in two it was no longer inlined into
// value(), which made the priced batch's instructions 0.8 % more.
template <bool Yield>
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::optional<float> SearchValuer::certain(const ParameterSet& q, double solvedBase,
                                           float y) const {
    // The dividends first: neither they nor the end value's share depend on each other.
    const double dividends = q.Dividends;
    float sum = 0;
    Powers solved(solvedBase);
    for (int k = 1; k <= years_; ++k) {
        if (k > 1)
            solved.next(k);
        const Power& fixed = fixed_[static_cast<std::size_t>(k - 1)];
        const double grown = Yield ? fixed.value : solved.power;
        const bool grownSame = Yield ? fixed.same : solved.same;
        const double discounted = Yield ? solved.power : fixed.value;
        const bool discountedSame = Yield ? solved.same : fixed.same;
        const double dividend = dividends * grown;
        float rounded = 0;
        if (!certainFloat(dividend, grownSame ? 0.0 : kPowerError * std::fabs(dividend), rounded))
            return std::nullopt;
        const double share = static_cast<double>(rounded) / discounted;
        const double next = static_cast<double>(sum) + share;
        if (!certainFloat(
                next,
                discountedSame ? 0.0 : kPowerError * std::fabs(share) + kSumError * std::fabs(next),
                sum))
            return std::nullopt;
    }
    // Every power within range, the first and the last: the magnitudes run one way.
    if (!inside(solvedBase) || !inside(solved.power))
        return std::nullopt;
    // The term's powers: the last products where the term is whole, the engine's pows else.
    Power solvedTerm{solved.power, solved.same};
    if (!whole_) {
        solvedTerm = {std::pow(solvedBase, static_cast<double>(term_)), true};
        if (!inside(solvedTerm.value))
            return std::nullopt;
    }
    const Power& growth = Yield ? fixedTerm_ : solvedTerm;
    const Power& discount = Yield ? solvedTerm : fixedTerm_;
    const double endProduct = static_cast<double>(q.Earnings) * growth.value;
    float endEarnings = 0;
    if (!certainFloat(endProduct, growth.same ? 0.0 : kPowerError * std::fabs(endProduct),
                      endEarnings))
        return std::nullopt;
    const float endValue = endEarnings / y;
    if (!std::isfinite(endValue))
        return std::nullopt;
    const double quotient = static_cast<double>(endValue) / discount.value;
    float today = 0;
    if (!certainFloat(quotient, discount.same ? 0.0 : kPowerError * std::fabs(quotient), today))
        return std::nullopt;
    const float value = today + sum;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// ComputeValue step by step, with the fixed rate's pows taken once.
Outcome SearchValuer::exact(ParameterSet& q, double solvedBase, float y) {
    ++stepByStep_;
    if (!exactReady_) {
        exactReady_ = true;
        exactTerm_ = std::pow(fixedBase_, static_cast<double>(term_));
        exactPowers_.resize(static_cast<std::size_t>(years_));
        for (int k = 1; k <= years_; ++k)
            exactPowers_[static_cast<std::size_t>(k - 1)] =
                std::pow(fixedBase_, static_cast<double>(k));
    }
    const double T = q.Term;
    const double growth = yield_ ? exactTerm_ : std::pow(solvedBase, T);
    if (!std::isfinite(growth))
        return Outcome::Incorrect;
    const std::optional<float> endEarnings = toFloat(static_cast<double>(q.Earnings) * growth);
    if (!endEarnings)
        return Outcome::Incorrect;
    const float endValue = *endEarnings / y;
    if (!std::isfinite(endValue))
        return Outcome::Incorrect;
    const double discount = yield_ ? std::pow(solvedBase, T) : exactTerm_;
    if (!std::isfinite(discount) || discount == 0.0)
        return Outcome::Incorrect;
    const std::optional<float> today = toFloat(static_cast<double>(endValue) / discount);
    if (!today)
        return Outcome::Incorrect;
    q.TheoreticValue = *today;
    float sum = 0;
    const double dividends = q.Dividends;
    for (std::size_t i = 0; i < exactPowers_.size(); ++i) {
        const double k = static_cast<double>(i + 1);
        const double grown = yield_ ? exactPowers_[i] : std::pow(solvedBase, k);
        const double discounted = yield_ ? std::pow(solvedBase, k) : exactPowers_[i];
        if (!std::isfinite(grown) || !std::isfinite(discounted) || discounted == 0.0)
            return Outcome::Incorrect;
        const double dividend = dividends * grown;
        if (!hasFloat(dividend))
            return Outcome::Incorrect;
        const double next = static_cast<double>(sum) +
                            static_cast<double>(static_cast<float>(dividend)) / discounted;
        if (!hasFloat(next))
            return Outcome::Incorrect;
        sum = static_cast<float>(next);
    }
    const float value = *today + sum;
    if (!std::isfinite(value))
        return Outcome::Incorrect;
    q.TheoreticValue = value;
    return Outcome::Value;
}

} // namespace tellurin

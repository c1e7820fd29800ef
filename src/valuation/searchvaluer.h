// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ComputeValue for the figures of one implied-figure search, which differ only in the solved
// rate: the same outcome and the same float to the bit, sooner.

#include "valuation/engine.h"

#include <optional>
#include <vector>

namespace tellurin {

// The engine takes a pow of each rate for every year, and each value it sums is rounded to a
// float. Here each rate's powers are products of its base (every kAnchor-th power a pow of its
// own), which lie within a few units in the last place of pow's (pow itself lies within one of
// the exact power; glibc's within 0.52). A float rounding whose operand lies that close to the
// midpoint between two floats is the only place where the engine could come to another float:
// where every rounding of a value lies clear of its midpoints by the error's bound, the float is
// the engine's. Where one does not (rare, but not never, for rates within a hair of 0), or a
// power comes near the ends of the double range, the value is taken step by step as
// ComputeValue takes it, with the fixed rate's pows taken once for the search.
class SearchValuer {
public:
    // `p` as the search starts; `yield`: the yield is solved, otherwise the growth.
    SearchValuer(const ParameterSet& p, bool yield);

    // ComputeValue(q) for figures that differ from p in the solved figure alone, with the value
    // stored in q.TheoreticValue as ComputeValue stores it.
    Outcome value(ParameterSet& q);

    // Values taken step by step so far, for the tests.
    [[nodiscard]] long stepByStep() const { return stepByStep_; }

    // One pow every so many powers: the products' error grows by half a unit in the last place
    // with each.
    static constexpr int kAnchor = 32;

private:
    template <bool Yield>
    [[nodiscard]] std::optional<float> certain(const ParameterSet& q, double solvedBase,
                                               float y) const;
    Outcome exact(ParameterSet& q, double solvedBase, float y);

    bool yield_;
    float term_ = 0;
    int years_ = 0;
    bool whole_ = false; // the term is a whole number of years, 1 or more
    bool quick_ = false; // the fixed rate's products lie well within the double range
    // A power as the products give it, and whether it is the engine's pow to the bit.
    struct Power {
        double value = 0;
        bool same = false;
    };
    Power fixedTerm_;          // the fixed rate's power of the term (a pow unless whole_)
    std::vector<Power> fixed_; // the fixed rate's powers 1, 2, ... years
    // Step by step: the fixed rate's pows, taken when first needed.
    double fixedBase_ = 0;
    bool exactReady_ = false;
    double exactTerm_ = 0;
    std::vector<double> exactPowers_;
    long stepByStep_ = 0;
};

} // namespace tellurin

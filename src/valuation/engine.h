// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The valuation engine: the program's one set of figures and the theoretic value.

#include "numbers/settings.h"
#include "valuation/outcome.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tellurin {

struct ParameterSet {
    float Earnings = 0;
    float Dividends = 0;
    float Growth = 0;
    float Term = 0;
    float Yield = 0;
    float TheoreticValue = 0;
};

struct Evaluation {
    std::string Text;
    bool Failed = false;
};

// Terms above this many years are refused with "Term too long".
inline constexpr float kTermCap = 10000.0f;

// Reads the five figures, stores the result in TheoreticValue and returns the line for the value
// box. Never changes the five figures.
Evaluation Evaluate(ParameterSet& p, const NumberSettings& ns);

// Evaluate in its two steps, for callers that act on the outcome rather than on its text:
// ComputeValue values the figures and stores TheoreticValue as Evaluate does; EvaluationOf is the
// value box's line for what it came to (Failed for every outcome but Outcome::Value).
Outcome ComputeValue(ParameterSet& p);
Evaluation EvaluationOf(Outcome outcome, const ParameterSet& p, const NumberSettings& ns);

// The value box's text of a theoretic value, without the " (No dividends)" suffix: cents below
// 5, tenths cut off below 30, whole numbers above.
std::string ValueText(float value, const NumberSettings& ns);

// Rounds a double to a 32-bit float; nullopt when the value has no finite float: any magnitude
// above the largest float fails, also one that would round down to it. Inline: a batch rounds
// five figures a row.
inline std::optional<float> toFloat(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

} // namespace tellurin

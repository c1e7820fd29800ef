#pragma once
// The valuation engine: the program's one set of figures and the theoretic value.

#include "numbers/settings.h"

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

namespace status {
inline constexpr const char* kNothing = "?";
inline constexpr const char* kEarningsMissing = "Annual Earnings missing";
inline constexpr const char* kYieldMissing = "Yield missing";
inline constexpr const char* kTermMissing = "Term missing";
inline constexpr const char* kTermTooLong = "Term too long";
inline constexpr const char* kIncorrect = "Missing or incorrect data";
} // namespace status

// Reads the five figures, stores the result in TheoreticValue and returns the line for the value
// box. Never changes the five figures.
Evaluation Evaluate(ParameterSet& p, const NumberSettings& ns);

// Rounds a double to a 32-bit float; false when the value has no finite float.
bool toFloat(double value, float& out);

} // namespace tellurin

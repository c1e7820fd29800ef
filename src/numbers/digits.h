// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The digit counts of the number texts and readings, named once.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace tellurin {

// Significant digits a figure is written from: seven for a 32-bit float, fifteen for a double
// (a float's 24 bits hold a little more than seven decimal digits, a double's 53 bits a little
// less than sixteen).
inline constexpr int kFloatDigits = 7;
inline constexpr int kDoubleDigits = 15;

template <class F>
inline constexpr int kSignificantDigits = std::is_same_v<F, float> ? kFloatDigits : kDoubleDigits;

// Decimals of the "Standard" text and of the "0.00#" pattern.
inline constexpr int kStandardDecimals = 2;
inline constexpr int kPatternDecimals = 3;

// Digits of a whole part between two grouping separators.
inline constexpr int kGroupDigits = 3;

// The general format writes figures from 0.0001 upwards in fixed form: 0.000digits x 10^point
// with point down to this.
inline constexpr int kSmallestFixedPoint = -3;

// Digits of the largest count that fits 64 bits (9,223,372,036,854,775,807).
inline constexpr int kCountDigits = std::numeric_limits<std::int64_t>::digits10 + 1;

} // namespace tellurin

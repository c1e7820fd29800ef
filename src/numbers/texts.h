// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts: figures written in the user's number format.

#include "numbers/settings.h"

#include <cstdint>
#include <string>

namespace tellurin {

// "Standard": two decimals, halves away from zero, grouped whole part, "-" in front of a
// negative value; a negative value that rounds to zero shows no minus sign.
// A float starts from its value rounded to 7 significant digits, a double from 15.
std::string formatStandard(float value, const NumberSettings& ns);
std::string formatStandard(double value, const NumberSettings& ns);
// "Standard", with as many more decimals as a figure that is not 0 needs to show a digit that is
// not 0 (0.000198 gives 0.0002); 0 itself keeps two.
std::string formatStandardShowingDigit(float value, const NumberSettings& ns);
std::string formatStandardShowingDigit(double value, const NumberSettings& ns);
// "Standard" text of the exact fixed-point figure count x 10^-scale (the detail table's sum).
std::string formatStandardFixed(std::int64_t count, int scale, const NumberSettings& ns);

// "#,###": rounded to a whole number, halves away from zero, grouped, no decimal separator.
std::string formatThousands(float value, const NumberSettings& ns);

// General number format of a grid cell: 15 significant digits for a double, 7 for a float,
// trailing zeros dropped, no grouping, exponent form (1E+15, 1E-05) only for very large or very
// small magnitudes.
std::string formatGeneral(double value, const NumberSettings& ns);
std::string formatGeneral(float value, const NumberSettings& ns);

// "0.00#": three decimals, halves away from zero, the third shown only when not 0; at least one
// whole digit, no grouping.
std::string formatPattern000x(float value, const NumberSettings& ns);

} // namespace tellurin

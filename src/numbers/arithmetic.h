// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact decimal arithmetic on figures as the grid shows them: the sensitivity table's steps are
// decimal, so 0.1 - 0.1 is 0 and 6.3 + 0.25 is 6.55, not a double's neighbour of it.

#include <optional>

namespace tellurin {

// from + k x step, taken exactly on the decimal figures of their general texts (seven
// significant digits of the float, fifteen of the double), rounded once to a double. nullopt
// when the step is not a finite number or the sum lies beyond the double range.
std::optional<double> decimalStep(float from, double step, int k);

} // namespace tellurin

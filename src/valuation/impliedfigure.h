// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The yield and the growth at which the theoretic value equals a price. Found with Evaluate
// itself, so a figure found here and typed into the grid makes the value box show what is
// promised here.

#include "valuation/engine.h"

#include <string>

namespace tellurin {

// The search ranges, in percent: a yield above 0 up to 1,000, a growth above -100 up to 1,000.
inline constexpr float kImpliedYieldMax = 1000.0f;
inline constexpr float kImpliedGrowthMin = -100.0f;
inline constexpr float kImpliedGrowthMax = 1000.0f;

// A figure found for a price.
//
// Figure is a grid figure: the float that its own grid text (the general format of the float)
// reads back to the way the window reads a cell. Of the grid figures on either side
// of where the value crosses the price it is the one at which the value box shows the price's
// own text (ValueText of the price), and of those, or where neither does, the one whose value
// comes closest to the price; Value is the theoretic value there.
//
// A figure is returned (Result Outcome::Value) when the value box shows the price's text there,
// or when its value lies within half a cent of the price, or within 0.1 % of it where
// neighbouring grid figures lie further apart in value than that (long terms, large prices).
// Otherwise Result is the status:
// - the outcome of the value box when the other four figures fail Evaluate's checks ("?" aside:
//   with the solved figure in range the first check that fails is the one named), and
//   "Missing or incorrect data" when one of them is not a finite number;
// - "Price must be above 0" for a price that is 0, negative, NaN or infinite;
// - "No single answer for these figures" when two figures of the range that read differently
//   give the price (the value rises and falls over the range), or when the value may turn more
//   than once (a growth or, for the growth, a yield of -100 or below);
// - "Missing or incorrect data", the value box's text, when Evaluate fails for every figure in
//   the range (powers of the other figures beyond the double range, a rate that underflows);
// - "No yield gives this price" / "No growth gives this price" when no grid figure in the range
//   gives the price: it lies beyond the values the range reaches, or where Evaluate fails
//   (discounts beyond the double range at long terms, values beyond the float range).
//
// With a term above 0, earnings above 0 and dividends of 0 or above, the value falls as the
// yield rises and rises with the growth, without a break, over each range. Evaluate fails only
// at the far ends of each range (values beyond the float range at low yields and high growths,
// discounts beyond the double range at high yields), so a failure tells on which side of the
// answer it lies. The search starts where an exact model of the value (the dividends as a
// geometric sum) meets the price, brackets the answer on Evaluate and bisects over the floats
// between: some 12 evaluations, 43 at most whatever the input. At the float level the value may
// step back by a rounding; the result is checked as above all the same. The bisection's points
// far from the crossing are told by the model where the engine's roundings cannot carry the
// value across the price (about half of them), and the values are taken from products of the
// rates' bases where their roundings are certain to give the engine's floats (SearchValuer):
// the same figures as the steps written out (`reference::`), sooner.
//
// Other figures (a negative term, earnings and dividends of opposite signs, a yield below 0 for
// the growth) give a value that turns once at most over the range: the model finds where, and
// each side is searched as above, the model telling where Evaluate fails.
struct ImpliedFigure {
    Outcome Result = Outcome::Incorrect;
    float Figure = 0; // while found
    float Value = 0;  // the theoretic value at Figure, while found
    bool found() const { return Result == Outcome::Value; }
};

// The target yield at which the theoretic value equals the price, the other four figures as
// they stand. The given Yield and TheoreticValue are not read.
ImpliedFigure ImpliedYield(const ParameterSet& p, double price, const NumberSettings& ns);

// The growth rate at which the theoretic value equals the price at the current target yield.
ImpliedFigure ImpliedGrowth(const ParameterSet& p, double price, const NumberSettings& ns);

namespace reference {
// The same searches with every step written out: every point evaluated, the start bisected on
// the model, the grid texts written and read. They give the same figures, slower; the tests
// hold the quick searches to them.
ImpliedFigure ImpliedYield(const ParameterSet& p, double price, const NumberSettings& ns);
ImpliedFigure ImpliedGrowth(const ParameterSet& p, double price, const NumberSettings& ns);
} // namespace reference

// The figure as the windows and the command line show it: rounded to 0.01 percentage points,
// halves away from zero, with "%", and with more decimals where a figure that is not 0 would
// read as 0 (0.0002%); the status text while no figure was found.
std::string ImpliedFigureText(const ImpliedFigure& f, const NumberSettings& ns);

} // namespace tellurin

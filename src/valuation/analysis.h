// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a market price implies for the five figures: the yield and the growth at which the
// theoretic value equals the price, the margin of safety, and a table of values around the
// current growth and yield. Everything is computed with Evaluate itself, so a figure found here
// and typed into the grid makes the value box show what is promised here.

#include "valuation/engine.h"

#include <string>
#include <vector>

namespace tellurin {

// The search ranges, in percent: a yield above 0 up to 1,000, a growth above -100 up to 1,000.
inline constexpr float kImpliedYieldMax = 1000.0f;
inline constexpr float kImpliedGrowthMin = -100.0f;
inline constexpr float kImpliedGrowthMax = 1000.0f;

// A figure found for a price.
//
// Figure is a grid figure: the float that its own grid text, FigureText (the general format of
// the float), reads back to the way the window reads a cell. Of the grid figures on either side
// of where the value crosses the price it is the one at which the value box shows the price's
// own text (ValueText of the price), and of those, or where neither does, the one whose value
// comes closest to the price; Value is the theoretic value there. Text is the figure rounded to
// 0.01 percentage points, halves away from zero, with "%", and with more decimals where a
// figure that is not 0 would read as 0 (0.0002%).
//
// A figure is returned when the value box shows the price's text there, or when its value lies
// within half a cent of the price, or within 0.1 % of it where neighbouring grid figures lie
// further apart in value than that (long terms, large prices). Otherwise Failed is set and Text
// holds a status:
// - the status of the value box when the other four figures fail Evaluate's checks ("?" aside:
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
// step back by a rounding; the result is checked as above all the same.
//
// Other figures (a negative term, earnings and dividends of opposite signs, a yield below 0 for
// the growth) give a value that turns once at most over the range: the model finds where, and
// each side is searched as above, the model telling where Evaluate fails.
struct ImpliedFigure {
    std::string Text;
    bool Failed = true;
    float Figure = 0;
    std::string FigureText;
    float Value = 0;
};

// The target yield at which the theoretic value equals the price, the other four figures as
// they stand. The given Yield and TheoreticValue are not read.
ImpliedFigure ImpliedYield(const ParameterSet& p, double price, const NumberSettings& ns);

// The growth rate at which the theoretic value equals the price at the current target yield.
ImpliedFigure ImpliedGrowth(const ParameterSet& p, double price, const NumberSettings& ns);

// (value - price) / value as a percentage to 0.01 points, halves away from zero, with "%".
// "no margin" when the price lies above the value, which includes every value of 0 or below
// (a price is above 0). Failed, with the status, when the value fails (the value box's text) or
// the price is not above 0. Fraction is (value - price) / value while the value is above 0.
struct Margin {
    std::string Text;
    bool Failed = true;
    double Fraction = 0;
};

Margin MarginOfSafety(const ParameterSet& p, double price, const NumberSettings& ns);

// All that a price implies: the value box's evaluation (and the value), the margin, the implied
// yield and the implied growth.
struct PriceAnalysis {
    Evaluation Value;
    float TheoreticValue = 0;
    Margin MarginOfSafety;
    ImpliedFigure ImpliedYield;
    ImpliedFigure ImpliedGrowth;
};

PriceAnalysis AnalysePrice(const ParameterSet& p, double price, const NumberSettings& ns);

// Where a value stands against a price as the value box shows them: at the price when the value
// box's text of the value is that of a value of exactly the price, otherwise above or below.
enum class PriceSide { Below, At, Above };
PriceSide SideOfPrice(float value, double price);

// The values around the current growth (rows) and yield (columns). Row i holds the growth
// centre + (i - GrowthSteps) x GrowthStep, column j the yield centre + (j - YieldSteps) x
// YieldStep. The centre is the figure as the grid shows it (its general text); the sums are
// decimal, written as grid texts and read back the way the window reads a cell, so each cell is
// what the value box shows after the window writes that row's and column's texts into the grid.
// The centre cell is Evaluate on the figures as given.
struct SensitivityOptions {
    double GrowthStep = 2;
    double YieldStep = 1;
    int GrowthSteps = 4; // rows on each side of the centre, 0 to kMaxSensitivitySteps
    int YieldSteps = 4;  // columns on each side
};

inline constexpr int kMaxSensitivitySteps = 50;

struct SensitivityCell {
    std::string Text; // the value box's text, or its status
    bool Failed = true;
    float Value = 0; // TheoreticValue, while not Failed
};

struct SensitivityAxis {
    std::string Text; // the grid text of the figure; empty when it cannot be written
    float Figure = 0; // the figure read back from Text
    bool Failed = true;
};

struct SensitivityTable {
    std::vector<SensitivityAxis> Growths; // rows
    std::vector<SensitivityAxis> Yields;  // columns
    std::vector<SensitivityCell> Cells;   // row by row

    const SensitivityCell& at(int row, int column) const {
        return Cells[static_cast<std::size_t>(row) * Yields.size() +
                     static_cast<std::size_t>(column)];
    }
};

// Steps outside 0 to kMaxSensitivitySteps are clamped. A step that is not a finite number fails
// every row (or column) but the centre. Long terms spread the rows over threads.
SensitivityTable ComputeSensitivity(const ParameterSet& p, const NumberSettings& ns,
                                    const SensitivityOptions& options = {});

} // namespace tellurin

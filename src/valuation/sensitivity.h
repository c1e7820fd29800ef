// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table of theoretic values around the current growth (rows) and yield (columns), each cell
// what the value box shows after the window writes that row's and column's texts into the grid.

#include "valuation/engine.h"

#include <string>
#include <vector>

namespace tellurin {

// Row i holds the growth centre + (i - GrowthSteps) x GrowthStep, column j the yield centre +
// (j - YieldSteps) x YieldStep. The centre is the figure as the grid shows it (its general
// text); the sums are decimal, written as grid texts and read back the way the window reads a
// cell. The centre cell is Evaluate on the figures as given.
struct SensitivityOptions {
    double GrowthStep = 2;
    double YieldStep = 1;
    int GrowthSteps = 4; // rows on each side of the centre, 0 to kMaxSensitivitySteps
    int YieldSteps = 4;  // columns on each side
};

inline constexpr int kMaxSensitivitySteps = 50;

struct SensitivityCell {
    Outcome Result = Outcome::Incorrect; // the value box's outcome
    float Value = 0;                     // TheoreticValue, while Result is Outcome::Value
    [[nodiscard]] bool failed() const { return Result != Outcome::Value; }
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
    float Dividends = 0;                  // for the value texts' " (No dividends)"
    NumberSettings Numbers;               // the settings the axes' texts are written in

    [[nodiscard]] const SensitivityCell& at(int row, int column) const {
        return Cells[static_cast<std::size_t>(row) * Yields.size() +
                     static_cast<std::size_t>(column)];
    }
    SensitivityCell& at(int row, int column) {
        return Cells[static_cast<std::size_t>(row) * Yields.size() +
                     static_cast<std::size_t>(column)];
    }
};

// The whole table, on the calling thread. Steps outside 0 to kMaxSensitivitySteps are clamped.
// A step that is not a finite number fails every row (or column) but the centre.
SensitivityTable ComputeSensitivity(const ParameterSet& p, const NumberSettings& ns,
                                    const SensitivityOptions& options = {});

// The same in two parts, for a caller that spreads the rows over threads of its own: the axes
// with every cell still to be valued, then the cells of rows [firstRow, endRow). Each call
// writes only its rows' cells.
SensitivityTable SensitivityAxes(const ParameterSet& p, const NumberSettings& ns,
                                 const SensitivityOptions& options = {});
void FillSensitivityRows(SensitivityTable& table, const ParameterSet& p, int firstRow, int endRow);

// The value box's text of a cell (the value, or its status), in the table's number settings.
std::string CellText(const SensitivityTable& table, const SensitivityCell& cell);

} // namespace tellurin

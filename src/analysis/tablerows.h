// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sensitivity table a row at a time, so that its rows can run side by side on the window's
// threads: the headings first (they cost next to nothing), then each row on its own, then the
// whole. The result is the table that ComputeSensitivity gives for the same figures.

#include "valuation/analysis.h"

namespace tellurin {

class TableInRows {
public:
    TableInRows(const ParameterSet& p, const NumberSettings& ns, const SensitivityOptions& options);

    // The headings, with cells still to compute.
    [[nodiscard]] const SensitivityTable& headings() const { return table_; }
    [[nodiscard]] int rows() const { return static_cast<int>(table_.Growths.size()); }
    // Rows may be computed at the same time, each once.
    void computeRow(int row) { computeRows(row, row + 1); }
    // Rows [first, end).
    void computeRows(int first, int end);
    SensitivityTable take() { return std::move(table_); }

private:
    ParameterSet p_;
    NumberSettings ns_;
    SensitivityOptions options_;
    SensitivityTable table_;
};

} // namespace tellurin

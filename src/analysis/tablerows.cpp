// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/tablerows.h"

#include <algorithm>

namespace tellurin {

TableInRows::TableInRows(const ParameterSet& p, const NumberSettings& ns,
                         const SensitivityOptions& options)
    : p_(p), ns_(ns), options_(options) {
    // The headings do not depend on the term: a one-year table has the same ones.
    ParameterSet oneYear = p;
    oneYear.Term = 1;
    table_ = ComputeSensitivity(oneYear, ns, options);
    std::fill(table_.Cells.begin(), table_.Cells.end(), SensitivityCell{});
}

void TableInRows::computeRow(int row) {
    const SensitivityAxis& growth = table_.Growths[static_cast<std::size_t>(row)];
    const std::size_t columns = table_.Yields.size();
    const auto first =
        table_.Cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * columns);
    if (growth.Failed) {
        // A growth that cannot be written gives no figures, as in the whole table.
        std::fill(first, first + static_cast<std::ptrdiff_t>(columns),
                  SensitivityCell{statusText(Outcome::Incorrect), true, 0});
        return;
    }
    // The row alone: the table with this growth at its centre and no other row.
    ParameterSet p = p_;
    p.Growth = growth.Figure;
    SensitivityOptions one = options_;
    one.GrowthSteps = 0;
    const SensitivityTable line = ComputeSensitivity(p, ns_, one);
    std::copy(line.Cells.begin(), line.Cells.end(), first);
}

} // namespace tellurin

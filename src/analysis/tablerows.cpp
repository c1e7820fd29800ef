// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/tablerows.h"

namespace tellurin {

TableInRows::TableInRows(const ParameterSet& p, const NumberSettings& ns,
                         const SensitivityOptions& options)
    : p_(p), ns_(ns), options_(options), table_(SensitivityAxes(p, ns, options)) {}

void TableInRows::computeRow(int row) {
    // Each row writes only its own cells.
    FillSensitivityRows(table_, p_, row, row + 1);
}

} // namespace tellurin

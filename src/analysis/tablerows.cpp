// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/tablerows.h"

namespace tellurin {

TableInRows::TableInRows(const ParameterSet& p, const NumberSettings& ns,
                         const SensitivityOptions& options)
    : p_(p), ns_(ns), options_(options), table_(SensitivityAxes(p, ns, options)) {}

void TableInRows::computeRows(int first, int end) {
    // Each call writes only its own rows' cells.
    FillSensitivityRows(table_, p_, first, end);
}

} // namespace tellurin

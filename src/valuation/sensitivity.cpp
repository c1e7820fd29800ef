// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/sensitivity.h"

#include "numbers/arithmetic.h"
#include "numbers/readings.h"
#include "numbers/texts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tellurin {

namespace {

// The figure k steps from the centre as the grid would hold it. The centre itself is the given
// figure, so that the centre cell is the value box.
SensitivityAxis axisAt(float centre, double step, int k, const NumberSettings& ns) {
    SensitivityAxis out;
    if (k == 0) {
        out.Text = formatGeneral(centre, ns);
        out.Figure = centre;
        out.Failed = false;
        return out;
    }
    const std::optional<double> figure = decimalStep(centre, step, k);
    if (!figure)
        return out;
    out.Text = formatGeneral(*figure, ns);
    if (const std::optional<float> read = toFloat(readCell(out.Text, ns))) {
        out.Figure = *read;
        out.Failed = false;
    }
    return out;
}

std::vector<SensitivityAxis> axis(float centre, double step, int steps, const NumberSettings& ns) {
    std::vector<SensitivityAxis> out;
    for (int k = -steps; k <= steps; ++k)
        out.push_back(axisAt(centre, step, k, ns));
    return out;
}

} // namespace

SensitivityTable SensitivityAxes(const ParameterSet& p, const NumberSettings& ns,
                                 const SensitivityOptions& options) {
    SensitivityTable table;
    const int growthSteps = std::clamp(options.GrowthSteps, 0, kMaxSensitivitySteps);
    const int yieldSteps = std::clamp(options.YieldSteps, 0, kMaxSensitivitySteps);
    table.Growths = axis(p.Growth, options.GrowthStep, growthSteps, ns);
    table.Yields = axis(p.Yield, options.YieldStep, yieldSteps, ns);
    table.Cells.resize(table.Growths.size() * table.Yields.size());
    table.Dividends = p.Dividends;
    table.Numbers = ns;
    return table;
}

void FillSensitivityRows(SensitivityTable& table, const ParameterSet& p, int firstRow, int endRow) {
    const int rows = static_cast<int>(table.Growths.size());
    const int columns = static_cast<int>(table.Yields.size());
    for (int row = std::max(firstRow, 0); row < std::min(endRow, rows); ++row) {
        const SensitivityAxis& growth = table.Growths[static_cast<std::size_t>(row)];
        for (int column = 0; column < columns; ++column) {
            const SensitivityAxis& yield = table.Yields[static_cast<std::size_t>(column)];
            SensitivityCell& cell = table.at(row, column);
            if (growth.Failed || yield.Failed) {
                cell = {Outcome::Incorrect, 0};
                continue;
            }
            ParameterSet q = p;
            q.Growth = growth.Figure;
            q.Yield = yield.Figure;
            const Outcome outcome = ComputeValue(q);
            cell = {outcome, outcome == Outcome::Value ? q.TheoreticValue : 0.0f};
        }
    }
}

SensitivityTable ComputeSensitivity(const ParameterSet& p, const NumberSettings& ns,
                                    const SensitivityOptions& options) {
    SensitivityTable table = SensitivityAxes(p, ns, options);
    FillSensitivityRows(table, p, 0, static_cast<int>(table.Growths.size()));
    return table;
}

std::string CellText(const SensitivityTable& table, const SensitivityCell& cell) {
    ParameterSet p;
    p.Dividends = table.Dividends;
    p.TheoreticValue = cell.Value;
    return EvaluationOf(cell.Result, p, table.Numbers).Text;
}

} // namespace tellurin

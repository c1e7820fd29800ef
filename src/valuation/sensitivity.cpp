// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/sensitivity.h"

#include "numbers/arithmetic.h"
#include "numbers/readings.h"
#include "numbers/texts.h"
#include "valuation/figures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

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

namespace {

bool hasFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// The cells of a block of rows valued as ComputeValue values them, step for step, with the pows
// shared: every cell of a row takes the pows of the row's growth, every cell of a column those
// of the column's yield, and pow of the same base and exponent is the same double. A year at a
// time over the block, so that the long terms' powers need no tables.
class BlockValuer {
public:
    BlockValuer(SensitivityTable& table, const ParameterSet& p, std::size_t first, std::size_t end)
        : table_(table), p_(p), first_(first), rows_(end - first), columns_(table.Yields.size()),
          rowBase_(rows_), rowTerm_(rows_), columnBase_(columns_), columnTerm_(columns_),
          today_(rows_ * columns_), sum_(rows_ * columns_), valuing_(rows_ * columns_) {}

    void run() {
        for (std::size_t r = 0; r < rows_; ++r) {
            for (std::size_t c = 0; c < columns_; ++c)
                valuing_[at(r, c)] = startCell(r, c);
        }
        const int years = p_.Term >= 1.0f ? static_cast<int>(std::floor(p_.Term)) : 0;
        const bool whole = static_cast<float>(years) == p_.Term;
        std::vector<double> grown(rows_);
        std::vector<double> discounted(columns_);
        for (int k = 1; k <= years && valuing_count_ > 0; ++k) {
            const bool last = whole && k == years; // the term's own powers, taken already
            const auto power = [&](double base, double term) {
                return last ? term : std::pow(base, static_cast<double>(k));
            };
            for (std::size_t r = 0; r < rows_; ++r)
                grown[r] = power(rowBase_[r], rowTerm_[r]);
            for (std::size_t c = 0; c < columns_; ++c)
                discounted[c] = power(columnBase_[c], columnTerm_[c]);
            addYear(grown, discounted);
        }
        finish();
    }

private:
    [[nodiscard]] std::size_t at(std::size_t r, std::size_t c) const { return r * columns_ + c; }
    SensitivityCell& cell(std::size_t r, std::size_t c) {
        return table_.Cells[(first_ + r) * columns_ + c];
    }

    // ComputeValue's steps before the dividends, for one cell: false where it has its outcome.
    bool startCell(std::size_t r, std::size_t c) {
        const SensitivityAxis& growth = table_.Growths[first_ + r];
        const SensitivityAxis& yield = table_.Yields[c];
        SensitivityCell& out = cell(r, c);
        out = {Outcome::Incorrect, 0};
        if (growth.Failed || yield.Failed)
            return false;
        ParameterSet q = p_;
        q.Growth = growth.Figure;
        q.Yield = yield.Figure;
        if (const Outcome checked = checksOf(q); checked != Outcome::Value) {
            out.Result = checked;
            return false;
        }
        const std::optional<Rates> rates = checkFigures(q);
        if (!rates)
            return false;
        // The same figure gives the same base and term power in every cell of its row (column).
        const double T = q.Term;
        rowBase_[r] = rates->growthBase;
        rowTerm_[r] = std::pow(rates->growthBase, T);
        columnBase_[c] = rates->discountBase;
        columnTerm_[c] = std::pow(rates->discountBase, T);
        if (!std::isfinite(rowTerm_[r]))
            return false;
        const std::optional<float> endEarnings =
            toFloat(static_cast<double>(q.Earnings) * rowTerm_[r]);
        if (!endEarnings)
            return false;
        const float endValue = *endEarnings / rates->y;
        const double discount = columnTerm_[c];
        if (!std::isfinite(endValue) || !std::isfinite(discount) || discount == 0.0)
            return false;
        const std::optional<float> today = toFloat(static_cast<double>(endValue) / discount);
        if (!today)
            return false;
        today_[at(r, c)] = *today;
        ++valuing_count_;
        return true;
    }

    // One year's dividend into every cell still being valued, as ComputeValue adds it.
    void addYear(const std::vector<double>& grown, const std::vector<double>& discounted) {
        const double dividends = p_.Dividends;
        for (std::size_t r = 0; r < rows_; ++r) {
            const double dividend = dividends * grown[r];
            const bool rowOk = std::isfinite(grown[r]) && hasFloat(dividend);
            const double rounded = static_cast<double>(static_cast<float>(dividend));
            for (std::size_t c = 0; c < columns_; ++c) {
                if (!valuing_[at(r, c)])
                    continue;
                const double discount = discounted[c];
                float& sum = sum_[at(r, c)];
                const double next = static_cast<double>(sum) + rounded / discount;
                if (!rowOk || !std::isfinite(discount) || discount == 0.0 || !hasFloat(next)) {
                    valuing_[at(r, c)] = false;
                    --valuing_count_;
                    continue;
                }
                sum = static_cast<float>(next);
            }
        }
    }

    void finish() {
        for (std::size_t r = 0; r < rows_; ++r) {
            for (std::size_t c = 0; c < columns_; ++c) {
                const float value = today_[at(r, c)] + sum_[at(r, c)];
                if (valuing_[at(r, c)] && std::isfinite(value))
                    cell(r, c) = {Outcome::Value, value};
            }
        }
    }

    SensitivityTable& table_;
    const ParameterSet& p_;
    std::size_t first_;
    std::size_t rows_;
    std::size_t columns_;
    std::vector<double> rowBase_, rowTerm_, columnBase_, columnTerm_;
    std::vector<float> today_, sum_;
    std::vector<bool> valuing_;
    int valuing_count_ = 0;
};

} // namespace

void FillSensitivityRows(SensitivityTable& table, const ParameterSet& p, int firstRow, int endRow) {
    const int first = std::max(firstRow, 0);
    const int end = std::min(endRow, static_cast<int>(table.Growths.size()));
    if (first < end)
        BlockValuer(table, p, static_cast<std::size_t>(first), static_cast<std::size_t>(end)).run();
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

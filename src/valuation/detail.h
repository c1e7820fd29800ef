// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The year-by-year table behind the theoretic value, as texts.

#include "valuation/engine.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tellurin {

inline constexpr int kDetailColumns = 5;
using DetailRow = std::array<std::string, kDetailColumns>;

// rows[0] holds the headings, rows[1..n] the years 1..n (n = the whole years of the term),
// rows[n + 1] the "Valuation" row. nullopt when the table cannot be built (a term below one
// year, a text that does not read back, an arithmetic step without a finite result).
struct DetailTable {
    std::vector<DetailRow> rows;
};

// Why there is no table: the term is below one year, or a figure of the table (a year's, the end
// value, their sum) does not fit a double or the sum's fixed point.
enum class NoDetail { TermBelowOneYear, FiguresDoNotFit };

std::optional<DetailTable> ComputeDetail(const ParameterSet& p, const NumberSettings& ns,
                                         NoDetail* why = nullptr);

} // namespace tellurin

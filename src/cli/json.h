// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `value --json`: one JSON object of the row's cells (rows.h), the price's and the table's.

#include "cli/rows.h"
#include "valuation/detail.h"

#include <optional>
#include <string>
#include <string_view>

namespace tellurin::cli {

// A JSON string: quotes and backslashes escaped, control characters as \u00XX.
std::string jsonString(std::string_view s);

// The object and a newline; `price` and `detail` add their members when given.
std::string jsonObject(const RowResult& r, const PriceResult* price,
                       const std::optional<DetailTable>* detail);

} // namespace tellurin::cli

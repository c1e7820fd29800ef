// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A watch list's header: which columns hold the five figures and the price, in any order and
// case (blanks around a name ignored); every other column is kept in its place.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tellurin::listfile {

inline constexpr int kFigures = 5;
// In the order of the parameter grid's rows.
inline constexpr std::array<std::string_view, kFigures> kFigureColumns{"earnings", "dividends",
                                                                       "growth", "term", "yield"};
// The optional market price.
inline constexpr std::string_view kPriceColumn = "price";

// The columns a valued list adds after its own: always the result's, and the price's when the
// header has a price column.
inline constexpr std::array<std::string_view, 3> kResultColumns{"value", "text", "failed"};
inline constexpr std::array<std::string_view, 6> kPriceColumns{
    "margin",         "margin_fraction",      "implied_yield", "implied_yield_figure",
    "implied_growth", "implied_growth_figure"};

struct Header {
    std::size_t width = 0;
    std::array<std::size_t, kFigures> figure{};
    std::optional<std::size_t> price;
    // The other columns, in order.
    std::vector<std::size_t> others;
};

struct HeaderProblem {
    enum class Kind { None, Missing, Twice, Added };
    Kind kind = Kind::None;
    // Missing: every figure column that is missing, in the grid's order; otherwise one name.
    std::vector<std::string_view> names;
    // "the header has no column 'dividends', 'term'",
    // "the header names the column 'growth' twice",
    // "the header has a column 'value', which the valued list adds: rename it".
    [[nodiscard]] std::string text() const;
};

// Column names match in any case, blanks around them ignored.
bool sameColumn(std::string_view name, std::string_view column);

// nullopt, with the problem, when a figure's column is missing, a figure or the price is named
// twice, or a column has the name of one that valuing adds (the result's, or the price's when
// there is a price column): the output would hold it twice.
std::optional<Header> mapHeader(std::span<const std::string_view> names, HeaderProblem& problem);

} // namespace tellurin::listfile

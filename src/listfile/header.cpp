// SPDX-License-Identifier: GPL-3.0-or-later
#include "listfile/header.h"

#include <algorithm>

namespace tellurin::listfile {

namespace {

// Once a non-blank is found, the search from the end must succeed too, so the length cannot wrap:
// " a " has both at index 1 and gives one character. A blank name becomes an empty view.
std::string_view trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") + 1 - b);
}

// The column named `column` in `found` (left as it is when there is none); false, with the
// problem, when the header names it twice.
bool findColumn(std::span<const std::string_view> names, std::string_view column,
                std::optional<std::size_t>& found, HeaderProblem& problem) {
    // The search goes on after a match, since only a full pass can show a second one. `found` has
    // to come in empty, or the first match would count as a repeat.
    for (std::size_t c = 0; c < names.size(); ++c) {
        if (!sameColumn(names[c], column))
            continue;
        if (found) {
            problem = {HeaderProblem::Kind::Twice, {column}};
            return false;
        }
        found = c;
    }
    return true;
}

// The first of the columns valuing adds (the result's, and the price's when `priced`) that the
// header already has, in the header's order.
std::optional<std::string_view> addedColumn(std::span<const std::string_view> names, bool priced) {
    const auto among = [](std::string_view name, const auto& columns) {
        return std::find_if(columns.begin(), columns.end(),
                            [&](std::string_view added) { return sameColumn(name, added); });
    };
    for (std::string_view name : names) {
        // The view returned is the constant's, not the header's spelling, so a problem built from
        // it does not depend on the header's text staying alive.
        if (const auto r = among(name, kResultColumns); r != kResultColumns.end())
            return *r;
        if (!priced)
            continue;
        if (const auto p = among(name, kPriceColumns); p != kPriceColumns.end())
            return *p;
    }
    return std::nullopt;
}

} // namespace

bool sameColumn(std::string_view name, std::string_view column) {
    // Folds ASCII letters only, whatever the locale; other bytes, such as those of accented
    // letters in UTF-8, must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // Only `name` is trimmed, so `column` has to be given without blanks around it.
    name = trimmed(name);
    return name.size() == column.size() &&
           std::equal(name.begin(), name.end(), column.begin(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::string HeaderProblem::text() const {
    std::string quoted;
    for (std::string_view n : names)
        quoted += (quoted.empty() ? "'" : ", '") + std::string(n) + "'";
    switch (kind) {
    case Kind::Missing:
        return "the header has no column " + quoted;
    case Kind::Twice:
        return "the header names the column " + quoted + " twice";
    case Kind::Added:
        return "the header has a column " + quoted + ", which the valued list adds: rename it";
    case Kind::None:
        break;
    }
    return {};
}

// Reports one kind of problem: a repeated figure or price comes before missing figures, and those
// before a clash with an added column. A header without 'term' but with 'growth' twice is
// therefore reported as Twice. On success `problem` is left untouched.
std::optional<Header> mapHeader(std::span<const std::string_view> names, HeaderProblem& problem) {
    Header header;
    header.width = names.size();
    std::vector<std::string_view> missing;
    for (std::size_t f = 0; f < kFigureColumns.size(); ++f) {
        std::optional<std::size_t> found;
        if (!findColumn(names, kFigureColumns[f], found, problem))
            return std::nullopt;
        if (!found)
            missing.push_back(kFigureColumns[f]);
        else
            header.figure[f] = *found;
    }
    // A header without a price is accepted and leaves header.price empty, which also frees the
    // names in kPriceColumns for the list's own columns.
    if (!findColumn(names, kPriceColumn, header.price, problem))
        return std::nullopt;
    // Past this point each entry of header.figure has been set; before it, a 0 could be either the
    // first column or a figure not found.
    if (!missing.empty()) {
        problem = {HeaderProblem::Kind::Missing, missing};
        return std::nullopt;
    }
    if (const std::optional<std::string_view> added =
            addedColumn(names, header.price.has_value())) {
        problem = {HeaderProblem::Kind::Added, {*added}};
        return std::nullopt;
    }
    for (std::size_t c = 0; c < names.size(); ++c) {
        const bool figure =
            std::find(header.figure.begin(), header.figure.end(), c) != header.figure.end();
        // An empty price equals no index, so without a price column all non-figures land in
        // `others`. For "name,earnings,dividends,growth,term,yield,price" the figures are 1 to 5,
        // the price is 6 and `others` holds 0.
        if (!figure && header.price != c)
            header.others.push_back(c);
    }
    return header;
}

} // namespace tellurin::listfile

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A watch list as the window holds it: the file's header and its records, each record's fields
// as texts and its bytes as read, so that a record nobody touched is written back exactly; and
// what each row's figures come to, worked out by the same functions as the batch and the Market
// Price window. Standard C++ only: the rows are valued on worker threads.

#include "listfile/listfile.h"
#include "numbers/settings.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellurin::watchlist {

// The columns the list reads, in the table's order.
enum class Role { Name, Earnings, Dividends, Growth, Term, Yield, Price, Notes };
inline constexpr std::size_t kInputs = 7; // Name to Price
inline constexpr std::size_t kFiguresInRow = 5;
// Header names, compared trimmed and without regard to case; also the names a column gets when
// the list adds it to a file that has none.
inline constexpr std::array<std::string_view, 8> kRoleNames{
    "name", "earnings", "dividends", "growth", "term", "yield", "price", "notes"};

inline constexpr double kNoReading = std::numeric_limits<double>::quiet_NaN();

// A figure found for the price, as the Market Price window shows it.
struct Implied {
    std::string text;
    bool failed = true;
    double figure = 0;
};

// What a row comes to.
struct RowResult {
    bool computed = false;
    // The Value cell: the value box's text, or why a figure does not read.
    std::string valueText;
    bool valueFailed = true;
    // A figure (or the price) is no number; `problem` says which.
    bool unreadable = false;
    float value = 0;
    // A price was given (and read, unless priceProblem says otherwise).
    bool priced = false;
    std::string priceProblem;
    Implied margin; // figure: (value - price) / value, while the value is above 0
    Implied impliedYield;
    Implied impliedGrowth;
    // The strict readings of the five figures and the price; kNoReading where empty or no number.
    std::array<double, kInputs - 1> readings{kNoReading, kNoReading, kNoReading,
                                             kNoReading, kNoReading, kNoReading};
    // A problem with the row: a record that did not split cleanly, a figure or price that is no
    // number, or a value box status.
    [[nodiscard]] bool hasProblem() const {
        return !computed || valueFailed || !priceProblem.empty();
    }
    // The price lies below the value (a margin of safety above 0).
    [[nodiscard]] bool belowValue() const {
        return priced && priceProblem.empty() && !margin.failed && margin.figure > 0;
    }
};

struct ListRow {
    // One text a column of the layout (the file's columns, then the ones the list added).
    std::vector<std::string> cells;
    // Fields beyond the header's width, kept for writing back.
    std::vector<std::string> beyond;
    // The record's bytes as read (its line break apart); empty for a row that was added or
    // edited, which is written from its cells.
    std::string raw;
    listfile::LineBreak lineBreak = listfile::LineBreak::None;
    // The empty lines before it in the file, kept as they were.
    std::string before;
    long line = 0; // where it began in the file, from 1; 0 for a new row
    // A record that could not be split (a quote error): it has no fields, only its bytes, and
    // takes no edits, so saving writes it back as it was.
    listfile::Problem split;
    // Why the row is not valued (the split's problem, a row of the wrong width); empty when it
    // is.
    std::string problem;
    RowResult result;
};

// The file's shape: what is kept to write it back as it was.
struct ListLayout {
    std::vector<std::string> header; // the header's fields as read
    listfile::Record headerRecord;   // and as it is written back
    listfile::Format format;
    std::string after; // the empty lines after the last record
    // Columns the file does not have (name, price, notes) are added after its own: written only
    // once some row has a text there.
    std::vector<std::string> added;
    // Where each role is, as a column of the layout; -1 for none (only Notes, and then never).
    std::array<int, kRoleNames.size()> column{};
    // The file's other columns, shown after the computed ones in their order, then Notes when
    // the file had none.
    std::vector<int> others;

    [[nodiscard]] int width() const { return static_cast<int>(header.size() + added.size()); }
    [[nodiscard]] int fileWidth() const { return static_cast<int>(header.size()); }
    [[nodiscard]] int columnOf(Role r) const { return column[static_cast<std::size_t>(r)]; }
    // The heading of a column of the layout: the file's own text, or the name it was added as.
    [[nodiscard]] std::string heading(int c) const;
};

// A layout for the header's fields: the columns named by the roles found (trimmed, any case),
// the missing ones added. Fails, with the reason, when a name occurs twice or a figure's column
// is missing (the batch refuses such a file too).
std::optional<ListLayout> layoutFor(std::vector<std::string> header, std::string& error);
// The layout of a new list: the seven input columns and notes, in the table's order.
ListLayout newLayout();

// Values one row's figures and price (the texts of its cells), as `tellurin batch` does.
// Thread-safe.
RowResult computeRow(const std::array<std::string_view, kInputs>& texts, const NumberSettings& ns);
RowResult computeRow(const ListRow& row, const ListLayout& layout, const NumberSettings& ns);

} // namespace tellurin::watchlist

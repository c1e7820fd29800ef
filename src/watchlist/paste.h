// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows pasted from a spreadsheet: tab-separated (or comma-separated, or ';' where the decimal
// separator is ','), with a heading line or without. A heading line names the columns (the
// file's names or the table's headings, any case); without one the fields go into the table's
// input columns in order (Name, Earnings, Dividends, Growth, Term, Yield, Price), then its
// other columns.

#include <QString>
#include <utility>
#include <vector>

namespace tellurin::watchlist {

class WatchListModel;

// Each row as the texts of table columns.
std::vector<std::vector<std::pair<int, QString>>> pastedRows(const WatchListModel& model,
                                                             const QString& text);

} // namespace tellurin::watchlist

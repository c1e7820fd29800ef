// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/paste.h"

#include "watchlist/listio.h"
#include "watchlist/watchlistmodel.h"

#include <optional>

namespace tellurin::watchlist {

namespace {

// Turns pasted text into rows of table column and text pairs, the form WatchListModel::newRow
// takes. pastedRows picks a delimiter, splits the text and builds a map from field position to
// table column, either from a heading line through columnNamed or from the editable columns in
// order. Both ways end in one loop, which drops fields that have no column or a computed one.
QString folded(const QString& s) {
    return s.trimmed().toCaseFolded();
}

// The table column a heading names, if any.
std::optional<int> columnNamed(const WatchListModel& model, const QString& heading) {
    const QString h = folded(heading);
    if (h.isEmpty())
        return std::nullopt;
    // Role names come first, so "growth" is found although the table's heading is "Growth %". A
    // role's index here is also its table column.
    for (std::size_t r = 0; r < kInputs; ++r) {
        if (h == QString::fromLatin1(kRoleNames[r].data(), static_cast<int>(kRoleNames[r].size())))
            return static_cast<int>(r);
    }
    for (int c = 0; c < model.columnCount(); ++c) {
        if (h == folded(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()))
            return c;
    }
    const int notes = model.tableColumn(Role::Notes);
    if (h == QLatin1String("notes") && notes >= 0)
        return notes;
    return std::nullopt;
}

bool editable(int c) {
    return c < column::Value || c >= column::FirstOther;
}

} // namespace

std::vector<std::vector<std::pair<int, QString>>> pastedRows(const WatchListModel& model,
                                                             const QString& text) {
    // A single tab anywhere decides for tabs. With a decimal comma, ',' cannot delimit, as 1,5
    // would split in two.
    char delimiter = ',';
    if (text.contains(QLatin1Char('\t')))
        delimiter = '\t';
    else if (model.numbers().decimal == ",")
        delimiter = ';';
    const std::vector<std::vector<std::string>> records =
        splitRecords(text.toStdString(), delimiter);
    std::vector<std::vector<std::pair<int, QString>>> out;
    if (records.empty())
        return out;

    // A heading line: a field names a column.
    std::vector<std::optional<int>> map;
    bool heading = false;
    for (const std::string& f : records.front()) {
        map.push_back(columnNamed(model, QString::fromStdString(f)));
        // One recognised field makes the whole record a heading; its unrecognised fields map to
        // nothing.
        heading = heading || map.back().has_value();
    }
    if (!heading) {
        map.clear();
        for (int c = 0; c < model.columnCount(); ++c) {
            if (editable(c))
                map.emplace_back(c);
        }
    }
    for (std::size_t r = heading ? 1 : 0; r < records.size(); ++r) {
        std::vector<std::pair<int, QString>> cells;
        bool any = false;
        for (std::size_t i = 0; i < records[r].size() && i < map.size(); ++i) {
            if (!map[i] || !editable(*map[i]))
                continue;
            const QString t = QString::fromStdString(records[r][i]);
            // A row with no text at all is dropped, but blank fields of a kept row stay.
            any = any || !t.trimmed().isEmpty();
            cells.emplace_back(*map[i], t);
        }
        if (any)
            out.push_back(std::move(cells));
    }
    return out;
}

} // namespace tellurin::watchlist

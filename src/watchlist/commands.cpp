// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/commands.h"

#include "watchlist/watchlistmodel.h"

#include <algorithm>

namespace tellurin::watchlist {

// The cell, raw bytes and problem are copied here, not in redo(), so the command must be built
// while the row still holds its old text. QUndoStack::push() then calls redo() for the first time.
EditCell::EditCell(WatchListModel& model, int row, int layoutColumn, std::string text)
    : model_(model), row_(row), column_(layoutColumn), after_(std::move(text)) {
    const ListRow& r = model_.row(row);
    before_ = r.cells[static_cast<std::size_t>(column_)];
    raw_ = r.raw;
    problem_ = r.problem;
    // A record rewritten from its cells is whole again, unless it has fields past the header.
    afterProblem_ = r.beyond.empty() ? std::string() : r.problem;
    setText(QStringLiteral("Edit %1").arg(
        QString::fromStdString(model_.layout().heading(layoutColumn)).trimmed()));
}

void EditCell::redo() {
    // The empty raw text makes writeList build the record from its cells; with the old bytes left
    // in place, the edit would not reach the file.
    model_.applyCell(row_, column_, after_, std::string(), afterProblem_);
}

void EditCell::undo() {
    model_.applyCell(row_, column_, before_, raw_, problem_);
}

// count_ is declared before rows_, so the size is read before the vector is moved from.
InsertRows::InsertRows(WatchListModel& model, int at, std::vector<ListRow> rows,
                       const QString& text)
    : model_(model), at_(at), count_(static_cast<int>(rows.size())), rows_(std::move(rows)) {
    setText(text);
}

void InsertRows::redo() {
    model_.applyInsert(at_, std::move(rows_));
    // The model owns the rows until undo() takes them back, with any edits that still stand in
    // them.
    rows_.clear();
}

void InsertRows::undo() {
    rows_ = model_.applyRemove(at_, count_);
}

RemoveRows::RemoveRows(WatchListModel& model, std::vector<int> rows)
    : model_(model), places_(std::move(rows)) {
    std::sort(places_.begin(), places_.end());
    // A duplicate would break a run in two and take out a row too many: {5, 2, 2, 3} becomes {2,
    // 3, 5}.
    places_.erase(std::unique(places_.begin(), places_.end()), places_.end());
    setText(places_.size() == 1 ? QStringLiteral("Remove Row")
                                : QStringLiteral("Remove %1 Rows").arg(places_.size()));
}

void RemoveRows::redo() {
    // Runs of neighbouring rows from the last to the first, so the earlier places hold.
    removed_.clear();
    std::size_t end = places_.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        // Widens the run downwards while places are adjacent. {2, 3, 5} gives one row at 5, then
        // two rows at 2.
        while (begin > 0 && places_[begin - 1] + 1 == places_[begin])
            --begin;
        const int at = places_[begin];
        removed_.push_back({at, model_.applyRemove(at, static_cast<int>(end - begin))});
        end = begin;
    }
}

void RemoveRows::undo() {
    // Reversed, the lowest run goes back first, so each later run finds the rows below its place
    // already restored.
    for (auto run = removed_.rbegin(); run != removed_.rend(); ++run)
        model_.applyInsert(run->at, std::move(run->rows));
    removed_.clear();
}

MoveRow::MoveRow(WatchListModel& model, int from, int to) : model_(model), from_(from), to_(to) {
    setText(QStringLiteral("Move Row"));
}

void MoveRow::redo() {
    model_.applyMove(from_, to_);
}

// Works as the inverse only if to_ is the place where the moved row ends up.
void MoveRow::undo() {
    model_.applyMove(to_, from_);
}

} // namespace tellurin::watchlist

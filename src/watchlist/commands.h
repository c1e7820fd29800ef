// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list's changes as undo steps. Each holds what it needs to go both ways; rows are named by
// their place in the list, which every earlier step has put back by the time a step is undone.

#include "watchlist/listrow.h"

#include <QUndoCommand>
#include <vector>

namespace tellurin::watchlist {

class WatchListModel;

class EditCell : public QUndoCommand {
public:
    EditCell(WatchListModel& model, int row, int layoutColumn, std::string text);
    void redo() override;
    void undo() override;

private:
    WatchListModel& model_;
    int row_, column_;
    std::string before_, after_;
    // The record's bytes and problem before the edit: undoing gives the untouched record back.
    std::string raw_, problem_;
    std::string afterProblem_;
};

class InsertRows : public QUndoCommand {
public:
    InsertRows(WatchListModel& model, int at, std::vector<ListRow> rows, const QString& text);
    void redo() override;
    void undo() override;

private:
    WatchListModel& model_;
    int at_;
    int count_;
    std::vector<ListRow> rows_; // while undone
};

// Removes rows given by place (any order): one step however many.
class RemoveRows : public QUndoCommand {
public:
    RemoveRows(WatchListModel& model, std::vector<int> rows);
    void redo() override;
    void undo() override;

private:
    struct Run {
        int at;
        std::vector<ListRow> rows;
    };
    WatchListModel& model_;
    std::vector<int> places_; // ascending
    std::vector<Run> removed_;
};

class MoveRow : public QUndoCommand {
public:
    MoveRow(WatchListModel& model, int from, int to);
    void redo() override;
    void undo() override;

private:
    WatchListModel& model_;
    int from_, to_;
};

} // namespace tellurin::watchlist

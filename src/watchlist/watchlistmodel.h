// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watch list as a table: the seven input columns, the four computed ones, then the file's
// other columns. Every change goes through the undo stack; a change to a row recomputes that
// row only. A long list is valued on worker threads after it is set, and the computed cells say
// "Working…" until it is done; meanwhile the list takes no edits.

#include "watchlist/listrow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QUndoStack>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace tellurin::watchlist {

class Valuer;

namespace column {
inline constexpr int Name = 0;
inline constexpr int Earnings = 1;
inline constexpr int Dividends = 2;
inline constexpr int Growth = 3;
inline constexpr int Term = 4;
inline constexpr int Yield = 5;
inline constexpr int Price = 6;
inline constexpr int Value = 7;
inline constexpr int Margin = 8;
inline constexpr int ImpliedYield = 9;
inline constexpr int ImpliedGrowth = 10;
inline constexpr int FirstOther = 11;
} // namespace column

// The list's colours for the palette's base colour: the margin's above and below the price (the
// sensitivity table's), and the text of a cell whose figures do not read.
struct ListColours {
    QColor aboveBackground, aboveText, belowBackground, belowText, error;
};
ListColours listColours(const QColor& base);

struct Summary {
    long rows = 0;
    long belowValue = 0;
    long problems = 0;
};

class WatchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Lists this long are valued on worker threads; shorter ones at once.
    static constexpr std::size_t kThreadedFrom = 2000;
    // The sort key's role: a number, or NaN for a status, a blank and a text column.
    static constexpr int SortKeyRole = Qt::UserRole + 1;

    explicit WatchListModel(const NumberSettings& numbers, QObject* parent = nullptr);
    ~WatchListModel() override;

    // Replaces the list (the undo history goes with it) and values it.
    void setList(ListLayout layout, std::vector<ListRow> rows);
    [[nodiscard]] const ListLayout& layout() const { return layout_; }
    [[nodiscard]] const std::vector<ListRow>& rows() const { return rows_; }
    [[nodiscard]] const ListRow& row(int r) const { return rows_[static_cast<std::size_t>(r)]; }
    [[nodiscard]] const NumberSettings& numbers() const { return numbers_; }
    QUndoStack* undoStack() { return &undo_; }

    // The layout column behind a table column; -1 for the computed ones.
    [[nodiscard]] int layoutColumn(int tableColumn) const;
    // The table column a role's cells are in.
    [[nodiscard]] int tableColumn(Role role) const;
    // A row's text in a table column (an input cell's text, a computed cell's).
    [[nodiscard]] QString text(int row, int tableColumn) const;
    [[nodiscard]] bool computing() const { return computing_; }
    [[nodiscard]] long computedRows() const;
    [[nodiscard]] Summary summary() const { return summary_; }
    [[nodiscard]] ListColours colours() const { return colours_; }
    void setColours(const ListColours& colours);

    // The changes a user makes, each one step of the undo stack. A row is a list of texts by
    // table column (input and other columns; computed ones are ignored).
    bool setCellText(int row, int tableColumn, const QString& text);
    void insertListRows(int at, std::vector<ListRow> rows, const QString& what);
    void removeListRows(std::vector<int> rows);
    void moveListRow(int from, int to);
    // A new row holding these texts by table column.
    [[nodiscard]] ListRow newRow(const std::vector<std::pair<int, QString>>& cells) const;

    // For the undo commands: the changes themselves.
    void applyCell(int row, int layoutColumn, std::string text, std::string raw,
                   std::string problem);
    void applyInsert(int at, std::vector<ListRow> rows);
    std::vector<ListRow> applyRemove(int at, int count);
    void applyMove(int from, int to);

    // Whether a, in column c, sorts before b; statuses (no number) after every figure whichever
    // the order.
    [[nodiscard]] bool lessThan(int a, int b, int tableColumn, bool ascending) const;
    // Ranks a text column's rows once before a sort, so that the sort compares numbers; any
    // change to the list drops the ranks, and lessThan compares the texts again.
    void rankTexts(int tableColumn);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index,
                                int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    static constexpr const char* kWorking = "Working\u2026";
    static constexpr const char* kAbove = "above the price";
    static constexpr const char* kBelow = "below the price";

signals:
    void summaryChanged();
    // Worker progress, and the end of the valuation (computing() false again).
    void progress(long done, long total);
    void computingChanged(bool computing);
    // From the valuer's last worker, queued to valued() on this thread by a connection made
    // here: a queued call made on the worker would hand a functor of ours over through Qt's
    // event queue, whose lock the thread sanitizer cannot see.
    void valuesReady(QPrivateSignal);

private:
    void recompute(int row);
    // The summary of the whole list; count() adds or takes away one row's share.
    void recount();
    void count(const ListRow& row, long sign);
    void rekey();
    void keyRow(std::size_t row);
    void valued();
    [[nodiscard]] bool isError(int row, int tableColumn) const;
    // The tool tip and accessible description of a cell; `side` is the margin's words or
    // nullptr.
    QVariant description(int row, int tableColumn, const char* side) const;

    NumberSettings numbers_;
    ListLayout layout_;
    std::vector<ListRow> rows_;
    // Each numeric column's sort keys by row, side by side: a sort of a whole market reads them
    // from the cache rather than from rows scattered over memory.
    std::array<std::vector<double>, column::FirstOther - column::Earnings> keys_;
    int rankedColumn_ = -1;
    std::vector<int> ranks_;
    QUndoStack undo_;
    Summary summary_;
    ListColours colours_;
    bool computing_ = false;
    std::unique_ptr<Valuer> valuer_;
};

} // namespace tellurin::watchlist

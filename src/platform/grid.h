// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table of text cells with a current cell and, apart from it, a highlighted selection.
// Fixed rows and columns (at most one of each) are drawn as headings and cannot be selected.
// Setting the current cell or the selection from code runs no handling: cellClicked comes only
// from the user's click (press and release on one cell), after the clicked cell has become the
// current cell. A press that ends anywhere else moves nothing.

#include "numbers/settings.h"

#include <QString>
#include <QTableView>
#include <vector>

namespace tellurin {

class GridModel;

class Grid : public QTableView {
    Q_OBJECT
public:
    // The values are the alignment numbers of the grid's column settings.
    enum class Alignment { Left = 0, Right = 1, Centre = 2 };

    Grid(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent = nullptr);
    ~Grid() override;

    [[nodiscard]] int row() const { return row_; }
    [[nodiscard]] int col() const { return col_; }
    // False (and nothing changes) for a row or column outside the table.
    bool setRow(int row);
    bool setCol(int col);

    [[nodiscard]] QString text() const { return cellText(row_, col_); }
    void setText(const QString& text);
    // A number assigned to the current cell is stored in the general number format.
    void setNumber(double value);
    void setNumber(float value);
    void setNumberSettings(const NumberSettings& ns) { numbers_ = ns; }

    [[nodiscard]] QString cellText(int row, int col) const;
    // Writes one cell without moving the current cell; nothing outside the table.
    void setCellText(int row, int col, const QString& text);
    // The same for a cell that shows a text held elsewhere: no cellTextChanged goes back.
    void showCellText(int row, int col, const QString& text);

    // The bounds read back as set, the three the program only writes too: a grid's state is
    // checked through them, not through the view's own selection, which mirrors it.
    [[nodiscard]] int selStartRow() const { return sel_.startRow; }
    [[nodiscard]] int selEndRow() const { return sel_.endRow; }
    [[nodiscard]] int selStartCol() const { return sel_.startCol; }
    [[nodiscard]] int selEndCol() const { return sel_.endCol; }
    bool setSelStartRow(int v) { return setSel(&Selection::startRow, rows(), v); }
    bool setSelEndRow(int v) { return setSel(&Selection::endRow, rows(), v); }
    bool setSelStartCol(int v) { return setSel(&Selection::startCol, cols_, v); }
    bool setSelEndCol(int v) { return setSel(&Selection::endCol, cols_, v); }
    [[nodiscard]] bool isSelected(int row, int col) const;
    // The selection becomes the one cell (row, col).
    void selectCell(int row, int col);
    // The current cell and the selection both become (row, col).
    void placeAt(int row, int col);

    [[nodiscard]] int rows() const { return static_cast<int>(cells_.size()); }
    [[nodiscard]] int cols() const { return cols_; }
    // Only set when the grid is made; read back to check that set-up.
    [[nodiscard]] int fixedRows() const { return fixedRows_; }
    [[nodiscard]] int fixedCols() const { return fixedCols_; }
    // Rows counts the fixed rows too. New rows are empty; the current cell and the selection are
    // pulled back inside the table when it shrinks. False for fewer rows than the fixed ones, or
    // more than kMaxRows.
    bool setRows(int rows);
    static constexpr int kMaxRows = 1'000'000;

    void setColWidth(int col, int twips);
    // The width in twips as set, which the view keeps only in whole pixels; read back to check
    // a layout.
    [[nodiscard]] int colWidth(int col) const;
    void setFixedAlignment(int col, Alignment value);
    void setColAlignment(int col, Alignment value);

    [[nodiscard]] int leftTwips() const;
    [[nodiscard]] int widthTwips() const;

    // Between these, cell changes are not announced one by one; the view is refreshed once at
    // the end. For building large tables.
    void beginUpdate();
    void endUpdate();

    // Brings the cell into view.
    void scrollToCell(int row, int col);

    // No place on screen while the grid is hidden: assistive technology reads a cell as
    // showing wherever its place meets the view's, and a hidden view keeps its geometry.
    [[nodiscard]] QRect visualRect(const QModelIndex& index) const override;

signals:
    void cellClicked();
    // A cell's text has changed, whoever wrote it.
    void cellTextChanged(int row, int col);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class GridModel;
    // The highlighted rectangle's bounds, as set: a start may lie after its end.
    struct Selection {
        int startRow;
        int endRow;
        int startCol;
        int endCol;
    };
    void fitLastColumn();
    // False (and nothing changes) for a value outside 0 to limit - 1.
    bool setSel(int Selection::*bound, int limit, int value);
    void cellChanged(int row, int col);
    // False when the cell is outside the table or holds the text already.
    bool writeCell(int row, int col, const QString& text);
    // Has the cells of the old and the new selection repainted. Not named selectionChanged:
    // that is the view's virtual, which this would hide.
    void repaintSelection(const Selection& old);
    void dropViewCurrent();
    void onPressed(const QModelIndex& index);
    void onClicked(const QModelIndex& index);
    void onLabelClicked(int section);
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] QModelIndex viewIndex(int row, int col) const;

    GridModel* model_;
    std::vector<std::vector<QString>> cells_;
    std::vector<Alignment> colAlign_;
    std::vector<Alignment> fixedAlign_;
    std::vector<int> colWidth_;
    int cols_;
    int fixedRows_;
    int fixedCols_;
    int row_;
    int col_;
    Selection sel_;
    QModelIndex pressed_;
    bool batching_ = false;
    NumberSettings numbers_;
};

} // namespace tellurin

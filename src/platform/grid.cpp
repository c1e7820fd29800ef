// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grid.h"

#include "numbers/texts.h"
#include "platform/twips.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

namespace tellurin {

namespace {
// Holds a table of texts in grid coordinates and shows it through a table view whose model covers
// just the part beyond the fixed row and column. The model keeps no data: it reads the grid's
// cells, alignments and selection and shifts every index by the fixed counts. Writes go into the
// cells first, and the model then announces the changed cell, header section or rectangle. Between
// beginUpdate and endUpdate one open model reset stands in for those announcements. User input
// comes back through the view's pressed and clicked signals and the row header's sectionClicked,
// which move the current cell and emit cellClicked.
Qt::Alignment alignmentOf(Grid::Alignment value) {
    switch (value) {
    case Grid::Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Grid::Alignment::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Grid::Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A cell shows a few dozen characters at most, but the toolkit lays out the whole text at every
// repaint, in a time that grows faster than its length (a pasted megabyte took a second a
// key). Beyond this length only the beginning is shown, and read out; the cell keeps its text.
constexpr qsizetype kShownChars = 1000;

// A text of exactly 1000 characters passes unchanged; one of 1001 becomes its first 1000 and an
// ellipsis, so the result is never longer than 1001.
QVariant shown(const QString& text) {
    if (text.size() <= kShownChars)
        return text;
    return QString(text.left(kShownChars) + QChar(0x2026));
}
} // namespace

// Shows the grid's scrolling cells; fixed cells appear as the view's header sections, so the
// heading row stays in place while the body scrolls.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(Grid* grid) : QAbstractTableModel(grid), g_(grid) {}

    // A table has no child rows, so a valid parent gets 0. With 10 rows and 1 fixed row the view
    // sees 9.
    [[nodiscard]] int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : g_->rows() - g_->fixedRows_;
    }
    [[nodiscard]] int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : g_->cols_ - g_->fixedCols_;
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        // From view to grid coordinates: with one fixed row, the view's row 0 is cells_[1].
        const int r = index.row() + g_->fixedRows_;
        const int c = index.column() + g_->fixedCols_;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return shown(g_->cells_[r][c]);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignmentOf(g_->colAlign_[c]));
        case Qt::BackgroundRole:
            // The view's own selection mode is off, so the highlight exists only as these brushes,
            // worked out from sel_ at each repaint.
            if (g_->isSelected(r, c))
                return g_->palette().brush(QPalette::Highlight);
            return {};
        case Qt::ForegroundRole:
            if (g_->isSelected(r, c))
                return g_->palette().brush(QPalette::HighlightedText);
            return {};
        default:
            return {};
        }
    }
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal) {
            // Without a fixed row, cells_[0] is an ordinary body row and must not turn up as a
            // heading too.
            if (g_->fixedRows_ == 0)
                return {};
            const int c = section + g_->fixedCols_;
            if (role == Qt::DisplayRole)
                return shown(g_->cells_[0][c]);
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(alignmentOf(g_->fixedAlign_[c]));
            return {};
        }
        if (g_->fixedCols_ == 0)
            return {};
        const int r = section + g_->fixedRows_;
        if (role == Qt::DisplayRole)
            return shown(g_->cells_[r][0]);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignmentOf(g_->fixedAlign_[0]));
        return {};
    }
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex&) const override {
        // Enabled is enough for the view to report presses and clicks; leaving out the selectable
        // and editable flags keeps the view from selecting or editing by itself.
        return Qt::ItemIsEnabled;
    }

    // Takes grid coordinates. A heading cell is announced as a section of its header, since it has
    // no index in the model; the corner cell matches neither branch and is repainted by
    // cellChanged instead.
    void cell(int r, int c) {
        if (g_->batching_)
            return;
        if (r < g_->fixedRows_ || c < g_->fixedCols_) {
            if (r < g_->fixedRows_ && c >= g_->fixedCols_)
                emit headerDataChanged(Qt::Horizontal, c - g_->fixedCols_, c - g_->fixedCols_);
            else if (c < g_->fixedCols_ && r >= g_->fixedRows_)
                emit headerDataChanged(Qt::Vertical, r - g_->fixedRows_, r - g_->fixedRows_);
            return;
        }
        const QModelIndex i = index(r - g_->fixedRows_, c - g_->fixedCols_);
        emit dataChanged(i, i);
    }
    void area(int r0, int r1, int c0, int c1) {
        if (g_->batching_)
            return;
        // Clips a rectangle in grid coordinates to the scrolling cells. With 1 fixed row of 5,
        // rows 0 to 2 become view rows 0 to 1; row 0 alone becomes 0 to -1, an empty range for
        // which nothing is emitted.
        r0 = std::max(r0, g_->fixedRows_) - g_->fixedRows_;
        c0 = std::max(c0, g_->fixedCols_) - g_->fixedCols_;
        r1 = std::min(r1, g_->rows() - 1) - g_->fixedRows_;
        c1 = std::min(c1, g_->cols_ - 1) - g_->fixedCols_;
        if (r0 <= r1 && c0 <= c1)
            emit dataChanged(index(r0, c0), index(r1, c1));
    }
    // The reset calls are protected in the toolkit's model class; these two let the grid bracket
    // its own changes with them.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    Grid* g_;
};

Grid::Grid(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)),
      cells_(static_cast<size_t>(rows), std::vector<QString>(static_cast<size_t>(cols))),
      colAlign_(static_cast<size_t>(cols), Alignment::Left),
      fixedAlign_(static_cast<size_t>(cols), Alignment::Left),
      colWidth_(static_cast<size_t>(cols), 0), cols_(cols), fixedRows_(fixedRows),
      fixedCols_(fixedCols), row_(fixedRows),
      col_(fixedCols), sel_{fixedRows, fixedRows, fixedCols, fixedCols} {
    // The model was made before the cells had their sizes and has so far just stored the grid's
    // pointer. From here on the view queries it, so every member must be initialised by now.
    setModel(model_);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setVisible(fixedRows > 0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setVisible(fixedCols > 0);
    verticalHeader()->setHighlightSections(false);
    // Makes the row header send sectionClicked, on which onLabelClicked depends; the column header
    // stays unclickable, so headings give no click.
    verticalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(12);
    horizontalHeader()->setFixedHeight(18);
    // Cells in the system's window-text colour on its window-background colour, whatever the
    // parent's (the window's silver background must not show through).
    QPalette p = palette();
    const QPalette system = QGuiApplication::palette();
    p.setColor(QPalette::Base, system.color(QPalette::Base));
    p.setColor(QPalette::Text, system.color(QPalette::Text));
    setPalette(p);
    // Records the width that colWidth reads back, without resizing the view's columns here.
    for (int c = 0; c < cols; ++c)
        colWidth_[static_cast<size_t>(c)] = 1200;
    // The view emits pressed before clicked, and onClicked relies on that to compare the two
    // cells.
    connect(this, &QAbstractItemView::pressed, this, &Grid::onPressed);
    connect(this, &QAbstractItemView::clicked, this, &Grid::onClicked);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, &Grid::onLabelClicked);
    // The view creates its corner button itself and offers no accessor, so it is looked up by
    // type. The filter lets eventFilter paint cell (0, 0) there.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

// The model is the grid's child object, so the toolkit deletes it.
Grid::~Grid() = default;

bool Grid::setRow(int row) {
    if (row < 0 || row >= rows())
        return false;
    // Nothing needs repainting: drawing depends on sel_, not on the current cell.
    row_ = row;
    return true;
}

bool Grid::setCol(int col) {
    if (col < 0 || col >= cols_)
        return false;
    col_ = col;
    return true;
}

void Grid::setText(const QString& text) {
    // Indexed without a range check: setRow, setCol and setRows keep the current cell inside the
    // table. It starts at the first cell after the fixed ones, so the grid must be made with at
    // least one such row and column.
    QString& cell = cells_[static_cast<size_t>(row_)][static_cast<size_t>(col_)];
    if (cell == text)
        return;
    cell = text;
    cellChanged(row_, col_);
    emit cellTextChanged(row_, col_);
}

void Grid::setNumber(double value) {
    setText(QString::fromStdString(formatGeneral(value, numbers_)));
}

// A separate overload, so that a float reaches formatGeneral as a float and is not widened to
// double on the way.
void Grid::setNumber(float value) {
    setText(QString::fromStdString(formatGeneral(value, numbers_)));
}

QString Grid::cellText(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols_)
        return {};
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// The signal goes out during a batch too: batching holds back the view's refresh, not
// cellTextChanged. Writing the same text again emits nothing, which ends a loop of handlers that
// write back what they were told.
void Grid::setCellText(int row, int col, const QString& text) {
    if (writeCell(row, col, text))
        emit cellTextChanged(row, col);
}

void Grid::showCellText(int row, int col, const QString& text) {
    writeCell(row, col, text);
}

bool Grid::writeCell(int row, int col, const QString& text) {
    if (row < 0 || row >= rows() || col < 0 || col >= cols_)
        return false;
    QString& cell = cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
    if (cell == text)
        return false;
    cell = text;
    cellChanged(row, col);
    return true;
}

// The bounds are ordered here because sel_ keeps them as set: a start of 5 and an end of 2 cover
// rows 2 to 5, both included.
bool Grid::isSelected(int row, int col) const {
    return row >= std::min(sel_.startRow, sel_.endRow) &&
           row <= std::max(sel_.startRow, sel_.endRow) &&
           col >= std::min(sel_.startCol, sel_.endCol) &&
           col <= std::max(sel_.startCol, sel_.endCol);
}

// Each bound is checked by itself, so a row outside the table leaves the old row bounds while a
// valid column still takes effect.
void Grid::selectCell(int row, int col) {
    setSelStartRow(row);
    setSelEndRow(row);
    setSelStartCol(col);
    setSelEndCol(col);
}

void Grid::placeAt(int row, int col) {
    setCol(col);
    setRow(row);
    selectCell(row, col);
}

// One routine serves the four bounds through a pointer to member. Setting a bound to the value it
// has succeeds without a repaint.
bool Grid::setSel(int Selection::*bound, int limit, int value) {
    if (value < 0 || value >= limit)
        return false;
    if (sel_.*bound == value)
        return true;
    // Copied before the change, because the cells that leave the selection have to be repainted as
    // well as those that join it.
    const Selection old = sel_;
    sel_.*bound = value;
    repaintSelection(old);
    return true;
}

void Grid::repaintSelection(const Selection& old) {
    if (batching_)
        return;
    for (const Selection& s : {old, sel_})
        model_->area(std::min(s.startRow, s.endRow), std::max(s.startRow, s.endRow),
                     std::min(s.startCol, s.endCol), std::max(s.startCol, s.endCol));
}

void Grid::cellChanged(int row, int col) {
    if (batching_)
        return;
    // The corner belongs to neither header and has no model index, so its button is told to
    // repaint and eventFilter draws the new text.
    if (row == 0 && col == 0 && fixedRows_ > 0 && fixedCols_ > 0) {
        if (auto* corner = findChild<QAbstractButton*>())
            corner->update();
        return;
    }
    model_->cell(row, col);
}

bool Grid::setRows(int rows) {
    if (rows < fixedRows_ || rows < 1 || rows > kMaxRows)
        return false;
    if (rows == this->rows())
        return true;
    // The view must be told around a change of the row count. In a batch beginUpdate has already
    // opened the reset, and a second one must not be nested in it.
    if (!batching_)
        model_->beginReset();
    cells_.resize(static_cast<size_t>(rows), std::vector<QString>(static_cast<size_t>(cols_)));
    // Shrinking from 10 rows to 4 moves a current row of 7 to 3. If just the fixed row is left,
    // the current cell ends up in it, and growing again does not move it back.
    row_ = std::min(row_, rows - 1);
    sel_.startRow = std::min(sel_.startRow, rows - 1);
    sel_.endRow = std::min(sel_.endRow, rows - 1);
    if (!batching_)
        model_->endReset();
    return true;
}

// Batches do not nest: a second call does nothing, and the first endUpdate closes the batch.
void Grid::beginUpdate() {
    if (batching_)
        return;
    model_->beginReset();
    batching_ = true;
}

void Grid::endUpdate() {
    if (!batching_)
        return;
    // Cleared before the reset ends, so that a cell changed in reply to the reset is announced as
    // usual.
    batching_ = false;
    model_->endReset();
    // The corner lies outside the model, so the reset does not cover a change of cell (0, 0).
    if (auto* corner = findChild<QAbstractButton*>())
        corner->update();
}

void Grid::setColWidth(int col, int twips) {
    if (col < 0 || col >= cols_ || twips < 0)
        return;
    colWidth_[static_cast<size_t>(col)] = twips;
    // A fixed column is drawn as the row header, so its width is the header's; other columns are
    // numbered from the first scrolling one.
    if (col < fixedCols_)
        verticalHeader()->setFixedWidth(twips::toPixels(twips));
    else
        setColumnWidth(col - fixedCols_, twips::toPixels(twips));
    fitLastColumn();
}

void Grid::fitLastColumn() {
    // Columns laid out to the grid's outer width overshoot its inside by the frame: the last
    // one is drawn that much narrower, so that its right grid line shows. Its width as set
    // stays; a table really wider than the grid scrolls as before.
    const int last = cols_ - fixedCols_ - 1;
    if (last < 0)
        return;
    // Starts from the width as set, not the drawn one, so that repeated calls do not narrow the
    // column further each time.
    const int wanted = twips::toPixels(colWidth_[static_cast<size_t>(cols_ - 1)]);
    int total = 0;
    for (int c = 0; c < last; ++c)
        total += columnWidth(c);
    // With a frame of 1 pixel, columns of 100 and 100 in a viewport of 198 overshoot by 2, and the
    // last is drawn 98 wide. An overshoot of 3 is more than both frame edges, so it stays 100 and
    // the view scrolls.
    const int overshoot = total + wanted - viewport()->width();
    const int drawn = overshoot > 0 && overshoot <= 2 * frameWidth() ? wanted - overshoot : wanted;
    // Setting a width makes the view lay out again, which may resize the viewport and lead back
    // here; an unchanged width stops that.
    if (columnWidth(last) != drawn)
        setColumnWidth(last, drawn);
}

QRect Grid::visualRect(const QModelIndex& index) const {
    return isVisible() ? QTableView::visualRect(index) : QRect();
}

void Grid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    fitLastColumn();
}

int Grid::colWidth(int col) const {
    if (col < 0 || col >= cols_)
        return 0;
    return colWidth_[static_cast<size_t>(col)];
}

void Grid::setFixedAlignment(int col, Alignment value) {
    if (col < 0 || col >= cols_)
        return;
    fixedAlign_[static_cast<size_t>(col)] = value;
    if (batching_)
        return;
    // The row labels share the alignment of column 0, so a change there concerns all the row
    // sections, while another column has one heading.
    if (col < fixedCols_)
        emit model_->headerDataChanged(Qt::Vertical, 0, std::max(0, rows() - fixedRows_ - 1));
    else
        emit model_->headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
}

void Grid::setColAlignment(int col, Alignment value) {
    if (col < 0 || col >= cols_)
        return;
    colAlign_[static_cast<size_t>(col)] = value;
    // For a fixed column the clipping in area leaves an empty range, so nothing is announced.
    model_->area(fixedRows_, rows() - 1, col, col);
}

int Grid::leftTwips() const {
    return twips::fromPixels(x());
}

int Grid::widthTwips() const {
    return twips::fromPixels(width());
}

// A fixed cell gives a negative row or column, for which the model returns an invalid index.
QModelIndex Grid::viewIndex(int row, int col) const {
    return model_->index(row - fixedRows_, col - fixedCols_);
}

void Grid::scrollToCell(int row, int col) {
    // A label cell is always in view sideways, so its row is brought in through the first
    // scrolling column. A cell in the fixed row gives an invalid index and scrolls nothing.
    const QModelIndex i = viewIndex(row, std::max(col, fixedCols_));
    if (i.isValid())
        scrollTo(i);
}

void Grid::dropViewCurrent() {
    // The view's own current cell is what assistive technology reports as focused; the grid never
    // has the keyboard focus, so it keeps none (the grid's current cell is row_ and col_).
    if (selectionModel() && selectionModel()->currentIndex().isValid())
        selectionModel()->clearCurrentIndex();
}

void Grid::onPressed(const QModelIndex& index) {
    dropViewCurrent();
    // Only a click moves the current cell: a press released on another cell, or outside, leaves
    // it where it was, so that it never parts from the highlighted cell. Other buttons (the
    // context menu's) leave it alone too.
    pressed_ = QGuiApplication::mouseButtons() == Qt::LeftButton ? index : QModelIndex();
}

void Grid::onClicked(const QModelIndex& index) {
    // Both must name the same cell: pressed on one and released on another fails here, as does a
    // press with another button, which left pressed_ invalid.
    const bool click = index.isValid() && index == pressed_;
    pressed_ = {};
    dropViewCurrent();
    if (!click)
        return;
    // Set before the signal, so that handlers read the clicked cell from row() and col(). The
    // highlight stays where it is until code moves it.
    row_ = index.row() + fixedRows_;
    col_ = index.column() + fixedCols_;
    emit cellClicked();
}

void Grid::onLabelClicked(int) {
    // A label cell cannot be selected: the row stays, the column becomes the label column.
    col_ = 0;
    emit cellClicked();
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    // The corner of a grid with a fixed row and column shows its cell (0, 0) as a heading.
    if (event->type() == QEvent::Paint && fixedRows_ > 0 && fixedCols_ > 0) {
        // The grid installs this filter on the corner button alone, which makes the cast valid.
        auto* corner = static_cast<QWidget*>(watched);
        QPainter painter(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        // The corner button is disabled so that it selects nothing; its heading is not.
        opt.palette.setCurrentColorGroup(QPalette::Active);
        opt.rect = corner->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = cells_[0][0];
        opt.textAlignment = alignmentOf(fixedAlign_[0]);
        opt.state |= QStyle::State_Raised | QStyle::State_Horizontal | QStyle::State_Enabled;
        style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
        // Ends the event here, or the button would go on to paint its own blank face over the
        // heading.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace tellurin

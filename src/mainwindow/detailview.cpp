// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/detailview.h"

#include "mainwindow/morvaneform.h"
#include "valuation/detail.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace tellurin {

// Fills the detail grid from a fresh recalculation and lets its text be copied. ShowDetail leaves
// through closing() on every path, so focus returns to the first entry even when no table is
// shown. A context menu request leads through contextMenu and copyTable to tableText, which reads
// the grid's cells instead of computing again. The connection captures this, so the view must
// outlive the grid's signals.
DetailView::DetailView(Morvaneform& form) : f_(form) {
    Grid* table = f_.Detailgrid;
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(table, &QWidget::customContextMenuRequested, table,
                     [this](const QPoint& pos) { contextMenu(pos); });
}

void DetailView::ShowDetail() {
    Grid* grid = f_.Thegrid;
    grid->setRow(figure::First);
    grid->setCol(figure::Column);
    // Without a value the method stops before it touches the detail grid.
    if (f_.recalculate() != Outcome::Value) {
        closing();
        return;
    }
    const std::optional<DetailTable> table = ComputeDetail(f_.sheet_.params(), f_.numbers);
    if (!table) {
        closing();
        return;
    }
    Grid* d = f_.Detailgrid;
    d->beginUpdate();
    for (int c = 0; c < kDetailColumns; ++c) {
        d->setColWidth(c, 900);
        d->setFixedAlignment(c, Grid::Alignment::Right);
        d->setColAlignment(c, Grid::Alignment::Right);
    }
    // These two widths override the 900 set in the loop, so they must follow it.
    d->setColWidth(0, 600);
    d->setColWidth(4, 1200);
    // Clearing through a two-row table leaves nothing of an earlier, longer one behind.
    d->setRows(2);
    d->setRow(1);
    for (int c = 0; c < kDetailColumns; ++c) {
        d->setCol(c);
        d->setText(QString());
    }
    const int rows = static_cast<int>(table->rows.size());
    // The result is checked only after endUpdate(), so a refused row count still closes the update
    // begun above.
    const bool sized = d->setRows(rows);
    if (sized) {
        for (int r = 0; r < rows; ++r) {
            d->setRow(r);
            for (int c = 0; c < kDetailColumns; ++c) {
                d->setCol(c);
                d->setText(QString::fromStdString(table->rows[static_cast<size_t>(r)][c]));
            }
        }
    }
    d->endUpdate();
    if (!sized) {
        closing();
        return;
    }
    // The last row is selected and scrolled to: with 12 rows, row 11.
    const int valuation = rows - 1;
    d->show();
    d->setSelStartCol(0);
    d->setSelEndCol(4);
    d->setSelStartRow(valuation);
    d->setSelEndRow(valuation);
    d->scrollToCell(valuation, 0);
    closing();
}

void DetailView::closing() {
    Grid* grid = f_.Thegrid;
    grid->placeAt(figure::First, figure::Column);
    EditBox* entry = f_.Entry[0];
    entry->selectWholeText();
    entry->setFocus();
}

// Starts at row 0 and ends each row with a newline, the last included: two rows of two cells give
// a, tab, b, newline, c, tab, d, newline.
QString DetailView::tableText() const {
    const Grid* d = f_.Detailgrid;
    QString out;
    for (int r = 0; r < d->rows(); ++r) {
        for (int c = 0; c < d->cols(); ++c) {
            if (c > 0)
                out += QLatin1Char('\t');
            out += d->cellText(r, c);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

void DetailView::copyTable() const {
    QGuiApplication::clipboard()->setText(tableText());
}

void DetailView::contextMenu(const QPoint& pos) {
    // Built on first use and kept, so each action is connected once.
    if (!menu_) {
        // Parented to the window, named, and shown with popup(): so assistive technology lists
        // it with its item.
        menu_ = new QMenu(&f_);
        menu_->setAccessibleName(QStringLiteral("Detail"));
        QAction* copy = menu_->addAction(QStringLiteral("Copy"));
        QObject::connect(copy, &QAction::triggered, menu_, [this] { copyTable(); });
        // Focus goes back to the entry whether Copy was chosen or the menu dismissed.
        QObject::connect(menu_, &QMenu::aboutToHide, menu_, [this] { f_.Entry[0]->setFocus(); });
    }
    // popup() returns at once and takes global coordinates, hence the mapping from the viewport.
    menu_->popup(f_.Detailgrid->viewport()->mapToGlobal(pos));
}

} // namespace tellurin

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/listbox.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace tellurin {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::onSelectionChanged);
}

int ListBox::listIndex() const {
    const auto selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

bool ListBox::setListIndex(int index) {
    if (index < -1 || index >= count())
        return false;
    if (index == -1) {
        quiet_ = true;
        clearSelection();
        setCurrentIndex(QModelIndex());
        quiet_ = false;
        return true;
    }
    if (index == listIndex())
        return true;
    setCurrentRow(index);
    scrollToItem(item(index));
    return true;
}

void ListBox::onSelectionChanged() {
    if (quiet_)
        return;
    const int index = listIndex();
    if (index >= 0)
        emit itemSelected(index);
}

void ListBox::mousePressEvent(QMouseEvent* e) {
    // Selection by the mouse is the list's own business: one item per press, also the item that
    // is selected already, and no drag selection.
    if (e->button() != Qt::LeftButton)
        return;
    QListWidgetItem* it = itemAt(e->position().toPoint());
    if (!it)
        return;
    const int index = row(it);
    if (index == listIndex()) {
        emit itemSelected(index);
        return;
    }
    setCurrentRow(index);
}

void ListBox::focusInEvent(QFocusEvent* e) {
    // A click makes its own item current; from the keyboard, the first item in view is, so
    // that the list does not scroll.
    if (e->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && count() > 0) {
        QModelIndex first = indexAt(QPoint(1, 1));
        if (!first.isValid())
            first = model()->index(0, 0);
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    QListWidget::focusInEvent(e);
}

void ListBox::mouseMoveEvent(QMouseEvent*) {}

void ListBox::mouseReleaseEvent(QMouseEvent*) {}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
}

} // namespace tellurin

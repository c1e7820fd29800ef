// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list with one selectable item. ListIndex is the selected item, or -1. The selection handling
// (itemSelected) runs whenever an item becomes selected: a click, even on the item already
// selected, a key inside the list, or the program setting ListIndex to 0 or more. Clearing the
// selection (ListIndex -1) runs nothing.

#include <QListWidget>

namespace tellurin {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    [[nodiscard]] int listIndex() const;
    // Out-of-range indexes are refused (false).
    bool setListIndex(int index);

signals:
    void itemSelected(int index);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // With the focus, the list always shows where it is: without a current item the first one in
    // view becomes current (not selected, so no selection handling runs).
    void focusInEvent(QFocusEvent* e) override;

private:
    void onSelectionChanged();
    bool quiet_ = false;
};

} // namespace tellurin

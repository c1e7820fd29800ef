// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The year-by-year detail table shown in the main window.

#include <QString>

class QPoint;

class QMenu;

namespace tellurin {

class Morvaneform;

class DetailView {
public:
    explicit DetailView(Morvaneform& form);

    void ShowDetail();
    // The whole table as tab-separated lines, exactly the texts shown.
    [[nodiscard]] QString tableText() const;
    void copyTable() const;

private:
    void contextMenu(const QPoint& pos);
    void closing();
    Morvaneform& f_;
    QMenu* menu_ = nullptr; // the window owns it
};

} // namespace tellurin

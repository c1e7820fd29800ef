// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Watch List window's place in the program: Analysis > Watch List... (Ctrl+L, below the two
// analysis windows), Add Current Figures (Ctrl+Shift+A) from the main window, a list file
// dropped on the main window or named on the command line, and the question about unsaved
// changes before the program ends.

#include "menus/sheetcalculator.h"

#include <QObject>
#include <QPointer>

class QAction;
class QShortcut;

namespace tellurin {

class AnalysisMenu;
class Morvaneform;

namespace watchlist {
class WatchListWindow;
}

class WatchListMenu : public QObject {
    Q_OBJECT
public:
    WatchListMenu(Morvaneform& form, AnalysisMenu& analysis);

    QAction* watchListItem = nullptr;
    QShortcut* addFiguresShortcut = nullptr;

    void watchListItem_Click();
    void addFigures_Click();
    // Opens the window (or brings it forward) with the file's list, after the question about
    // the list it holds.
    void openList(const QString& path);
    // The open window; null while closed.
    [[nodiscard]] watchlist::WatchListWindow* window() const;
    // Whether the program may end: no unsaved changes, or the user saved or discarded them.
    bool mayEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    watchlist::WatchListWindow& ensureWindow();

    Morvaneform& f_;
    SheetCalculator calculator_;
    QPointer<watchlist::WatchListWindow> list_;
    // The user has let the list go for the end of the program.
    bool ending_ = false;
};

} // namespace tellurin

// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/watchlistmenu.h"

#include "mainwindow/morvaneform.h"
#include "menus/analysismenu.h"
#include "platform/windows.h"
#include "watchlist/watchlistwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace tellurin {

namespace {
constexpr int kGap = 8;
} // namespace

WatchListMenu::WatchListMenu(Morvaneform& form, AnalysisMenu& analysis)
    : QObject(&form), f_(form),
      calculator_(form.sheet(), form, [&analysis] { return analysis.marketPrice(); }) {
    watchListItem = analysis.analysismenu->addAction(QStringLiteral("Watch List..."));
    watchListItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // From every window of the program, as the analysis windows' keys.
    watchListItem->setShortcutContext(Qt::ApplicationShortcut);
    watchListItem->setAutoRepeat(false);
    connect(watchListItem, &QAction::triggered, this, &WatchListMenu::watchListItem_Click);
    // The list window has the same key for itself.
    addFiguresShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), &f_);
    addFiguresShortcut->setContext(Qt::WindowShortcut);
    addFiguresShortcut->setAutoRepeat(false);
    connect(addFiguresShortcut, &QShortcut::activated, this, &WatchListMenu::addFigures_Click);
    f_.setAcceptDrops(true);
    f_.installEventFilter(this);
}

watchlist::WatchListWindow* WatchListMenu::window() const {
    return list_;
}

watchlist::WatchListWindow& WatchListMenu::ensureWindow() {
    if (list_)
        return *list_;
    list_ = new watchlist::WatchListWindow(calculator_, f_.sheet().numbers(), &f_);
    // A closed window goes once control is back in the outermost loop; the next command opens a
    // new one at once.
    connect(list_, &watchlist::WatchListWindow::closed, this, [this] { list_ = nullptr; });
    // Below the main window, on the screen.
    const QRect main = f_.frameGeometry();
    QPoint at(main.left(), main.bottom() + 1 + kGap);
    if (const QScreen* screen = f_.screen() ? f_.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = list_->frameGeometry().size();
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - outer.width())));
        at.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - outer.height())));
    }
    list_->move(at);
    return *list_;
}

void WatchListMenu::watchListItem_Click() {
    watchlist::WatchListWindow& w = ensureWindow();
    bringToFront(w);
    w.Table->setFocus();
}

void WatchListMenu::addFigures_Click() {
    ensureWindow().addCurrentFigures();
}

void WatchListMenu::openList(const QString& path) {
    watchlist::WatchListWindow& w = ensureWindow();
    bringToFront(w);
    w.Table->setFocus();
    if (w.maySave())
        w.openFile(path);
}

bool WatchListMenu::mayEnd() {
    if (ending_ || !list_ || !list_->isModified())
        return true;
    bringToFront(*list_);
    ending_ = list_->maySave();
    return ending_;
}

bool WatchListMenu::eventFilter(QObject* watched, QEvent* e) {
    if (watched != &f_)
        return QObject::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::Close:
        // The main window's close ends the program; unsaved changes are asked about first.
        if (!mayEnd()) {
            e->ignore();
            return true;
        }
        break;
    case QEvent::DragEnter: {
        auto* d = static_cast<QDragEnterEvent*>(e);
        if (watchlist::droppedFile(d->mimeData())) {
            d->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        if (const std::optional<QString> file = watchlist::droppedFile(d->mimeData())) {
            d->acceptProposedAction();
            // Once the drop is over: the question and the window need the event loop.
            QTimer::singleShot(0, this, [this, path = *file] { openList(path); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace tellurin

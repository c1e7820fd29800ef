// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace tellurin {

namespace {
int nestedHandlings = 0;
// Waiting for the nested handlings to end.
std::vector<QPointer<QObject>>& waiting() {
    static std::vector<QPointer<QObject>> objects;
    return objects;
}
// A modal loop that is not a handling of ours (a dialog's) is polled rather than hooked.
constexpr int kModalPollMs = 100;

void deleteWhenOutermost(QObject& object, int delayMs) {
    QTimer::singleShot(delayMs, &object, [&object] {
        if (nestedHandlings > 0) {
            waiting().emplace_back(&object);
            return;
        }
        if (QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1) {
            deleteWhenOutermost(object, kModalPollMs);
            return;
        }
        // From the outermost loop's own dispatch the toolkit runs this deletion only once that
        // loop is idle again, never inside a loop nested later.
        object.deleteLater();
    });
}
} // namespace

void bringToFront(QWidget& window) {
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

void activateWhenExposed(QWidget& window, const std::function<void()>& afterwards) {
    QTimer::singleShot(0, &window, [w = &window, afterwards] {
        if (!w->isActiveWindow())
            w->activateWindow();
        if (afterwards)
            afterwards();
    });
}

bool FrameWatch::changed(const QWidget& window) {
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (frame == known_)
        return false;
    known_ = frame;
    return true;
}

NestedEvents::NestedEvents() {
    ++nestedHandlings;
}

NestedEvents::~NestedEvents() {
    if (--nestedHandlings > 0)
        return;
    std::vector<QPointer<QObject>> ready;
    ready.swap(waiting());
    for (const QPointer<QObject>& object : ready)
        if (object)
            deleteWhenOutermost(*object, 0);
}

void deleteAtOutermostLoop(QObject& object) {
    deleteWhenOutermost(object, 0);
}

QWidget* lastingWindow(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* top = window->window();
    while (top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

} // namespace tellurin

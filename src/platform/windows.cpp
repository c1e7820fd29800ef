// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows.h"

#include <QTimer>
#include <QWidget>

namespace tellurin {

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

} // namespace tellurin

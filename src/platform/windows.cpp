// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows.h"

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

} // namespace tellurin

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window as the user meets it: a top-level window of the program's, and the page inside.

#include "platform/helpviewer.h"

#include <QApplication>

namespace tellurin::testing {

// The one help window, or null before the first F1.
inline HelpViewer* helpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<HelpViewer*>(w))
            return viewer;
    }
    return nullptr;
}

inline HelpBrowser* page(const HelpViewer& viewer) {
    return viewer.findChild<HelpBrowser*>();
}

} // namespace tellurin::testing

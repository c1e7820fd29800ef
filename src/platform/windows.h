// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's own top-level windows share.

#include <QSize>
#include <functional>

class QWidget;

namespace tellurin {

// The property in which a window names the help file's section that F1 opens from it.
inline constexpr const char* kHelpSection = "helpSection";

// Shows the window in front and active, restored first when it was minimised.
void bringToFront(QWidget& window);

// Without a window manager nothing activates a new window: once it is exposed (on the next turn
// of the event loop after its showing) it is activated, then `afterwards` runs.
void activateWhenExposed(QWidget& window, const std::function<void()>& afterwards = {});

// The window manager's frame (outer size minus client size) a window was last fitted to. A window
// manager reports its frame well after the showing (hundreds of milliseconds under some) and may
// change it later; each time it is new, the window fits its outer size again.
class FrameWatch {
public:
    // Whether the window's frame differs from the one seen last; it is remembered.
    bool changed(const QWidget& window);

private:
    QSize known_{0, 0};
};

} // namespace tellurin

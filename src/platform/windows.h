// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's own top-level windows share.

#include <QSize>
#include <functional>

class QObject;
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

// Marks a handling of ours that lets pending events run (or runs a modal loop) for as long as it
// stands: a window closed meanwhile must not be deleted under the handling that is still running.
class NestedEvents {
public:
    NestedEvents();
    ~NestedEvents();
    NestedEvents(const NestedEvents&) = delete;
    NestedEvents& operator=(const NestedEvents&) = delete;
};

// Deletes the object once control is back in the outermost event loop, with no handling of ours
// and no modal loop running. A window that deleted itself inside a nested loop would free what
// the handling around it still uses (a message box it parents, say): the toolkit's own deferred
// deletion counts the levels of its loops, not the handlings that process events.
void deleteAtOutermostLoop(QObject& object);

// The window that lives until the program ends and that parents a modal box opened from the
// given window: its outermost parent.
QWidget* lastingWindow(QWidget* window);

} // namespace tellurin

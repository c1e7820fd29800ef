// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's own top-level windows share.

class QObject;
class QWidget;

namespace tellurin {

// Shows the window in front and active, restored first when it was minimised.
void bringToFront(QWidget& window);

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

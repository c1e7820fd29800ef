// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's own top-level windows share.

class QWidget;

namespace tellurin {

// Shows the window in front and active, restored first when it was minimised.
void bringToFront(QWidget& window);

} // namespace tellurin

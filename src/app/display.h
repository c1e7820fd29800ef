// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the toolkit will find a display to open. Without one its window-system plugin aborts
// the program (a core dump on many systems) before a line of ours could say why, so this is
// asked first.

#include <string>

namespace tellurin {

// The window system the toolkit will load: -platform on the command line, else
// QT_QPA_PLATFORM (its first choice), else the X11 plugin. Options after ':' are dropped.
std::string chosenPlatform(int argc, char* argv[]);

// False only when the X11 plugin is chosen and no X server answers on the display named by
// -display or DISPLAY. Other window systems are left to the toolkit.
bool displayAvailable(int argc, char* argv[]);

} // namespace tellurin

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the toolkit will find a display to open. Without one its window-system plugin aborts
// the program (a core dump on many systems) before a line of ours could say why, so this is
// asked first.

#include <string>

struct xcb_connection_t;

namespace tellurin {

// The window system the toolkit will load: -platform on the command line, else
// QT_QPA_PLATFORM (its first choice), else the X11 plugin. Options after ':' are dropped.
std::string chosenPlatform(int argc, char* argv[]);

// The answer to "is there a display?", holding the connection that asked. An X server started
// without -noreset (xvfb-run's) resets when its last client leaves; closing the probe's
// connection before the toolkit has opened its own would make the toolkit wait for that reset.
// So the connection stays open until release(), called once the toolkit has connected.
class DisplayProbe {
public:
    // False only when the X11 plugin is chosen and no X server answers on the display named by
    // -display or DISPLAY. Other window systems are left to the toolkit.
    DisplayProbe(int argc, char* argv[]);
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    [[nodiscard]] bool available() const { return available_; }
    // Closes the probe's connection (if any); later calls do nothing.
    void release();

private:
    xcb_connection_t* connection_ = nullptr;
    bool available_ = false;
};

} // namespace tellurin

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace tellurin {

namespace {
// The value of "-name value" or "--name value" on the command line, if given.
const char* option(int argc, char* argv[], const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        const char* a = argv[i];
        if (!a)
            continue;
        if (a[0] == '-' && a[1] == '-')
            ++a;
        if (std::strcmp(a + 1, name) == 0 && a[0] == '-')
            return argv[i + 1];
    }
    return nullptr;
}

const char* environment(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
} // namespace

std::string chosenPlatform(int argc, char* argv[]) {
    const char* given = option(argc, argv, "platform");
    if (!given)
        given = environment("QT_QPA_PLATFORM");
    if (!given)
        return "xcb";
    std::string name(given);
    // "xcb;offscreen" lists fall-backs; "xcb:option=value" carries options.
    name = name.substr(0, name.find(';'));
    return name.substr(0, name.find(':'));
}

DisplayProbe::DisplayProbe(int argc, char* argv[]) {
    const bool explicitChoice = option(argc, argv, "platform") || environment("QT_QPA_PLATFORM");
    available_ = true;
    if (chosenPlatform(argc, argv) != "xcb")
        return;
    // On a Wayland desktop the toolkit may choose its Wayland plugin by itself.
    if (!explicitChoice && environment("WAYLAND_DISPLAY"))
        return;
    const char* display = option(argc, argv, "display");
    if (!display)
        display = environment("DISPLAY");
    if (!display) {
        available_ = false;
        return;
    }
    connection_ = xcb_connect(display, nullptr);
    available_ = xcb_connection_has_error(connection_) == 0;
    if (!available_)
        release();
}

DisplayProbe::~DisplayProbe() {
    release();
}

void DisplayProbe::release() {
    // xcb_connect returns an error object (never null) that must be freed all the same.
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}

} // namespace tellurin

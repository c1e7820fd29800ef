// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display.h"

#include <QByteArray>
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

// The variable's value, empty when it is not set. (Qt's reading holds the lock its writing
// takes; getenv would not.)
std::string environment(const char* name) {
    return qgetenv(name).toStdString();
}
} // namespace

std::string chosenPlatform(int argc, char* argv[]) {
    const char* given = option(argc, argv, "platform");
    std::string name = given ? std::string(given) : environment("QT_QPA_PLATFORM");
    if (!given && name.empty())
        return "xcb";
    // "xcb;offscreen" lists fall-backs; "xcb:option=value" carries options.
    name = name.substr(0, name.find(';'));
    return name.substr(0, name.find(':'));
}

DisplayProbe::DisplayProbe(int argc, char* argv[]) {
    const bool explicitChoice =
        option(argc, argv, "platform") || !environment("QT_QPA_PLATFORM").empty();
    available_ = true;
    if (chosenPlatform(argc, argv) != "xcb")
        return;
    // On a Wayland desktop the toolkit may choose its Wayland plugin by itself.
    if (!explicitChoice && !environment("WAYLAND_DISPLAY").empty())
        return;
    const char* given = option(argc, argv, "display");
    const std::string display = given ? std::string(given) : environment("DISPLAY");
    if (!given && display.empty()) {
        available_ = false;
        return;
    }
    connection_ = xcb_connect(display.c_str(), nullptr);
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

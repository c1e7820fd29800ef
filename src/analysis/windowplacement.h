// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an analysis window goes on the screen, as plain geometry: beside the main window so that
// it covers neither the main window nor the other analysis window (right of the main window,
// then below it, then left of it, as the screen allows), never off the screen. Where nothing
// fits it covers as little of the grid and value box as it can, then as little of the rest.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace tellurin {

struct Surroundings {
    QRect screen;              // the screen's available area
    QRect main;                // the main window's frame
    QRect keepClear;           // the grid and the value box, in screen coordinates
    std::vector<QRect> others; // the frames of the other analysis windows shown
    int gap = 8;               // between windows
};

// The top-left corner of a frame of that size.
QPoint placeWindow(QSize frame, const Surroundings& around);

// What a frame at that corner covers of what it should leave free: of the grid and value box,
// and of the main window and the other windows together (pixels).
struct Cover {
    long long keepClear = 0;
    long long windows = 0;
};
Cover coverAt(QPoint at, QSize frame, const Surroundings& around);

} // namespace tellurin

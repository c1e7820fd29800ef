// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Positions and sizes are kept in twips, as the layout tables give them: 15 twips to one
// device-independent pixel (96 per inch). Scaling goes into the device-pixel ratio.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace tellurin::twips {

inline constexpr int kPerPixel = 15;

constexpr int toPixels(int twips) {
    return twips / kPerPixel;
}
constexpr int fromPixels(int pixels) {
    return pixels * kPerPixel;
}
inline double fromPixels(double pixels) {
    return pixels * kPerPixel;
}

inline QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

// A control's place in a layout table: left and top edge, width and height.
struct Box {
    int left;
    int top;
    int width;
    int height;
};

inline QRect rect(const Box& b) {
    return rect(b.left, b.top, b.width, b.height);
}

} // namespace tellurin::twips

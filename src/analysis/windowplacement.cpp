// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windowplacement.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace tellurin {

namespace {
long long area(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

// How far apart two rectangles stand, across and down.
int distance(const QRect& a, const QRect& b) {
    const int across = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const int down = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return across + down;
}

// The corner moved as little as it takes to bring the frame onto the screen; a frame larger than
// the screen keeps its top-left corner on it.
QPoint onScreen(QPoint at, QSize frame, const QRect& screen) {
    const int x = std::max(screen.left(), std::min(at.x(), screen.right() + 1 - frame.width()));
    const int y = std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - frame.height()));
    return {x, y};
}
} // namespace

Cover coverAt(QPoint at, QSize frame, const Surroundings& around) {
    const QRect r(at, frame);
    Cover c;
    c.keepClear = area(r, around.keepClear);
    c.windows = area(r, around.main);
    for (const QRect& o : around.others)
        c.windows += area(r, o);
    return c;
}

QPoint placeWindow(QSize frame, const Surroundings& around) {
    const QRect& m = around.main;
    const int g = around.gap;
    const int w = frame.width();
    const int h = frame.height();
    const int right = m.right() + 1 + g;
    const int below = m.bottom() + 1 + g;
    const int left = m.left() - g - w;

    // Rows to stand in beside the main window: level with its top, or under another window.
    std::vector<int> ys{m.top()};
    std::vector<int> xs{m.left()};
    for (const QRect& o : around.others) {
        ys.push_back(o.bottom() + 1 + g);
        xs.push_back(o.right() + 1 + g);
    }

    // In the order of preference: right of the main window, below it, left of it.
    std::vector<QPoint> tries;
    tries.reserve(2 * ys.size() + xs.size());
    for (int y : ys)
        tries.emplace_back(right, y);
    for (int x : xs)
        tries.emplace_back(x, below);
    for (int y : ys)
        tries.emplace_back(left, y);
    const std::size_t preferred = tries.size();
    // Where none of those is free: along the edges of the screen and of what is already there.
    const QRect& s = around.screen;
    const QRect& k = around.keepClear;
    std::vector<int> edgeXs{s.left(), s.right() + 1 - w, k.left() - g - w, k.right() + 1 + g, right,
                            left,     m.left()};
    std::vector<int> edgeYs{s.top(), s.bottom() + 1 - h, k.top() - g - h, k.bottom() + 1 + g, below,
                            m.top()};
    for (const QRect& o : around.others) {
        edgeXs.insert(edgeXs.end(), {o.left(), o.right() + 1 + g, o.left() - g - w});
        edgeYs.insert(edgeYs.end(), {o.top(), o.bottom() + 1 + g, o.top() - g - h});
    }
    tries.reserve(tries.size() + edgeYs.size() * edgeXs.size());
    for (int y : edgeYs)
        for (int x : edgeXs)
            tries.emplace_back(x, y);

    // The least cover; then the order of preference; then the nearest to the main window.
    using Cost = std::tuple<long long, long long, std::size_t, int>;
    QPoint best;
    std::optional<Cost> bestCost;
    for (std::size_t i = 0; i < tries.size(); ++i) {
        const QPoint at = onScreen(tries[i], frame, s);
        const Cover c = coverAt(at, frame, around);
        // A place beside the main window that the screen moved counts as any other.
        const std::size_t rank = i < preferred && at == tries[i] ? i : preferred;
        const Cost cost{c.keepClear, c.windows, rank, distance(QRect(at, frame), m)};
        if (!bestCost || cost < *bestCost) {
            bestCost = cost;
            best = at;
        }
    }
    return best;
}

} // namespace tellurin

# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the analysis windows open on small and large screens, with and without a window manager:
on the screen, showing the whole table, and covering as little of the grid and value box, then of
the other windows, as any place on the screen would (none at all where there is room beside the
main window). The Sensitivity Table opens first, Market Price after it. Each journey leaves a
screenshot (<journey>.screen.png in the artifacts) to look at."""

import os
import re
import subprocess
import sys
import time
import unittest

import journey
from journey import Journey
from session import wait_for
from test_analysis import WORKED_EXAMPLE

SIZES = ((1280, 1024), (1024, 768), (800, 600))


def _x(display, *args):
    return subprocess.run(list(args), env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
                          capture_output=True, text=True, timeout=10).stdout


def frame_of(display, window):
    """The window's frame on the screen: x, y, width, height (the client area without a window
    manager)."""
    info = _x(display, "xwininfo", "-id", str(window))
    x, y, w, h = (int(re.search(pattern + r":\s*(-?\d+)", info).group(1)) for pattern in
                  ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    out = _x(display, "xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    left, right, top, bottom = (int(v) for v in m.groups()) if m else (0, 0, 0, 0)
    return x - left, y - top, w + left + right, h + top + bottom


def overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w * h if w > 0 and h > 0 else 0


def union(a, b):
    x, y = min(a[0], b[0]), min(a[1], b[1])
    return x, y, max(a[0] + a[2], b[0] + b[2]) - x, max(a[1] + a[3], b[1] + b[3]) - y


def cover(rect, keep, windows):
    return overlap(rect, keep), sum(overlap(rect, w) for w in windows)


def least_cover(size, screen, keep, windows):
    """What the best place on the screen covers of the grid, then of the windows."""
    w, h = size
    best = None
    # Only positions where something starts or ends can be better than their neighbours.
    xs = {0, screen[0] - w}
    ys = {0, screen[1] - h}
    for r in [keep, *windows]:
        xs.update({r[0] - w, r[0], r[0] + r[2] - w, r[0] + r[2]})
        ys.update({r[1] - h, r[1], r[1] + r[3] - h, r[1] + r[3]})
    for x in range(0, screen[0] - w + 1):
        for y in sorted(v for v in ys if 0 <= v <= screen[1] - h):
            c = cover((x, y, w, h), keep, windows)
            best = c if best is None or c < best else best
    for y in range(0, screen[1] - h + 1):
        for x in sorted(v for v in xs if 0 <= v <= screen[0] - w):
            c = cover((x, y, w, h), keep, windows)
            best = c if best is None or c < best else best
    return best


class _Placement(Journey):
    window_manager = False

    @classmethod
    def setUpClass(cls):
        cls.wm = None
        if cls.window_manager:
            cls.wm = journey.start_openbox(journey.session(cls.screen).display)

    @classmethod
    def tearDownClass(cls):
        journey.stop_openbox(cls.wm)

    def frame(self, window):
        return frame_of(self.session.display, window)

    def settled_frame(self, window):
        """The frame once it has stopped moving (a window manager frames a window late)."""
        last = [None]

        def still():
            if self.window_manager and not re.search(
                    r"=\s*\d", _x(self.session.display, "xprop", "-id", str(window),
                                  "_NET_FRAME_EXTENTS")):
                return None
            now = self.frame(window)
            same = now == last[0]
            last[0] = now
            time.sleep(0.15)
            return now if same else None

        return wait_for(still, 10, message="the window's frame settles")

    def check_placement(self, what, frame, keep, windows):
        screen = self.screen
        self.assertTrue(frame[0] >= 0 and frame[1] >= 0 and frame[0] + frame[2] <= screen[0]
                        and frame[1] + frame[3] <= screen[1],
                        "%s %r is not wholly on the %dx%d screen" % ((what, frame) + screen))
        got = cover(frame, keep, windows)
        best = least_cover(frame[2:], screen, keep, windows)
        self.assertEqual(got, best, "%s at %r covers %r of the grid and of the windows %r; "
                         "the best place covers %r" % (what, frame, got, windows, best))
        return got

    def test_windows_open_beside_the_main_window(self):
        page = self.page
        main = self.settled_frame(page.x_window())
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box reads 33")
        keep = union(page.editing.grid_extents(),
                     tuple(page.editing.value_box.queryComponent().getExtents(0)))

        page.press("ctrl+t")
        page.wait_for(page.analysis.table_window, 5, "Ctrl+T opens the Sensitivity Table")
        page.wait_for(lambda: page.analysis.table_size() == (9, 9), 5, "a 9 x 9 table")
        table = self.settled_frame(self.app.x_window("Sensitivity Table"))
        table_cover = self.check_placement("the Sensitivity Table", table, keep, [main])

        page.press("ctrl+p")
        page.wait_for(page.analysis.market_window, 5, "Ctrl+P opens the Market Price window")
        market = self.settled_frame(self.app.x_window("Market Price"))
        market_cover = self.check_placement("the Market Price window", market, keep,
                                            [main, table])
        # Every cell of the table in view, the last column too.
        extents = page.analysis.table_extents()
        for row, column in ((0, 0), (0, 8), (8, 0), (8, 8), (4, 8)):
            cell = page.analysis.cell_extents(row, column)
            self.assertTrue(cell[0] >= extents[0] and cell[1] >= extents[1]
                            and cell[0] + cell[2] <= extents[0] + extents[2]
                            and cell[1] + cell[3] <= extents[1] + extents[3],
                            "cell %d, %d at %r lies outside the table %r"
                            % (row, column, cell, extents))
        shot = os.path.join(self.session.artifacts, "%s.%s.screen.png"
                            % (type(self).__module__, type(self).__name__))
        self.session.screenshot(shot)
        sys.stderr.write("\n%s: main %r, table %r (covers %r), market %r (covers %r); %s\n"
                         % (type(self).__name__, main, table, table_cover, market, market_cover,
                            shot))
        if self.screen[0] >= 1280:
            # Room for both beside the main window: nothing of the grid is covered.
            self.assertEqual(table_cover[0], 0)
            self.assertEqual(market_cover[0], 0)


for _w, _h in SIZES:
    _name = "At%dx%d" % (_w, _h)
    globals()[_name] = type(_name, (_Placement,), {"screen": (_w, _h)})
    _wm = type(_name + "UnderOpenbox", (_Placement,), {"screen": (_w, _h),
                                                       "window_manager": True})
    globals()[_name + "UnderOpenbox"] = journey.needs_openbox(_wm)
del _w, _h, _name, _wm


def load_tests(loader, tests, pattern):
    # The sized journeys only, not the base they share.
    suite = unittest.TestSuite()
    for name, value in sorted(globals().items()):
        if isinstance(value, type) and issubclass(value, _Placement) and value is not _Placement:
            suite.addTests(loader.loadTestsFromTestCase(value))
    return suite

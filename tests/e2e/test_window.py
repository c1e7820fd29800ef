# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window's frame: closing and resizing."""

import os
import subprocess

from journey import Journey
from session import SCREEN_H, SCREEN_W

EDITOR_YELLOW = (255, 255, 128)


def _magick(*args):
    return subprocess.run(
        ["convert", *args], capture_output=True, text=True, timeout=30, check=True
    ).stdout


def colours(path):
    """Every colour in an image as an (r, g, b) tuple."""
    found = set()
    for line in _magick(path, "-depth", "8", "-format", "%c", "histogram:info:-").splitlines():
        start, end = line.find("("), line.find(")")
        if 0 <= start < end:
            found.add(tuple(int(float(v)) for v in line[start + 1 : end].split(",")[:3]))
    return found


def pixel(path, x, y):
    line = _magick(path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-").splitlines()[-1]
    values = line[line.index("(") + 1 : line.index(")")].split(",")[:3]
    return tuple(int(float(v)) for v in values)


class WindowJourney(Journey):
    def test_close_request_ends_the_program_at_once(self):
        self.app.request_close(self.page.x_window())
        status = self.app.wait_exit(5)
        self.assertIsNotNone(status, "program still running 5 s after the close request")
        self.assertEqual(status, 0)

    def test_whole_screen_window_keeps_the_editor_hidden(self):
        page = self.page
        window = page.x_window()
        self.session.xdotool("windowmove", "--sync", window, 0, 0)
        self.session.xdotool("windowsize", window, SCREEN_W, SCREEN_H)
        page.wait_for(
            lambda: page.window_extents() == (0, 0, SCREEN_W, SCREEN_H),
            5,
            "window at 0,0 sized %dx%d" % (SCREEN_W, SCREEN_H),
        )
        shot = os.path.join(self.session.artifacts, self.journey_name + ".screen.png")
        # The screen's root is black: once the far corner is not, the window has drawn itself
        # at its new size.
        page.wait_for(
            lambda: pixel(self.session.screenshot(shot), SCREEN_W - 4, SCREEN_H - 4) != (0, 0, 0),
            10,
            "window drawn to the screen's corner",
        )
        self.assertEqual(page.focused_name(), "Figure")
        self.assertFalse(EDITOR_YELLOW in colours(shot), "the editor's light yellow is on screen: " + shot)

# SPDX-License-Identifier: GPL-3.0-or-later
"""Outer sizes with and without a window manager: the main window is 8550 x 6900 twips
(570 x 460 pixels) and the conversions dialog 4545 x 2115 (303 x 141) from frame edge to frame
edge; without a window manager there is no frame and the client area has that size."""

import re
import subprocess
import unittest

import journey
from journey import Journey
from test_activation import ready_on_row_3, type_five_into_row_3
from session import wait_for

MAIN = (570, 460)
DIALOG = (303, 141)


def _x(display, *args):
    return subprocess.run(list(args), env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
                          capture_output=True, text=True, timeout=10).stdout


def frame_extents(display, window):
    out = _x(display, "xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    return tuple(int(v) for v in m.groups()) if m else None


def client_size(display, window):
    out = _x(display, "xwininfo", "-id", str(window))
    w = re.search(r"Width:\s*(\d+)", out)
    h = re.search(r"Height:\s*(\d+)", out)
    return int(w.group(1)), int(h.group(1))


class _Sizes(Journey):
    def outer_size(self, window):
        display = self.session.display
        extents = frame_extents(display, window) or (0, 0, 0, 0)
        w, h = client_size(display, window)
        left, right, top, bottom = extents
        return w + left + right, h + top + bottom

    def wait_outer(self, window, expected, what):
        try:
            wait_for(lambda: self.outer_size(window) == expected, 5)
        except TimeoutError:
            self.fail("%s: outer size %r, not %r" % (what, self.outer_size(window), expected))

    def check_both(self):
        page = self.page
        self.wait_outer(page.x_window(), MAIN, "main window")
        page.press("ctrl+e")
        dialog = self.app.x_window("Conversions")
        self.wait_outer(dialog, DIALOG, "dialog")
        page.press("alt+c")


class WithoutWindowManager(_Sizes):
    def test_client_area_is_the_layouts_size(self):
        self.assertIsNone(frame_extents(self.session.display, self.page.x_window()))
        self.check_both()


@journey.needs_openbox
class UnderOpenbox(_Sizes):
    @classmethod
    def setUpClass(cls):
        cls.wm = journey.start_openbox(journey.session().display)

    @classmethod
    def tearDownClass(cls):
        journey.stop_openbox(cls.wm)

    def test_outer_size_includes_the_frame(self):
        page = self.page
        wait_for(lambda: frame_extents(self.session.display, page.x_window()), 5,
                 message="the window manager reports its frame")
        self.check_both()

    def test_coming_back_leaves_the_editor_as_it_was(self):
        # After 2, Enter, Enter the editor holds "2", wholly selected, on row 3: the next digit
        # replaces it, however the user left the window and came back.
        page = self.page
        wait_for(lambda: frame_extents(self.session.display, page.x_window()), 5,
                 message="the window manager reports its frame")
        ready_on_row_3(page)
        main = page.x_window()
        page.press("F1")
        self.app.x_window("Tellurin Help")
        page.wait_for(lambda: not page.window_active(), 5, "the help window takes the focus")
        # Through the window manager, as a click on the window or a task bar would.
        self.session.xdotool("windowactivate", "--sync", main)
        type_five_into_row_3(self)
        # A row move selects the editor's text again; a message box comes and goes.
        page.press("Up")
        page.menus.open("&Help")
        page.menus.choose("&TechInfo")
        page.wait_for(lambda: page.menus.message_box() is not None, 5, "the TechInfo box opens")
        page.press("Return")
        page.wait_for(lambda: page.menus.message_box() is None, 5, "the TechInfo box closes")
        page.wait_until_ready()
        page.press("7")
        page.wait_for(lambda: page.editing.cell(2) != "", 5, "row 2 gets the digit")
        self.assertEqual(page.editing.cells(), ["2", "7", "5", "", "4"])

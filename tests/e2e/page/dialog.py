# SPDX-License-Identifier: GPL-3.0-or-later
"""The conversions dialog: a kind label over the figure box, the price box, OK and Close.

Each box is named by the label above it."""

import pyatspi

from page.core import Control, Tree, focused_below, look_up, text_of

TITLE = "Conversions"


class Conversions:
    def __init__(self, core):
        self.core = core

    def window(self):
        """The shown dialog, or None."""
        return self.core.top_level(pyatspi.ROLE_DIALOG, TITLE)

    def _open_window(self):
        win = self.window()
        if win is None:
            raise AssertionError("the %r dialog is not open" % TITLE)
        return win

    def labels(self):
        """The texts of the dialog's labels; none while it is closed."""
        win = self.window()
        if win is None:
            return []
        return [text_of(o) for role, _, _, o in Tree(win).entries if role == pyatspi.ROLE_LABEL]

    def box_text(self, name):
        return text_of(look_up(self._open_window(), Control(pyatspi.ROLE_TEXT, name=name)))

    def push(self, name):
        """Click one of the dialog's buttons."""
        button = look_up(self._open_window(), Control(pyatspi.ROLE_PUSH_BUTTON, name=name))
        self.core.click(button)

    def focused_name(self):
        """Name of the dialog's focused control; None while it is closed or has no focus."""
        win = self.window()
        hit = focused_below(win) if win is not None else None
        return hit.name if hit is not None else None

    def wait_focus(self, name, message):
        self.core.wait_for(lambda: self.focused_name() == name, 5, message)

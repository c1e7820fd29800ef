# SPDX-License-Identifier: GPL-3.0-or-later
"""The toolbar's picture buttons and the tooltip line under them."""

import pyatspi

from page.core import Control, Panel, extents, text_of


class Toolbar(Panel):
    controls = {
        "_buttons": {
            name: Control(pyatspi.ROLE_PUSH_BUTTON, name=name)
            for name in ("Clear", "Detail", "Close", "Up +1", "Down -1", "Help")
        },
        "_tip": Control(pyatspi.ROLE_LABEL, description="Tooltip"),
    }

    def button_extents(self, name):
        return extents(self._buttons[name])

    def push(self, name):
        """Press a button with the mouse."""
        self.core.click(self._buttons[name])

    def rest_on(self, name):
        """The pointer onto a button, left there."""
        self.core.rest_on(self._buttons[name])

    def tooltip(self):
        return text_of(self._tip)

    def tooltip_left(self):
        return extents(self._tip)[0]

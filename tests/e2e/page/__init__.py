# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window as the journeys see it: read through AT-SPI, driven through the X server.

One verb module a panel; the main window's controls are looked up once, strictly, when the page
is made. Reads go to the live objects each time; nothing read is cached on this side.
"""

from page.analysis import Analysis
from page.chart import Chart
from page.core import Core, Missing, Tree, settle
from page.detail import Detail
from page.dialog import Conversions
from page.editing import EDITOR, Editing
from page.menus import Menus
from page.toolbar import Toolbar
from page.yields import YieldList

_PANELS = {
    "editing": Editing,
    "yields": YieldList,
    "chart": Chart,
    "toolbar": Toolbar,
    "detail": Detail,
    "menus": Menus,
}


class TellurinPage(Core):
    """The main window of one running program, one attribute a panel."""

    def __init__(self, session, app, start_timeout=20.0):
        super().__init__(session, app, start_timeout)
        settle(self._make_panels, start_timeout, self._alive)
        self.dialog = Conversions(self)
        self.analysis = Analysis(self)

    def _make_panels(self):
        tree = Tree(self.window)
        for attribute, panel in _PANELS.items():
            setattr(self, attribute, panel(self, tree.one))

    def control_faults(self):
        """What a fresh strict look-up of the main window's controls finds wrong, one line each."""
        tree = Tree(self.window)
        faults = []
        for panel in _PANELS.values():
            for control in panel.every_control():
                try:
                    tree.one(control)
                except Missing as missing:
                    faults.append(missing.message)
                except AssertionError as broken:
                    faults.append(str(broken).split("\n", 1)[0])
        return faults

    def wait_until_ready(self, timeout=10.0):
        """The window active with the editor focused: keys then reach the editor."""
        self.wait_for(self.window_active, timeout, "main window active")
        self.wait_for(lambda: self.focused_name() == EDITOR.name, timeout, "editor focused")

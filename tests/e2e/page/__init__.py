"""The main window as the journeys see it: read through AT-SPI, driven through the X server.

One verb module a panel; the main window's controls are looked up once, strictly, when the page
is made. Reads go to the live objects each time; nothing read is cached on this side.
"""

from page import chart, detail, editing, menus, toolbar, yields
from page.core import Core, Missing, Tree, settle
from page.dialog import Conversions

_PANELS = (
    ("editing", editing.Editing, editing.CONTROLS),
    ("yields", yields.YieldList, yields.CONTROLS),
    ("chart", chart.Chart, chart.CONTROLS),
    ("toolbar", toolbar.Toolbar, toolbar.CONTROLS),
    ("detail", detail.Detail, detail.CONTROLS),
    ("menus", menus.Menus, menus.CONTROLS),
)


class TellurinPage(Core):
    """The main window of one running program, one attribute a panel."""

    def __init__(self, session, app, start_timeout=20.0):
        super().__init__(session, app, start_timeout)
        settle(self._make_panels, start_timeout, self._alive)
        self.dialog = Conversions(self)

    def _make_panels(self):
        tree = Tree(self.window)
        for attribute, panel, controls in _PANELS:
            found = {control: tree.one(control) for control in controls}
            setattr(self, attribute, panel(self, found))

    def control_faults(self):
        """What a fresh strict look-up of the main window's controls finds wrong, one line each."""
        tree = Tree(self.window)
        faults = []
        for _, _, controls in _PANELS:
            for control in controls:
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
        self.wait_for(lambda: self.focused_name() == editing.EDITOR.name, timeout,
                      "editor focused")

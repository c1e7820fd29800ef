"""What assistive technology sees: the detail table's menu, where the focus is, the help window."""

import time

import pyatspi

from journey import Journey
from tellurin_page import children, has_state, is_shown

WORKED_EXAMPLE = ("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")


class AccessibilityJourney(Journey):
    def test_detail_table_menu_is_exposed(self):
        # A popup menu is no child of the application in the tree: a screen reader meets it by
        # the focus events of its items, and so does this journey.
        from gi.repository import Atspi, GLib

        focused = []

        def on_focus(event):
            if event.detail1:
                focused.append(event.source)

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        self.addCleanup(listener.deregister, "object:state-changed:focused")

        def copy_item():
            while GLib.MainContext.default().iteration(False):
                pass
            for obj in focused:
                try:
                    if obj.get_role() == Atspi.Role.MENU_ITEM and obj.get_name() == "Copy":
                        return obj
                except GLib.Error:
                    continue
            return None

        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.value_text() == "33", 5, "the value box reads 33")
        page.push("Detail")
        page.wait_for(page.detail_shown, 5, "the detail table shows")
        detail = page.detail
        dx, dy, dw, dh = detail.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        page.click_at(dx + 30, dy + 30, 3)
        time.sleep(0.3)
        page.press("Down")
        item = page.wait_for(copy_item, 5, "the menu's Copy item takes the focus")
        menu = item.get_parent()
        self.assertEqual(menu.get_role(), Atspi.Role.POPUP_MENU)
        self.assertEqual(menu.get_name(), "Detail")
        page.press("Escape")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")

    def test_only_the_focused_control_is_focused(self):
        page = self.page
        page.press("2")
        page.click_cell(3)
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")
        time.sleep(0.2)
        for row in range(1, 6):
            self.assertFalse(has_state(page.cell_object(row), pyatspi.STATE_FOCUSED),
                             "row %d reports the focus" % row)

    def test_help_window_is_a_window(self):
        page = self.page
        page.press("F1")
        win = page.wait_for(
            lambda: next((w for w in children(page.accessible_app)
                          if w.name and "Help" in w.name and is_shown(w)), None),
            5, "the help window is listed")
        self.assertIn(win.getRole(), (pyatspi.ROLE_WINDOW, pyatspi.ROLE_FRAME))

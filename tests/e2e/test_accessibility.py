# SPDX-License-Identifier: GPL-3.0-or-later
"""What assistive technology sees: the detail table's menu, where the focus is, the help window."""

import time

from journey import Journey

WORKED_EXAMPLE = ("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")


class AccessibilityJourney(Journey):
    def test_detail_table_menu_is_exposed(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "the value box reads 33")
        page.toolbar.push("Detail")
        page.wait_for(page.detail.shown, 5, "the detail table shows")
        self.assertEqual(page.detail.open_menu(), [("popup menu", "Detail"), ("menu item", "Copy")])
        page.press("Escape")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")

    def test_only_the_focused_control_is_focused(self):
        page = self.page
        page.press("2")
        page.editing.click_cell(3)
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")
        time.sleep(0.2)
        for row in range(1, 6):
            self.assertFalse(page.editing.cell_focused(row), "row %d reports the focus" % row)

    def test_hidden_detail_table_shows_no_cells(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "the value box reads 33")
        self.assertEqual(page.detail.cells_showing(), 0, "cells of the hidden table")
        page.toolbar.push("Detail")
        page.wait_for(page.detail.shown, 5, "the detail table shows")
        self.assertGreater(page.detail.cells_showing(), 0, "cells of the table on screen")
        # A new figure hides the table again.
        page.press("3")
        page.wait_for(lambda: not page.detail.shown(), 5, "the detail table hides")
        self.assertEqual(page.detail.cells_showing(), 0, "cells of the table hidden again")

    def test_help_window_is_a_window(self):
        page = self.page
        title = page.menus.help_title()
        page.press("F1")
        # A frame, as the main window: the look-up fails on any other role.
        page.wait_for(lambda: page.menus.help_window(title), 5, "the help window is listed")

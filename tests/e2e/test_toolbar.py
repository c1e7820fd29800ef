# SPDX-License-Identifier: GPL-3.0-or-later
"""The toolbar through the X server: Clear, Up and Down, Close, the tooltip and Detail."""

from journey import Journey

WORKED_EXAMPLE = ("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")
# The year-by-year table of that example, as the detail grid shows it.
WORKED_TABLE = [
    ["Year", "Earnings", "Dividends", "End Value", "Present value"],
    ["1", "2.20", "1.10", "", "1.02"],
    ["2", "2.42", "1.21", "", "1.04"],
    ["3", "2.66", "1.33", "", "1.06"],
    ["4", "2.93", "1.46", "", "1.08"],
    ["5", "3.22", "1.61", "40.25", "28.49"],
    ["", "", "", "Valuation", "32.69"],
]
EXIT_PROMPT = "Are you sure you want to exit the system?"


class ToolbarJourney(Journey):
    def test_clear_empties_every_figure(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box reads 33")

        page.toolbar.push("Clear")
        page.wait_for(lambda: page.editing.cells() == [""] * 5, 5, "all five figures empty")
        page.wait_for(lambda: page.editing.value_text() == "", 5, "value box empty")
        self.assertEqual(page.yields.selection(), [])
        self.assertEqual(page.focused_name(), "Figure")
        # The editor kept the focus and the earnings row is current again.
        page.type_keys("3")
        page.wait_for(lambda: page.editing.cell(1) == "3", 5, "typing goes into row 1 again")

    def test_up_and_down_step_the_current_row(self):
        page = self.page
        page.editing.click_cell(4)
        page.toolbar.push("Up +1")
        page.wait_for(lambda: page.editing.cell(4) == "1", 5, "term 1 after Up +1")
        page.toolbar.push("Up +1")
        page.wait_for(lambda: page.editing.cell(4) == "2", 5, "term 2 after a second Up +1")
        page.toolbar.push("Down -1")
        page.wait_for(lambda: page.editing.cell(4) == "1", 5, "term 1 after Down -1")
        page.toolbar.push("Down -1")
        page.wait_for(lambda: page.editing.cell(4) == "0", 5, "term 0 after a second Down -1")
        # The term stops at zero.
        page.toolbar.push("Down -1")
        page.toolbar.push("Up +1")
        page.wait_for(lambda: page.editing.cell(4) == "1", 5, "term 1: Down -1 left 0 alone")
        self.assertEqual(page.editing.cells(), ["", "", "", "1", "4"])
        self.assertEqual(page.editing.value_text(), "Annual Earnings missing")

        # Earnings may go below zero.
        page.editing.click_cell(1)
        page.toolbar.push("Down -1")
        page.wait_for(lambda: page.editing.cell(1) == "-1", 5, "earnings -1 after Down -1")
        self.assertEqual(page.focused_name(), "Figure")

    def test_close_asks_and_only_yes_ends(self):
        page = self.page
        page.type_keys("2")
        page.wait_for(lambda: page.editing.cell(1) == "2", 5, "row 1 reads 2")

        page.toolbar.push("Close")
        page.wait_for(lambda: page.menus.message_box() == ("Exit", EXIT_PROMPT), 5,
                      "the Exit question")
        page.menus.answer("Exit", "No")
        page.wait_for(lambda: page.menus.message_box() is None, 5, "the Exit box closed")
        self.assertTrue(self.app.running())
        page.wait_for(page.window_active, 5, "main window active again")
        self.assertEqual(page.editing.cells(), ["2", "", "", "", "4"])
        self.assertEqual(page.editing.value_text(), "Term missing")

        page.toolbar.push("Close")
        page.wait_for(lambda: page.menus.message_box() == ("Exit", EXIT_PROMPT), 5,
                      "the Exit question")
        page.menus.answer("Exit", "Yes")
        status = self.app.wait_exit(5)
        self.assertIsNotNone(status, "program still running 5 s after answering Yes")
        self.assertEqual(status, 0)

    def test_tooltip_names_the_button_under_the_pointer(self):
        page = self.page
        bar = page.toolbar
        self.assertEqual(bar.tooltip(), "")

        bar.rest_on("Up +1")
        page.wait_for(lambda: bar.tooltip() == "Up +1", 5, "tooltip 'Up +1'")
        self.assertEqual(bar.tooltip_left(), bar.button_extents("Up +1")[0])

        bar.rest_on("Help")
        page.wait_for(lambda: bar.tooltip() == "Help", 5, "tooltip 'Help'")
        # Flush with the button that stands at the grid's right edge.
        self.assertEqual(bar.tooltip_left(), bar.button_extents("Help")[0])

        # Onto the background, just below the Help button's tooltip row and clear of the grid.
        x, y, w, h = bar.button_extents("Help")
        gx, gy, gw, gh = page.editing.grid_extents()
        page.rest_at(gx + gw + 5, y + h // 2)
        page.wait_for(lambda: bar.tooltip() == "", 5, "tooltip empty over the background")

    def test_detail_shows_the_year_by_year_table_and_hides_it(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box reads 33")
        self.assertFalse(page.detail.shown())

        page.toolbar.push("Detail")
        page.wait_for(page.detail.shown, 5, "detail table shown")
        self.assertEqual(page.detail.table(), WORKED_TABLE)
        self.assertEqual(page.editing.value_text(), "33")

        page.toolbar.push("Detail")
        page.wait_for(lambda: not page.detail.shown(), 5, "detail table hidden again")
        page.toolbar.push("Detail")
        page.wait_for(page.detail.shown, 5, "detail table shown again")

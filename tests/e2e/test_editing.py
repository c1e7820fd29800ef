# SPDX-License-Identifier: GPL-3.0-or-later
"""Typing figures into the parameter grid through the editor."""

import time

from journey import Journey

WORKED_EXAMPLE = ("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")


class EditingJourney(Journey):
    def test_digit_on_earnings_row_asks_for_the_term(self):
        page = self.page
        page.type_keys("2")
        page.wait_for(lambda: page.editing.value_text() == "Term missing", 5,
                      "value box reads 'Term missing'")
        self.assertEqual(page.editing.cells(), ["2", "", "", "", "4"])

    def test_first_worked_example_with_enter_between_figures(self):
        page = self.page
        page.press("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")
        page.wait_for(lambda: page.editing.cell(5) == "8" and page.editing.value_text() == "33", 5,
                      "row 5 is 8 and the value box reads 33")
        self.assertEqual(page.editing.cells(), ["2", "1", "10", "5", "8"])
        self.assertEqual(page.focused_name(), "Figure")

    def test_second_point_is_an_invalid_entry(self):
        page = self.page
        page.type_keys("1.2")
        page.wait_for(lambda: page.editing.cell(1) == "1.2", 5, "row 1 reads 1.2")
        page.type_keys(".")
        page.wait_for(lambda: page.menus.message_box() is not None, 5, "a message box opens")
        self.assertEqual(page.menus.message_box(), ("Tellurin", "Invalid entry"))
        self.assertEqual(page.editing.cell(1), "1.2")
        page.press("Return")
        page.wait_for(lambda: page.menus.message_box() is None, 5, "the message box closes")
        page.wait_until_ready()
        self.assertEqual(page.editing.cell(1), "1.2")
        # Backspace takes the second point away; the text is a number again and is written.
        page.press("BackSpace", "3")
        page.wait_for(lambda: page.editing.cell(1) == "1.23", 5, "row 1 reads 1.23")
        self.assertIsNone(page.menus.message_box())

    def test_held_digit_repeats_and_recalculates(self):
        page = self.page
        # Figures for a value that changes with every repeated digit of the earnings.
        page.press("Down", "1", "Return", "0", "Return", "1", "Return", "Down")
        page.wait_for(lambda: page.editing.cells() == ["", "1", "0", "1", "4"], 5, "figures typed")
        self.session.xdotool("keydown", "1")
        try:
            page.wait_for(lambda: len(page.editing.cell(1)) >= 4, 10, "the held digit repeats")
        finally:
            self.session.xdotool("keyup", "1")
        page.wait_for(lambda: page.editing.value_text() not in ("", "Annual Earnings missing"), 5,
                      "the value follows the held key")
        held = page.editing.cell(1)
        self.assertTrue(set(held) == {"1"}, held)
        # The value is the one of the figures as they stand once the key is up.
        e = float(page.editing.cell(1))
        expected = e * 1.0 / 0.04 / 1.04 + 1.0 / 1.04
        page.wait_for(
            lambda: page.editing.value_text().replace(",", "") == "%d" % round(expected), 5,
            "value box shows %d" % round(expected))

    def test_enter_on_a_menu_item_is_not_released_into_the_editor(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "the value box reads 33")
        page.toolbar.push("Detail")
        page.wait_for(page.detail.shown, 5, "the detail table shows")
        # Enter on Copy: the menu takes the press and closes; the release reaches the editor,
        # which never had the press, so no key-up recalculates (and hides the table).
        page.detail.open_menu()
        page.press("Return")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")
        time.sleep(0.5)
        self.assertTrue(page.detail.shown(), "the detail table was hidden by the release")
        # A key the editor had both ends of still recalculates on release, as before.
        page.press("Shift_L")
        page.wait_for(lambda: not page.detail.shown(), 5, "the release of Shift recalculates")
        self.assertEqual(page.editing.value_text(), "33")

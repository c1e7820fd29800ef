# SPDX-License-Identifier: GPL-3.0-or-later
"""Coming back to the window leaves the editor as the user left it: its text, caret and selection.

After 2, Enter, Enter the editor still holds "2", wholly selected, on row 3: the next digit
replaces it. Each way of leaving the window and coming back must keep that.
"""

import time

from journey import Journey


def ready_on_row_3(page):
    page.press("2", "Return", "Return")
    page.wait_for(lambda: page.editing.cell(1) == "2", 5, "row 1 reads 2")
    time.sleep(0.2)


def type_five_into_row_3(test):
    """Back in the window: 5 replaces the selected "2" on row 3."""
    page = test.page
    page.wait_until_ready()
    page.press("5")
    page.wait_for(lambda: page.editing.cell(3) != "", 5, "row 3 gets the digit")
    test.assertEqual(page.editing.cells(), ["2", "", "5", "", "4"])


class ActivationJourney(Journey):
    def test_after_the_menu_bar_and_a_message_box(self):
        page = self.page
        ready_on_row_3(page)
        page.menus.open("&Help")
        page.menus.choose("&TechInfo")
        page.wait_for(lambda: page.menus.message_box() is not None, 5, "the TechInfo box opens")
        page.press("Return")
        page.wait_for(lambda: page.menus.message_box() is None, 5, "the TechInfo box closes")
        type_five_into_row_3(self)

    def test_after_another_window_had_the_focus(self):
        page = self.page
        ready_on_row_3(page)
        main = page.x_window()
        page.press("F1")
        self.app.x_window("Tellurin Help")
        page.wait_for(lambda: not page.window_active(), 5, "the help window takes the focus")
        # The user comes back to the main window (no window manager: the focus is set directly).
        self.session.xdotool("windowfocus", "--sync", main)
        type_five_into_row_3(self)
        # And once more, after a row move.
        page.press("Down")
        time.sleep(0.2)
        page.press("F1")
        page.wait_for(lambda: not page.window_active(), 5, "the help window has the focus again")
        self.session.xdotool("windowfocus", "--sync", main)
        page.wait_until_ready()
        page.press("7")
        page.wait_for(lambda: page.editing.cell(4) == "7", 5, "row 4 gets the 7 alone")
        self.assertEqual(page.editing.cells(), ["2", "", "5", "7", "4"])

# SPDX-License-Identifier: GPL-3.0-or-later
"""The menus through the X server: Convert and its dialog, the Ctrl shortcuts, TechInfo and help."""

import time

from journey import Journey

# E 2  D 1  G 10  T 5  Y 8: the first worked example; its value is 33.
WORKED_EXAMPLE = ("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")
TECHINFO = ("TechInfo", "Application: Tellurin v4.1 (19-Apr-97)")


class MenuJourney(Journey):
    def open_dialog_through_the_menu(self):
        page = self.page
        page.menus.open("&Convert")
        # The menu opens on its first enabled item.
        page.press("Return")
        page.wait_for(page.dialog.window, 5, "the Conversions dialog opens")

    def test_convert_menu_item_converts_a_pe_ratio(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box reads 33")
        page.editing.click_cell(1)
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "editor focused on row 1")

        self.open_dialog_through_the_menu()
        page.wait_for(lambda: "P/E Ratio" in page.dialog.labels(), 5, "the kind is shown")
        self.assertIn("Stock Price", page.dialog.labels())
        page.dialog.wait_focus("P/E Ratio", "the ratio box has the focus")
        # The ratio, Enter (past the price box to OK), round to the price box, the price, Enter.
        page.type_keys("8")
        page.press("Return")
        page.dialog.wait_focus("OK", "Enter in the ratio box leads to OK")
        page.press("Tab", "Tab")
        page.dialog.wait_focus("Stock Price", "round to the price box")
        page.type_keys("24")
        page.press("Return")
        page.dialog.wait_focus("P/E Ratio", "Enter in the price box leads to the ratio box")
        self.assertEqual(page.dialog.box_text("P/E Ratio"), "8")
        self.assertEqual(page.dialog.box_text("Stock Price"), "24")

        page.dialog.push("OK")
        page.wait_for(lambda: page.dialog.window() is None, 5, "the dialog closes")
        # 24 / 8 = 3.00; E 3 with the rest of the example is worth 46.39.
        page.wait_for(lambda: page.editing.cell(1) == "3.00", 5, "row 1 reads 3.00")
        page.wait_for(lambda: page.editing.value_text() == "46", 5, "value box reads 46")
        self.assertEqual(page.editing.cells(), ["3.00", "1", "10", "5", "8"])
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")
        # The next digit replaces the converted figure.
        page.type_keys("2")
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box back at 33")
        self.assertEqual(page.editing.cell(1), "2")

    def test_ctrl_e_with_the_editor_focused_opens_the_dialog(self):
        page = self.page
        page.type_keys("7")
        page.wait_for(lambda: page.editing.cell(1) == "7", 5, "row 1 reads 7")
        self.assertEqual(page.focused_name(), "Figure")

        page.press("ctrl+e")
        page.wait_for(page.dialog.window, 5, "Ctrl+E opens the Conversions dialog")
        page.wait_for(lambda: "P/E Ratio" in page.dialog.labels(), 5, "the kind is shown")
        # Esc leaves it open; Alt+C is its Close button.
        page.press("Escape")
        time.sleep(0.3)
        self.assertIsNotNone(page.dialog.window())
        page.press("alt+c")
        page.wait_for(lambda: page.dialog.window() is None, 5, "Close shuts the dialog")
        self.assertEqual(page.editing.cells(), ["7", "", "", "", "4"])
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")

        # Ctrl+D belongs to the dividends row: on the earnings row it does nothing.
        page.press("ctrl+d")
        time.sleep(0.5)
        self.assertIsNone(page.dialog.window())
        self.assertEqual(page.editing.cells(), ["7", "", "", "", "4"])
        page.press("Return")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "editor on row 2")
        page.press("ctrl+d")
        page.wait_for(lambda: "Dividend Yield" in page.dialog.labels(), 5,
                      "Ctrl+D on row 2 opens the yield conversion")

    def test_techinfo_names_the_application(self):
        page = self.page
        page.menus.open("&Help")
        page.menus.choose("&TechInfo")
        page.wait_for(lambda: page.menus.message_box() is not None, 5, "the TechInfo box opens")
        self.assertEqual(page.menus.message_box(), TECHINFO)
        page.press("Return")
        page.wait_for(lambda: page.menus.message_box() is None, 5, "the TechInfo box closes")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")

    def test_message_boxes_read_no_image_file(self):
        # The program draws its pictures itself: a box with an icon loads no image-format
        # plugin and reads no icon theme (reading either would load every such plugin).
        page = self.page
        page.menus.open("&Help")
        page.menus.choose("&TechInfo")
        page.wait_for(lambda: page.menus.message_box() == TECHINFO, 5, "the TechInfo box opens")
        page.press("Return")
        page.wait_for(lambda: page.menus.message_box() is None, 5, "the TechInfo box closes")
        page.toolbar.push("Close")
        page.wait_for(lambda: page.menus.message_box() is not None, 5, "the Exit question")
        page.menus.answer("Exit", "No")
        page.wait_for(lambda: page.menus.message_box() is None, 5, "the Exit box closes")
        with open("/proc/%d/maps" % self.app.pid) as maps:
            loaded = sorted({line.split()[-1] for line in maps if "imageformats" in line})
        self.assertEqual(loaded, [])

    def _help_title(self):
        if self.page.menus.help_file() is None:
            self.skipTest("no help file beside the program %s" % self.session.app_path)
        return self.page.menus.help_title()

    def test_f1_opens_the_help_window(self):
        page = self.page
        title = self._help_title()
        page.type_keys("5")
        page.press("F1")
        page.wait_for(lambda: page.menus.help_window(title), 5, "the help window %r opens" % title)
        text = page.menus.help_text(title)
        self.assertNotIn("could not be read", text)
        self.assertIn(title, text)
        # F1 typed nothing into the figure.
        self.assertEqual(page.editing.cell(1), "5")

    def test_online_help_opens_one_help_window(self):
        page = self.page
        title = self._help_title()
        page.menus.open("&Help")
        page.menus.choose("Online &Help")
        page.wait_for(lambda: page.menus.help_window(title), 5, "Online Help opens %r" % title)
        # Back to the main window: F1 there brings up the same window, not a second one.
        self.session.xdotool("windowfocus", "--sync", page.x_window())
        page.wait_for(page.window_active, 5, "main window active again")
        page.press("F1")
        time.sleep(0.5)
        self.assertEqual(page.menus.help_windows(title), 1)

    def test_f1_from_the_dialog_and_closing_help_from_the_keyboard(self):
        page = self.page
        title = self._help_title()
        self.open_dialog_through_the_menu()
        page.press("F1")
        page.wait_for(lambda: page.menus.help_window(title), 5, "F1 in the dialog opens %r" % title)
        # The help window answers the keyboard: F1 again keeps one window, Esc closes it.
        page.press("F1")
        time.sleep(0.3)
        self.assertEqual(page.menus.help_windows(title), 1)
        page.press("Escape")
        page.wait_for(lambda: page.menus.help_window(title) is None, 5,
                      "Esc closes the help window")
        self.assertIsNotNone(page.dialog.window(), "the dialog stays open")
        # Back in the dialog, where F1 was pressed: F1 again, and Ctrl+W closes the help window.
        page.wait_for(lambda: page.dialog.focused_name() is not None, 5, "the dialog has the focus")
        page.press("F1")
        page.wait_for(lambda: page.menus.help_window(title), 5, "F1 opens the help window again")
        page.press("ctrl+w")
        page.wait_for(lambda: page.menus.help_window(title) is None, 5,
                      "Ctrl+W closes the help window")

    def test_ctrl_e_with_the_convert_menu_open_then_close(self):
        page = self.page
        page.type_keys("7")
        page.wait_for(lambda: page.editing.cell(1) == "7", 5, "row 1 reads 7")
        page.menus.open("&Convert")
        page.press("ctrl+e")
        page.wait_for(page.dialog.window, 5, "Ctrl+E from the open menu opens the dialog")
        # Alt chords that are no access key of the dialog type nothing into its boxes.
        page.press("alt+f", "alt+h", "alt+x")
        time.sleep(0.3)
        self.assertEqual(page.dialog.box_text("Stock Price"), "")
        self.assertEqual(page.dialog.box_text("P/E Ratio"), "")
        page.press("alt+c")
        page.wait_for(lambda: page.dialog.window() is None, 5, "Close shuts the dialog")
        # The keyboard is the editor's again.
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")
        page.press("Return", "3")
        page.wait_for(lambda: page.editing.cell(2) == "3", 5, "row 2 reads 3")
        self.assertEqual(page.editing.cells(), ["7", "3", "", "", "4"])

# SPDX-License-Identifier: GPL-3.0-or-later
"""The Analysis menu's windows through the X server: the worked example, a market price, the
implied yield written back into the grid, the sensitivity table, and German number settings."""

import time

from journey import Journey

# E 2  D 1  G 10  T 5  Y 8: the first worked example; its value is 33.
WORKED_EXAMPLE = ("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")
# `tellurin value 2 1 10 5 8 --price 25`
AT_25 = {"value": "33", "margin": "23.52%", "yield": "10.00%", "growth": "3.85%"}


class AnalysisJourney(Journey):
    def enter_worked_example(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box reads 33")

    def open_market_price(self):
        page = self.page
        page.press("ctrl+p")
        page.wait_for(page.analysis.market_window, 5, "Ctrl+P opens the Market Price window")
        page.wait_for(
            lambda: page.analysis.focused_name(page.analysis.market_window()) == "Market price",
            5,
            "the price box has the focus",
        )

    def test_a_price_gives_the_implied_yield_and_it_goes_into_the_grid(self):
        page = self.page
        self.enter_worked_example()
        self.open_market_price()
        page.analysis.market_controls()
        page.wait_for(lambda: page.analysis.figure("value") == "33", 5, "the value is shown")
        page.type_keys("25")
        page.wait_for(lambda: page.analysis.figures() == AT_25, 5, "the figures for 25")
        page.analysis.use_yield()
        # The grid's Target Yield row takes the implied yield, and the value box the price.
        page.wait_for(lambda: page.editing.value_text() == "25.00", 5, "value box reads 25.00")
        self.assertEqual(page.editing.cells()[:4], ["2", "1", "10", "5"])
        self.assertEqual(page.editing.cell(5), "9.999999")
        page.wait_for(lambda: page.analysis.figure("margin") == "0.00%", 5, "no margin left")
        # Esc closes the window; the main window has the keys again.
        page.press("Escape")
        page.wait_for(lambda: page.analysis.market_window() is None, 5, "Esc closes it")
        page.wait_for(page.window_active, 5, "main window active again")

    def test_the_menu_opens_the_sensitivity_table_centred_on_the_value(self):
        page = self.page
        self.enter_worked_example()
        page.menus.open("&Analysis")
        page.press("Down", "Return")
        page.wait_for(page.analysis.table_window, 5, "the Sensitivity Table window opens")
        page.analysis.table_controls()
        page.wait_for(lambda: page.analysis.table_size() == (9, 9), 5, "a 9 x 9 table")
        page.wait_for(lambda: page.analysis.centre() == "33", 5, "the centre cell reads 33")
        self.assertEqual(page.analysis.row_heading(4), "10%")
        self.assertEqual(page.analysis.column_heading(4), "8%")
        self.assertEqual(page.analysis.cell(4, 5), "28.30")
        # It follows the main window: a new yield typed there re-centres it.
        page.window.queryComponent().grabFocus()
        page.press("ctrl+p")
        page.wait_for(page.analysis.market_window, 5, "the Market Price window opens too")
        page.type_keys("30")
        page.wait_for(
            lambda: page.analysis.centre() == "33 (above the price)", 5, "the centre is above 30"
        )
        self.assertEqual(page.analysis.cell(4, 5), "28.30 (below the price)")
        # Ctrl+T from the Market Price window brings the table forward; a click on a cell
        # writes its growth and yield into the grid.
        page.press("ctrl+t")
        page.wait_for(
            lambda: page.analysis.focused_name(page.analysis.table_window()) == "Sensitivity",
            5,
            "the table has the focus",
        )
        page.analysis.click_cell(4, 5)
        page.wait_for(lambda: page.editing.cell(5) == "9", 5, "the yield row reads 9")
        self.assertEqual(page.editing.cell(3), "10")
        page.wait_for(lambda: page.editing.value_text() == "28.30", 5, "value box reads 28.30")
        page.wait_for(
            lambda: page.analysis.centre() == "28.30 (below the price)", 5, "the table re-centres"
        )

    def test_f1_opens_the_help_at_each_windows_section(self):
        page = self.page
        if page.menus.help_file() is None:
            self.skipTest("no help file beside the program %s" % self.session.app_path)
        title = page.menus.help_title()
        for key, window, heading in (
            ("ctrl+p", page.analysis.market_window, "Market Price"),
            ("ctrl+t", page.analysis.table_window, "Sensitivity Table"),
        ):
            page.press(key)
            page.wait_for(window, 5, "%s opens the %s window" % (key, heading))
            page.wait_for(lambda: page.focused_name() is not None, 5, "a control has the focus")
            page.press("F1")
            page.wait_for(lambda: page.menus.help_window(title), 5, "F1 opens the help")
            page.wait_for(
                lambda: heading in page.menus.help_text_at_top(title),
                5,
                "the help opens at the %s section" % heading,
            )
            page.press("Escape")
            page.wait_for(lambda: page.menus.help_window(title) is None, 5, "Esc closes the help")


class GermanAnalysisJourney(Journey):
    lang = "de_DE.UTF-8"

    def test_german_number_settings(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box reads 33")
        page.press("ctrl+p")
        page.wait_for(page.analysis.market_window, 5, "Ctrl+P opens the Market Price window")
        page.wait_for(
            lambda: page.analysis.focused_name(page.analysis.market_window()) == "Market price",
            5,
            "the price box has the focus",
        )
        # The keypad's decimal key types the German decimal comma.
        page.press("2", "5", "KP_Decimal", "0")
        page.wait_for(lambda: page.analysis.price_text() == "25,0", 5, "the price reads 25,0")
        page.wait_for(
            lambda: page.analysis.figures()
            == {"value": "33", "margin": "23,52%", "yield": "10,00%", "growth": "3,85%"},
            5,
            "the figures in German",
        )
        page.analysis.use_growth()
        page.wait_for(lambda: page.editing.value_text() == "25,00", 5, "value box reads 25,00")
        self.assertEqual(page.editing.cell(3), "3,846154")
        page.press("ctrl+t")
        page.wait_for(page.analysis.table_window, 5, "Ctrl+T opens the Sensitivity Table")
        page.wait_for(
            lambda: page.analysis.column_heading(4) == "8%" and page.analysis.row_heading(4)
            == "3,846154%",
            5,
            "the table centres on the new growth",
        )
        page.wait_for(
            lambda: page.analysis.centre() == "25,00", 5, "the centre cell is the value box"
        )


# E 2  D 1  G 0  T 600  Y 20: a term the table works out aside, at a value of 5.00.
LONG_TERM = ("2", "Return", "1", "Return", "0", "Return", "6", "0", "0", "Return", "2", "0")


class LongTermJourney(Journey):
    def test_keys_that_change_no_figure_keep_the_table(self):
        page = self.page
        page.press(*LONG_TERM)
        page.wait_for(lambda: page.editing.value_text() == "5.00", 5, "value box reads 5.00")
        page.press("ctrl+t")
        page.wait_for(page.analysis.table_window, 5, "Ctrl+T opens the Sensitivity Table")
        page.wait_for(lambda: page.analysis.centre() == "5.00", 10, "the table is in")
        # Opened while the table was still being worked out, the window grows to show it whole.
        page.wait_for(self.every_cell_in_view, 5, "every cell of the table in view")
        page.wait_for(lambda: page.analysis.focused_cell() == "Growth 0%, target yield 20%: "
                      "your current figures", 5, "the keyboard starts on the centre cell")
        # The keyboard's cell moved two rows up and one column right: growth -4, yield 21.
        page.press("Up", "Up", "Right")
        moved = "Growth -4%, target yield 21%"
        page.wait_for(lambda: page.analysis.focused_cell() == moved, 5, "the keyboard's cell moves")
        # Back in the main window, keys that change no figure: the table is never rebuilt (its
        # cells stay the same objects) and never says "Working...".
        cell = page.analysis.cell_object(4, 4).path
        page.click(page.editing.value_box)
        page.wait_for(page.window_active, 5, "a click makes the main window active again")
        page.wait_until_ready()
        for key in ("Up", "Down", "Up", "Down"):
            page.press(key)
            time.sleep(0.1)
            self.assertEqual(page.analysis.status(), "")
            self.assertEqual(page.analysis.table_size(), (9, 9))
        self.assertEqual(page.analysis.cell_object(4, 4).path, cell,
                         "the table was emptied and filled again")
        # A new yield: a new table, and the keyboard's cell where the user left it.
        page.press("1", "2")
        page.wait_for(lambda: page.editing.value_text() == "8.30", 5, "value box reads 8.30")
        page.wait_for(lambda: page.analysis.centre() == "8.30", 10, "the new table is in")
        page.press("ctrl+t")
        page.wait_for(lambda: page.analysis.focused_cell() == "Growth -4%, target yield 13%", 5,
                      "the keyboard's cell stays two rows up and one column right")

    def every_cell_in_view(self):
        x, y, w, h = self.page.analysis.table_extents()
        for row, column in ((0, 0), (0, 8), (8, 0), (8, 8)):
            cx, cy, cw, ch = self.page.analysis.cell_extents(row, column)
            if cx < x or cy < y or cx + cw > x + w or cy + ch > y + h:
                return False
        return True

# SPDX-License-Identifier: GPL-3.0-or-later
"""The Watch List window through the X server and the accessibility tree: a list opened by
typing its path in the file dialog, sorted by margin, a row loaded into the calculator, the
calculator's figures added, saved, and a change discarded on closing; German settings with a
';' file opened from the command line; a dark palette; Save As; and files dropped on both
windows as a file manager drops them, with and without a window manager."""

import os
import subprocess
import tempfile
import time
import unittest

import journey
from journey import Journey
from page.core import extents
from page.watchlist import WatchList
from test_chart import Screenshot
from xdnd import FileDrag, file_url

PRICED = (
    "name,earnings,dividends,growth,term,yield,price\n"
    '"Acme, Inc.",2,1,10,5,8,25\n'
    "Beta Corp,3.5,0,12,10,10,45\n"
    "Gamma,2,1,abc,5,8,30\n"
)
GERMAN = (
    "Name;Gewinn;earnings;dividends;growth;term;yield;price\r\n"
    "Acme;x;2;1;10;5;8;25\r\n"
    "Beta;y;3,5;0;12;10;10;45\r\n"
)
SECOND = "name,earnings,dividends,growth,term,yield,price\nDelta,1,0.5,5,10,9,12\n"
# The style sheet of a dark desktop: the table's base colour and text.
DARK = (
    "QWidget { background-color: #202124; color: #e8eaed; }\n"
    "QTableView { background-color: #1b1b1b; color: #e8eaed; }\n"
)


def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


class WatchListJourney(Journey):
    files = {}

    def journey_args(self):
        self.folder = tempfile.mkdtemp(prefix="watchlist-")
        self.paths = {}
        for name, text in self.files.items():
            path = os.path.join(self.folder, name)
            with open(path, "w", newline="") as f:
                f.write(text)
            self.paths[name] = path
        return self.list_args()

    def list_args(self):
        return ()

    def read(self, name):
        with open(self.paths[name], newline="") as f:
            return f.read()

    def cli_value(self, *figures):
        out = subprocess.run([self.session.app_path, "value", *figures], capture_output=True,
                             text=True, timeout=20, env=dict(os.environ, LANG="C.UTF-8"))
        return out.stdout.splitlines()[0]

    def opened_with_the_program(self, name):
        """The list given on the command line, once its window shows the file."""
        wl = self.list = WatchList(self.page)
        self.page.wait_for(lambda: wl.title() == name, 10, "the list opens with the program")
        return wl

    def edit(self, row, col, text):
        """A cell typed into as a user does: a click on it, the text, Return."""
        self.list.click_cell(row, col)
        self.page.type_keys(text)
        self.page.press("Return")

    def open_window(self):
        page = self.page
        self.list = WatchList(page)
        page.press("ctrl+l")
        page.wait_for(self.list.window, 5, "Ctrl+L opens the Watch List window")


class PlainJourney(WatchListJourney):
    files = {"priced.csv": PRICED}

    def test_open_sort_load_add_save_and_discard(self):
        page = self.page
        self.open_window()
        wl = self.list
        self.assertEqual(wl.title(), "Untitled")
        wl.controls()
        # Open: the path typed into the file dialog.
        page.press("ctrl+o")
        page.wait_for(lambda: wl.dialog("Open Watch List"), 5, "the file dialog opens")
        page.type_keys(self.paths["priced.csv"])
        page.press("Return")
        page.wait_for(lambda: wl.title() == "priced.csv", 5, "the list opens")
        self.assertEqual(wl.rows(), 3)
        # Twice on the Margin of Safety heading: the cheapest first.
        wl.click_heading("Margin of Safety")
        page.wait_for(lambda: wl.cell(0, "Name") == "Beta Corp", 5, "lowest margin first")
        # Apart, or the two clicks are one double-click.
        time.sleep(0.8)
        wl.click_heading("Margin of Safety")
        page.wait_for(lambda: wl.cell(0, "Name") == "Acme, Inc.", 5, "sorted by margin")
        self.assertEqual(wl.cell(2, "Name"), "Gamma")
        value = self.cli_value("2", "1", "10", "5", "8")
        self.assertEqual(wl.cell(0, "Value"), value)
        self.assertEqual(wl.cell(0, "Margin of Safety"), "23.52% (above the price)")
        self.assertEqual(wl.cell(1, "Margin of Safety"), "no margin (below the price)")
        self.assertEqual(wl.cell(2, "Value"), "growth 'abc' is not a number")
        self.assertEqual(wl.cell_description(2, "Value"), "growth 'abc' is not a number")
        self.assertEqual(wl.status(), "3 shares \u00b7 1 below value \u00b7 1 with a problem")
        # Enter on the first row loads it: the value box shows the same value.
        wl.click_cell(0, "Name")
        page.press("Return")
        page.wait_for(lambda: page.editing.value_text() == value, 5, "the value box shows it")
        page.wait_for(page.window_active, 5, "the main window comes to the front")
        self.assertEqual(page.editing.cells(), ["2", "1", "10", "5", "8"])
        # Add Current Figures from the main window: a new row, its name being typed.
        page.press("ctrl+shift+a")
        page.wait_for(lambda: wl.rows() == 4, 5, "a row is added")
        page.type_keys("Zeta")
        page.press("Return")
        page.wait_for(lambda: wl.cell(3, "Name") == "Zeta", 5, "the new row is named")
        self.assertEqual(wl.cell(3, "Value"), value)
        # Save writes it after the rows as they were.
        page.press("ctrl+s")
        page.wait_for(lambda: self.read("priced.csv") == PRICED + "Zeta,2,1,10,5,8,\n", 5,
                      "the file holds the new row: %r" % self.paths["priced.csv"])
        # A change, then Esc: the question; Discard ends the window and keeps the file.
        self.edit(2, "Growth %", "10")
        page.wait_for(lambda: wl.cell(2, "Value") == value, 5, "Gamma is valued")
        page.press("Escape")
        page.wait_for(wl.question, 5, "closing asks about the change")
        wl.answer("Discard")
        page.wait_for(lambda: wl.window() is None, 5, "Discard closes the window")
        self.assertEqual(self.read("priced.csv"), PRICED + "Zeta,2,1,10,5,8,\n")


class GermanJourney(WatchListJourney):
    lang = "de_DE.UTF-8"
    # The list's window opens in front of the main window.
    wait_ready = False
    files = {"liste.csv": GERMAN}

    def list_args(self):
        return (self.paths["liste.csv"],)

    def test_a_semicolon_list_opens_from_the_command_line(self):
        page = self.page
        wl = self.opened_with_the_program("liste.csv")
        self.assertEqual([wl.cell(r, "Value") for r in range(2)], ["33", "42 (No dividends)"])
        self.assertEqual(wl.cell(1, "Implied Yield"), "9,63%")
        self.assertEqual(wl.cell(0, "Margin of Safety"), "23,52% (above the price)")
        # Beta's earnings of 3,5 go into the grid as they are.
        wl.click_cell(1, "Name")
        page.press("Return")
        page.wait_for(lambda: page.editing.value_text() == "42 (No dividends)", 5, "loaded")
        self.assertEqual(page.editing.cells(), ["3,5", "0", "12", "10", "10"])
        # An edit in the decimal comma, saved with ';' and CRLF.
        self.open_window()
        self.edit(0, "Price", "40,5")
        page.wait_for(lambda: wl.cell(0, "Margin of Safety") == "no margin (below the price)", 5,
                      "the margin follows")
        page.press("ctrl+s")
        page.wait_for(lambda: self.read("liste.csv") == GERMAN.replace(";8;25", ";8;40,5"), 5,
                      "saved as it was read, with the one change")


class DarkJourney(WatchListJourney):
    wait_ready = False
    files = {"priced.csv": PRICED, "dark.qss": DARK}

    def list_args(self):
        return ("-stylesheet", self.paths["dark.qss"], self.paths["priced.csv"])

    def test_colours_readable_on_a_dark_palette(self):
        page = self.page
        wl = self.opened_with_the_program("priced.csv")
        page.wait_for(lambda: wl.cell(0, "Margin of Safety") == "23.52% (above the price)", 5,
                      "valued")
        shot = os.path.join(self.session.artifacts, self.journey_name + ".screen.png")
        self.session.screenshot(shot)
        for row, (name, wanted) in enumerate([("Acme", "green"), ("Beta", "red")]):
            x, y, w, h = wl.cell_extents(row, "Margin of Safety")
            img = Screenshot(shot, (x, y, w, h))
            pixels = [img.at(x + dx, y + dy) for dx in range(2, w - 2) for dy in range(2, h - 2)]
            background = max(set(pixels), key=pixels.count)
            text = max(pixels, key=lambda p: contrast(p, background))
            self.assertLess(luminance(background), 0.2, "%s: a dark cell" % name)
            r, g, b = background
            self.assertTrue(g > r if wanted == "green" else r > g, "%s: %s" % (name, background))
            self.assertGreaterEqual(contrast(text, background), 4.5, "%s: readable" % name)
        # The problem's text stands out on the table's dark base too.
        x, y, w, h = wl.cell_extents(2, "Value")
        img = Screenshot(shot, (x, y, w, h))
        pixels = [img.at(x + dx, y + dy) for dx in range(2, w - 2) for dy in range(2, h - 2)]
        base = max(set(pixels), key=pixels.count)
        self.assertLess(luminance(base), 0.2)
        self.assertGreaterEqual(max(contrast(p, base) for p in pixels), 4.5)


class SaveAsJourney(WatchListJourney):
    wait_ready = False
    files = {"priced.csv": PRICED}

    def list_args(self):
        return (self.paths["priced.csv"],)

    def test_save_as_writes_a_new_file_and_leaves_the_old_one(self):
        page = self.page
        wl = self.opened_with_the_program("priced.csv")
        self.edit(0, "Price", "30")
        page.wait_for(lambda: wl.cell(0, "Price") == "30", 5, "the price is changed")
        page.press("ctrl+shift+s")
        page.wait_for(lambda: wl.dialog("Save Watch List"), 5, "the save dialog opens")
        copy = os.path.join(self.folder, "copy.csv")
        # The list's own name is proposed; a typed path takes its place.
        page.press("ctrl+a")
        page.type_keys(copy)
        page.press("Return")
        changed = PRICED.replace(",8,25\n", ",8,30\n")
        page.wait_for(lambda: os.path.exists(copy) and self.read_path(copy) == changed, 5,
                      "the new file holds the list with its change")
        page.wait_for(lambda: wl.title() == "copy.csv", 5, "the window names the new file")
        self.assertEqual(self.read("priced.csv"), PRICED)
        # Saved: closing asks nothing.
        page.press("Escape")
        page.wait_for(lambda: wl.window() is None, 5, "the window closes without a question")

    def read_path(self, path):
        with open(path, newline="") as f:
            return f.read()


class _DropJourney(WatchListJourney):
    """Drops through the X server, on a bare display or under openbox."""

    files = {"priced.csv": PRICED, "second.csv": SECOND}
    window_manager = False

    @classmethod
    def setUpClass(cls):
        cls.wm = journey.start_openbox(journey.session().display) if cls.window_manager else None

    @classmethod
    def tearDownClass(cls):
        journey.stop_openbox(cls.wm)

    def centre(self, obj_extents):
        x, y, w, h = obj_extents
        return x + w // 2, y + h // 2

    def test_files_dropped_on_either_window_open_in_the_list(self):
        page = self.page
        wl = self.list = WatchList(page)
        drag = FileDrag(self.session.display)
        self.addCleanup(drag.close)
        x, y = self.centre(page.window_extents())
        # A web address is not a file: refused where it is held, and nothing opens.
        self.assertFalse(drag.drop(x, y, ["https://example.org/list.csv"]))
        time.sleep(0.3)
        self.assertIsNone(wl.window())
        # A file dropped on the main window opens in the list.
        self.assertTrue(drag.drop(x, y, [file_url(self.paths["priced.csv"])]))
        page.wait_for(lambda: wl.title() == "priced.csv", 5, "the dropped list opens")
        self.assertEqual(wl.rows(), 3)
        # A change, then another file dropped on the list itself: the question comes first.
        self.edit(0, "Price", "30")
        page.wait_for(lambda: wl.cell(0, "Price") == "30", 5, "the price is changed")
        second = [file_url(self.paths["second.csv"])]
        lx, ly = self.centre(extents(wl.window()))
        self.assertTrue(drag.drop(lx, ly, second))
        page.wait_for(wl.question, 5, "the drop asks about the unsaved change")
        wl.answer("Cancel")
        page.wait_for(lambda: wl.question() is None, 5, "Cancel closes the question")
        self.assertEqual(wl.title(), "priced.csv")
        self.assertEqual(wl.cell(0, "Price"), "30")
        self.assertTrue(drag.drop(lx, ly, second))
        page.wait_for(wl.question, 5, "asked again")
        wl.answer("Discard")
        page.wait_for(lambda: wl.title() == "second.csv", 5, "Discard opens the dropped list")
        self.assertEqual([wl.rows(), wl.cell(0, "Name")], [1, "Delta"])
        self.assertEqual(wl.cell(0, "Value"), self.cli_value("1", "0.5", "5", "10", "9"))
        self.assertEqual(self.read("priced.csv"), PRICED)


class DropJourney(_DropJourney):
    pass


@journey.needs_openbox
class DropUnderOpenboxJourney(_DropJourney):
    window_manager = True


def load_tests(loader, tests, pattern):
    # Every journey but the drop journeys' shared base.
    suite = unittest.TestSuite()
    for name, value in sorted(globals().items()):
        if (isinstance(value, type) and issubclass(value, WatchListJourney)
                and value not in (WatchListJourney, _DropJourney)):
            suite.addTests(loader.loadTestsFromTestCase(value))
    return suite

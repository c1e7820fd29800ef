"""The menus through the X server: Convert and its dialog, the Ctrl shortcuts, TechInfo and help."""

import html.parser
import os
import time

from journey import Journey

# E 2  D 1  G 10  T 5  Y 8: the first worked example; its value is 33.
WORKED_EXAMPLE = ("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")
CONVERSIONS = "Conversions"
TECHINFO = ("TechInfo", "Application: Tellurin v4.1 (19-Apr-97)")


def _norm(name):
    return " ".join((name or "").replace("&", "").split()).strip().lower()


class _TitleReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.title, self._in_title = "", False

    def handle_starttag(self, tag, attrs):
        self._in_title = tag == "title"

    def handle_endtag(self, tag):
        self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


def help_title(path):
    """The title the help file gives itself."""
    reader = _TitleReader()
    with open(path, encoding="utf-8", errors="replace") as f:
        reader.feed(f.read())
    return " ".join(reader.title.split())


class MenuVerbs:
    """What the journeys below do with the menus and the program's other windows."""

    def __init__(self, page):
        import pyatspi
        from tellurin_page import children, has_state, is_shown, text_of

        self.page = page
        self._pyatspi = pyatspi
        self._children = children
        self._has_state = has_state
        self._is_shown = is_shown
        self._text_of = text_of

    def window(self, title):
        """The shown top-level window of the program with that title, or None."""
        for win in self._children(self.page.accessible_app):
            if win.name == title and self._is_shown(win):
                return win
        return None

    def windows(self, title):
        return [w for w in self._children(self.page.accessible_app)
                if w.name == title and self._is_shown(w)]

    def _walk(self, obj):
        for child in self._children(obj):
            yield child
            yield from self._walk(child)

    def dialog(self):
        return self.window(CONVERSIONS)

    def dialog_labels(self):
        win = self.dialog()
        if win is None:
            return []
        roles = {self._pyatspi.ROLE_LABEL, self._pyatspi.ROLE_STATIC}
        return [self._text_of(o) for o in self._walk(win) if o.getRole() in roles]

    def dialog_control(self, name):
        """The dialog's box or button called name (a box is named by its label)."""
        win = self.dialog()
        if win is None:
            return None
        for obj in self._walk(win):
            if obj.getRole() != self._pyatspi.ROLE_LABEL and _norm(obj.name) == _norm(name):
                return obj
        return None

    def dialog_focus(self):
        """Name of the focused control of the dialog."""
        win = self.dialog()
        if win is None:
            return None
        for obj in self._walk(win):
            if self._has_state(obj, self._pyatspi.STATE_FOCUSED):
                return obj.name
        return None

    def box_text(self, name):
        return self._text_of(self.dialog_control(name))

    def wait_dialog_focus(self, name, message):
        self.page.wait_for(lambda: _norm(self.dialog_focus()) == _norm(name), 5, message)

    def help_text(self, title):
        win = self.window(title)
        for obj in self._walk(win):
            try:
                text = obj.queryText()
            except NotImplementedError:
                continue
            return text.getText(0, text.characterCount)
        return ""


class MenuJourney(Journey):
    def setUp(self):
        super().setUp()
        self.verbs = MenuVerbs(self.page)

    def open_dialog_through_the_menu(self):
        page = self.page
        page.press("alt+c")
        # The menu opens on its first enabled item.
        time.sleep(0.3)
        page.press("Return")
        page.wait_for(self.verbs.dialog, 5, "the Conversions dialog opens")

    def test_convert_menu_item_converts_a_pe_ratio(self):
        page, verbs = self.page, self.verbs
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.value_text() == "33", 5, "value box reads 33")
        page.click_cell(1)
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "editor focused on row 1")

        self.open_dialog_through_the_menu()
        page.wait_for(lambda: "P/E Ratio" in verbs.dialog_labels(), 5, "the kind is shown")
        self.assertIn("Stock Price", verbs.dialog_labels())
        verbs.wait_dialog_focus("P/E Ratio", "the ratio box has the focus")
        # The ratio, Enter (past the price box to OK), round to the price box, the price, Enter.
        page.type_keys("8")
        page.press("Return")
        verbs.wait_dialog_focus("OK", "Enter in the ratio box leads to OK")
        page.press("Tab", "Tab")
        verbs.wait_dialog_focus("Stock Price", "round to the price box")
        page.type_keys("24")
        page.press("Return")
        verbs.wait_dialog_focus("P/E Ratio", "Enter in the price box leads to the ratio box")
        self.assertEqual(verbs.box_text("P/E Ratio"), "8")
        self.assertEqual(verbs.box_text("Stock Price"), "24")

        page.click(verbs.dialog_control("OK"))
        page.wait_for(lambda: verbs.dialog() is None, 5, "the dialog closes")
        # 24 / 8 = 3.00; E 3 with the rest of the example is worth 46.39.
        page.wait_for(lambda: page.cell(1) == "3.00", 5, "row 1 reads 3.00")
        page.wait_for(lambda: page.value_text() == "46", 5, "value box reads 46")
        self.assertEqual(page.cells(), ["3.00", "1", "10", "5", "8"])
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")
        # The next digit replaces the converted figure.
        page.type_keys("2")
        page.wait_for(lambda: page.value_text() == "33", 5, "value box back at 33")
        self.assertEqual(page.cell(1), "2")

    def test_ctrl_e_with_the_editor_focused_opens_the_dialog(self):
        page, verbs = self.page, self.verbs
        page.type_keys("7")
        page.wait_for(lambda: page.cell(1) == "7", 5, "row 1 reads 7")
        self.assertEqual(page.focused_name(), "Figure")

        page.press("ctrl+e")
        page.wait_for(verbs.dialog, 5, "Ctrl+E opens the Conversions dialog")
        page.wait_for(lambda: "P/E Ratio" in verbs.dialog_labels(), 5, "the kind is shown")
        # Esc leaves it open; Alt+C is its Close button.
        page.press("Escape")
        time.sleep(0.3)
        self.assertIsNotNone(verbs.dialog())
        page.press("alt+c")
        page.wait_for(lambda: verbs.dialog() is None, 5, "Close shuts the dialog")
        self.assertEqual(page.cells(), ["7", "", "", "", "4"])
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")

        # Ctrl+D belongs to the dividends row: on the earnings row it does nothing.
        page.press("ctrl+d")
        time.sleep(0.5)
        self.assertIsNone(verbs.dialog())
        self.assertEqual(page.cells(), ["7", "", "", "", "4"])
        page.press("Return")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "editor on row 2")
        page.press("ctrl+d")
        page.wait_for(lambda: "Dividend Yield" in verbs.dialog_labels(), 5,
                      "Ctrl+D on row 2 opens the yield conversion")

    def test_techinfo_names_the_application(self):
        page = self.page
        page.press("alt+h")
        time.sleep(0.3)
        page.press("t")
        page.wait_for(lambda: page.message_box() is not None, 5, "the TechInfo box opens")
        self.assertEqual(page.message_box(), TECHINFO)
        page.press("Return")
        page.wait_for(lambda: page.message_box() is None, 5, "the TechInfo box closes")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")

    def _help_file(self):
        path = os.path.splitext(self.session.app_path)[0] + ".hlp"
        if not os.path.isfile(path):
            self.skipTest("no help file beside the program: %s" % path)
        return path

    def test_f1_opens_the_help_window(self):
        page, verbs = self.page, self.verbs
        title = help_title(self._help_file()) or "Tellurin Help"
        page.type_keys("5")
        page.press("F1")
        page.wait_for(lambda: verbs.window(title), 5, "the help window %r opens" % title)
        text = verbs.help_text(title)
        self.assertNotIn("could not be read", text)
        self.assertIn(title, text)
        # F1 typed nothing into the figure.
        self.assertEqual(page.cell(1), "5")

    def test_online_help_opens_one_help_window(self):
        page, verbs = self.page, self.verbs
        title = help_title(self._help_file()) or "Tellurin Help"
        page.press("alt+h")
        time.sleep(0.3)
        page.press("h")
        page.wait_for(lambda: verbs.window(title), 5, "Online Help opens %r" % title)
        # Back to the main window: F1 there brings up the same window, not a second one.
        self.session.xdotool("windowfocus", "--sync", page.x_window())
        page.wait_for(page.window_active, 5, "main window active again")
        page.press("F1")
        time.sleep(0.5)
        self.assertEqual(len(verbs.windows(title)), 1)

    def test_f1_from_the_dialog_and_closing_help_from_the_keyboard(self):
        page, verbs = self.page, self.verbs
        title = help_title(self._help_file()) or "Tellurin Help"
        self.open_dialog_through_the_menu()
        page.press("F1")
        page.wait_for(lambda: verbs.window(title), 5, "F1 in the dialog opens %r" % title)
        # The help window answers the keyboard: F1 again keeps one window, Esc closes it.
        page.press("F1")
        time.sleep(0.3)
        self.assertEqual(len(verbs.windows(title)), 1)
        page.press("Escape")
        page.wait_for(lambda: verbs.window(title) is None, 5, "Esc closes the help window")
        self.assertIsNotNone(verbs.dialog(), "the dialog stays open")
        # Back in the dialog, where F1 was pressed: F1 again, and Ctrl+W closes the help window.
        page.wait_for(lambda: verbs.dialog_focus() is not None, 5, "the dialog has the focus")
        page.press("F1")
        page.wait_for(lambda: verbs.window(title), 5, "F1 opens the help window again")
        page.press("ctrl+w")
        page.wait_for(lambda: verbs.window(title) is None, 5, "Ctrl+W closes the help window")

    def test_ctrl_e_with_the_convert_menu_open_then_close(self):
        page, verbs = self.page, self.verbs
        page.type_keys("7")
        page.wait_for(lambda: page.cell(1) == "7", 5, "row 1 reads 7")
        page.press("alt+c")
        time.sleep(0.3)
        page.press("ctrl+e")
        page.wait_for(verbs.dialog, 5, "Ctrl+E from the open menu opens the dialog")
        # Alt chords that are no access key of the dialog type nothing into its boxes.
        page.press("alt+f", "alt+h", "alt+x")
        time.sleep(0.3)
        self.assertEqual(verbs.box_text("Stock Price"), "")
        self.assertEqual(verbs.box_text("P/E Ratio"), "")
        page.press("alt+c")
        page.wait_for(lambda: verbs.dialog() is None, 5, "Close shuts the dialog")
        # The keyboard is the editor's again.
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "the editor has the focus")
        page.press("Return", "3")
        page.wait_for(lambda: page.cell(2) == "3", 5, "row 2 reads 3")
        self.assertEqual(page.cells(), ["7", "3", "", "", "4"])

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


def _norm(name):
    return " ".join((name or "").replace("&", "").split()).strip().lower()


class ToolbarVerbs:
    """What the journeys below do with the toolbar beyond the shared page object."""

    def __init__(self, page):
        self.page = page
        import pyatspi
        from tellurin_page import children, extents, is_shown, text_of

        self._pyatspi = pyatspi
        self._children = children
        self._extents = extents
        self._is_shown = is_shown
        self._text_of = text_of
        self.tip = page._control("Tooltip", {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC})
        if self.tip is None:
            raise AssertionError("no tooltip label on the accessibility bus")

    def tooltip(self):
        return self._text_of(self.tip, "Tooltip")

    def tooltip_left(self):
        return self._extents(self.tip)[0]

    def rest_on(self, obj, dx=0, dy=0):
        """Move the pointer onto the middle of obj (plus an offset) and leave it there."""
        x, y, w, h = self._extents(obj)
        self.page.session.xdotool("mousemove", "--sync", x + w // 2 + dx, y + h // 2 + dy)

    def rest_at(self, x, y):
        self.page.session.xdotool("mousemove", "--sync", x, y)

    def dialog_button(self, title, name):
        """The push button called name in the shown dialog titled title, or None."""
        for win in self._children(self.page.accessible_app):
            if win.name != title or not self._is_shown(win):
                continue
            stack = [win]
            while stack:
                obj = stack.pop()
                for child in self._children(obj):
                    if (
                        child.getRole() == self._pyatspi.ROLE_PUSH_BUTTON
                        and _norm(child.name) == _norm(name)
                    ):
                        return child
                    stack.append(child)
        return None

    def answer(self, title, name):
        button = self.page.wait_for(
            lambda: self.dialog_button(title, name), 5, "button %r in the %r box" % (name, title)
        )
        self.page.click(button)

    def detail_table(self):
        """Every cell of the detail grid, the heading row first."""
        table = self.page.detail.queryTable()
        rows = []
        for c in range(table.nColumns):
            header = table.getColumnHeader(c)
            rows.append(self._text_of(header) if header is not None else "")
        out = [rows] if any(rows) else []
        for r in range(table.nRows):
            out.append([self._text_of(table.getAccessibleAt(r, c)) for c in range(table.nColumns)])
        return out


class ToolbarJourney(Journey):
    def setUp(self):
        super().setUp()
        self.verbs = ToolbarVerbs(self.page)

    def test_clear_empties_every_figure(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.value_text() == "33", 5, "value box reads 33")

        page.push("Clear")
        page.wait_for(lambda: page.cells() == [""] * 5, 5, "all five figures empty")
        page.wait_for(lambda: page.value_text() == "", 5, "value box empty")
        self.assertEqual(page.yield_selection(), [])
        self.assertEqual(page.focused_name(), "Figure")
        # The editor kept the focus and the earnings row is current again.
        page.type_keys("3")
        page.wait_for(lambda: page.cell(1) == "3", 5, "typing goes into row 1 again")

    def test_up_and_down_step_the_current_row(self):
        page = self.page
        page.click_cell(4)
        page.push("Up +1")
        page.wait_for(lambda: page.cell(4) == "1", 5, "term 1 after Up +1")
        page.push("Up +1")
        page.wait_for(lambda: page.cell(4) == "2", 5, "term 2 after a second Up +1")
        page.push("Down -1")
        page.wait_for(lambda: page.cell(4) == "1", 5, "term 1 after Down -1")
        page.push("Down -1")
        page.wait_for(lambda: page.cell(4) == "0", 5, "term 0 after a second Down -1")
        # The term stops at zero.
        page.push("Down -1")
        page.push("Up +1")
        page.wait_for(lambda: page.cell(4) == "1", 5, "term 1: Down -1 left 0 alone")
        self.assertEqual(page.cells(), ["", "", "", "1", "4"])
        self.assertEqual(page.value_text(), "Annual Earnings missing")

        # Earnings may go below zero.
        page.click_cell(1)
        page.push("Down -1")
        page.wait_for(lambda: page.cell(1) == "-1", 5, "earnings -1 after Down -1")
        self.assertEqual(page.focused_name(), "Figure")

    def test_close_asks_and_only_yes_ends(self):
        page = self.page
        page.type_keys("2")
        page.wait_for(lambda: page.cell(1) == "2", 5, "row 1 reads 2")

        page.push("Close")
        page.wait_for(lambda: page.message_box() == ("Exit", EXIT_PROMPT), 5, "the Exit question")
        self.verbs.answer("Exit", "No")
        page.wait_for(lambda: page.message_box() is None, 5, "the Exit box closed")
        self.assertTrue(self.app.running())
        page.wait_for(page.window_active, 5, "main window active again")
        self.assertEqual(page.cells(), ["2", "", "", "", "4"])
        self.assertEqual(page.value_text(), "Term missing")

        page.push("Close")
        page.wait_for(lambda: page.message_box() == ("Exit", EXIT_PROMPT), 5, "the Exit question")
        self.verbs.answer("Exit", "Yes")
        status = self.app.wait_exit(5)
        self.assertIsNotNone(status, "program still running 5 s after answering Yes")
        self.assertEqual(status, 0)

    def test_tooltip_names_the_button_under_the_pointer(self):
        page, verbs = self.page, self.verbs
        self.assertEqual(verbs.tooltip(), "")
        up, help_ = page.button("Up +1"), page.button("Help")

        verbs.rest_on(up)
        page.wait_for(lambda: verbs.tooltip() == "Up +1", 5, "tooltip 'Up +1'")
        self.assertEqual(verbs.tooltip_left(), verbs._extents(up)[0])

        verbs.rest_on(help_)
        page.wait_for(lambda: verbs.tooltip() == "Help", 5, "tooltip 'Help'")
        # Flush with the button that stands at the grid's right edge.
        self.assertEqual(verbs.tooltip_left(), verbs._extents(help_)[0])

        # Onto the background, just below the Help button's tooltip row and clear of the grid.
        x, y, w, h = verbs._extents(help_)
        gx, gy, gw, gh = verbs._extents(page.grid)
        verbs.rest_at(gx + gw + 5, y + h // 2)
        page.wait_for(lambda: verbs.tooltip() == "", 5, "tooltip empty over the background")

    def test_detail_shows_the_year_by_year_table_and_hides_it(self):
        page = self.page
        page.press(*WORKED_EXAMPLE)
        page.wait_for(lambda: page.value_text() == "33", 5, "value box reads 33")
        self.assertFalse(page.detail_shown())

        page.push("Detail")
        page.wait_for(page.detail_shown, 5, "detail table shown")
        self.assertEqual(self.verbs.detail_table(), WORKED_TABLE)
        self.assertEqual(page.value_text(), "33")

        page.push("Detail")
        page.wait_for(lambda: not page.detail_shown(), 5, "detail table hidden again")
        page.push("Detail")
        page.wait_for(page.detail_shown, 5, "detail table shown again")

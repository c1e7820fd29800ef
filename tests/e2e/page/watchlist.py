# SPDX-License-Identifier: GPL-3.0-or-later
"""The Watch List window, its file dialogs and its unsaved-changes question.

The window is a top-level frame named "Watch List – <file name>"; its controls are looked up
strictly by role and name inside it, afresh for every verb (the window comes and goes)."""

import pyatspi

from page.core import Control, Tree, children, extents, is_shown, look_up, text_of

TITLE = "Watch List"
TABLE = Control(pyatspi.ROLE_TABLE, name="Watch list")
FILTER = Control(pyatspi.ROLE_TEXT, name="Filter")
STATUS = Control(pyatspi.ROLE_LABEL, description="Status")
LOAD = Control(pyatspi.ROLE_PUSH_BUTTON, name="Load into Calculator")
ADD = Control(pyatspi.ROLE_PUSH_BUTTON, name="Add Current Figures")
REMOVE = Control(pyatspi.ROLE_PUSH_BUTTON, name="Remove Rows")
# The table's columns, in order.
COLUMNS = ("Name", "Earnings", "Dividends", "Growth %", "Term", "Yield %", "Price", "Value",
           "Margin of Safety", "Implied Yield", "Implied Growth")


def column(name):
    return COLUMNS.index(name)


class WatchList:
    def __init__(self, core):
        self.core = core

    def window(self):
        """The shown Watch List window, or None."""
        hits = [w for w in self.core.shown_windows()
                if w.name.startswith(TITLE + " \u2013 ") and w.getRole() == pyatspi.ROLE_FRAME]
        if len(hits) > 1:
            raise AssertionError("%d Watch List windows are shown" % len(hits))
        return hits[0] if hits else None

    def title(self):
        """The file's name as the window shows it, or None while it is closed."""
        win = self.window()
        return win.name[len(TITLE) + 3:] if win is not None else None

    def _open(self):
        win = self.window()
        if win is None:
            raise AssertionError("the Watch List window is not open")
        return win

    def _find(self, control):
        return look_up(self._open(), control)

    def controls(self):
        """Every control of the window, looked up strictly: a missing one fails here."""
        tree = Tree(self._open())
        return [tree.one(c) for c in (TABLE, FILTER, STATUS, LOAD, ADD, REMOVE)]

    def _table(self):
        return self._find(TABLE).queryTable()

    def rows(self):
        return self._table().nRows

    def cell(self, row, col):
        """A cell's accessible text: its text, and for the margin "(above the price)" or
        "(below the price)"."""
        if isinstance(col, str):
            col = column(col)
        cell = self._table().getAccessibleAt(row, col)
        if cell is None:
            raise AssertionError("no cell at %d, %d of the watch list" % (row, col))
        return cell.name

    def cell_object(self, row, col):
        if isinstance(col, str):
            col = column(col)
        return self._table().getAccessibleAt(row, col)

    def cell_description(self, row, col):
        return self.cell_object(row, col).description

    def heading(self, col):
        if isinstance(col, str):
            col = column(col)
        return self._table().getColumnHeader(col)

    def click_heading(self, name):
        self.core.click(self.heading(name))

    def status(self):
        return text_of(self._find(STATUS)).strip()

    def focus_table(self):
        self._find(TABLE).queryComponent().grabFocus()

    def click_cell(self, row, col):
        self.core.click(self.cell_object(row, col))

    # The dialogs and boxes the window opens

    def dialog(self, title):
        """A shown dialog of the program's with that title, or None."""
        for w in self.core.shown_windows():
            if w.name == title and w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER,
                                                    pyatspi.ROLE_ALERT, pyatspi.ROLE_FRAME):
                return w
        return None

    def button_in(self, window, name):
        found = []

        def walk(obj):
            for c in children(obj):
                if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name.replace("&", "") == name \
                        and is_shown(c):
                    found.append(c)
                walk(c)

        walk(window)
        if len(found) != 1:
            raise AssertionError("%d %r buttons in %r" % (len(found), name, window.name))
        return found[0]

    def question(self):
        """The unsaved-changes question, or None."""
        for w in self.core.shown_windows():
            if w.name == TITLE and w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
                return w
        return None

    def answer(self, name):
        box = self.question()
        if box is None:
            raise AssertionError("no question to answer")
        self.core.click(self.button_in(box, name))

    def cell_extents(self, row, col):
        return extents(self.cell_object(row, col))

# SPDX-License-Identifier: GPL-3.0-or-later
"""The Market Price and Sensitivity Table windows that the Analysis menu opens.

Each window is a top-level frame of the program, looked up by its exact title; its controls are
looked up strictly by role and name inside it, afresh for every verb (the windows come and go)."""

import pyatspi

from page.core import Control, Tree, extents, focused_below, has_state, look_up, text_of

MARKET_TITLE = "Market Price"
TABLE_TITLE = "Sensitivity Table"

PRICE_BOX = Control(pyatspi.ROLE_TEXT, name="Market price")
FIGURES = {
    "value": Control(pyatspi.ROLE_LABEL, description="Theoretic value"),
    "margin": Control(pyatspi.ROLE_LABEL, description="Margin of safety"),
    "yield": Control(pyatspi.ROLE_LABEL, description="Implied yield"),
    "growth": Control(pyatspi.ROLE_LABEL, description="Implied growth"),
}
USE_YIELD = Control(pyatspi.ROLE_PUSH_BUTTON, name="Use as Target Yield")
USE_GROWTH = Control(pyatspi.ROLE_PUSH_BUTTON, name="Use as Growth")
TABLE = Control(pyatspi.ROLE_TABLE, name="Sensitivity")
GROWTH_STEP = Control(pyatspi.ROLE_SPIN_BUTTON, name="Growth step")
YIELD_STEP = Control(pyatspi.ROLE_SPIN_BUTTON, name="Yield step")
TABLE_STATUS = Control(pyatspi.ROLE_LABEL, description="Status")


class Analysis:
    def __init__(self, core):
        self.core = core

    # The windows

    def market_window(self):
        """The shown Market Price window, or None."""
        return self.core.top_level(pyatspi.ROLE_FRAME, MARKET_TITLE)

    def table_window(self):
        """The shown Sensitivity Table window, or None."""
        return self.core.top_level(pyatspi.ROLE_FRAME, TABLE_TITLE)

    def _open(self, find, title):
        win = find()
        if win is None:
            raise AssertionError("the %r window is not open" % title)
        return win

    def _market(self, control):
        return look_up(self._open(self.market_window, MARKET_TITLE), control)

    def _table(self, control):
        return look_up(self._open(self.table_window, TABLE_TITLE), control)

    def focused_name(self, window):
        """Name of the focused control of a window (None while it is closed or unfocused)."""
        hit = focused_below(window) if window is not None else None
        return hit.name if hit is not None else None

    # Market Price

    def price_text(self):
        return text_of(self._market(PRICE_BOX))

    def figure(self, which):
        """One result as shown: "value", "margin", "yield" or "growth"."""
        return text_of(self._market(FIGURES[which])).strip()

    def figures(self):
        return {which: self.figure(which) for which in FIGURES}

    def use_yield(self):
        self.core.click(self._market(USE_YIELD))

    def use_growth(self):
        self.core.click(self._market(USE_GROWTH))

    def market_controls(self):
        """Every control of the window, looked up strictly: a missing one fails here."""
        win = self._open(self.market_window, MARKET_TITLE)
        tree = Tree(win)
        return [tree.one(c) for c in [PRICE_BOX, USE_YIELD, USE_GROWTH, *FIGURES.values()]]

    # Sensitivity Table

    def _cells(self):
        return self._table(TABLE).queryTable()

    def table_size(self):
        table = self._cells()
        return table.nRows, table.nColumns

    def cell(self, row, column):
        """The accessible text of a cell: its value, with "(above the price)" or "(below the
        price)" while a market price is entered."""
        cell = self._cells().getAccessibleAt(row, column)
        if cell is None:
            raise AssertionError("no cell at %d, %d of the %s" % (row, column, TABLE))
        return cell.name

    def centre(self):
        rows, columns = self.table_size()
        return self.cell(rows // 2, columns // 2)

    def column_heading(self, column):
        header = self._cells().getColumnHeader(column)
        return text_of(header) if header is not None else None

    def row_heading(self, row):
        header = self._cells().getRowHeader(row)
        return text_of(header) if header is not None else None

    def status(self):
        """The table window's status line: "Working..." while a long table is worked out."""
        return text_of(self._table(TABLE_STATUS)).strip()

    def focused_cell(self):
        """The description ("Growth g%, target yield y%") of the table's focused cell, or None."""
        table = self._cells()
        for r in range(table.nRows):
            for c in range(table.nColumns):
                cell = table.getAccessibleAt(r, c)
                if cell is not None and has_state(cell, pyatspi.STATE_FOCUSED):
                    return cell.description
        return None

    def cell_object(self, row, column):
        return self._cells().getAccessibleAt(row, column)

    def table_extents(self):
        return extents(self._table(TABLE))

    def cell_extents(self, row, column):
        return extents(self._cells().getAccessibleAt(row, column))

    def click_cell(self, row, column):
        self.core.click(self._cells().getAccessibleAt(row, column))

    def table_controls(self):
        win = self._open(self.table_window, TABLE_TITLE)
        tree = Tree(win)
        return [tree.one(c) for c in (TABLE, GROWTH_STEP, YIELD_STEP)]

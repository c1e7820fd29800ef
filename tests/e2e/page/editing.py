# SPDX-License-Identifier: GPL-3.0-or-later
"""The parameter grid, the hidden editor that types into it, and the value box under it."""

import pyatspi

from page.core import Broken, Control, Panel, extents, has_state, text_of

GRID = Control(pyatspi.ROLE_TABLE, name="Parameters")
EDITOR = Control(pyatspi.ROLE_TEXT, name="Figure")

# The row headers of the grid, one parameter a row, in this order.
ROW_LABELS = (
    "Annual Earnings per Share",
    "Annual Dividends per Share",
    "Annual Growth Rate (%)",
    "Term (years)",
    "Target Yield (%)",
)


class Editing(Panel):
    controls = {
        "grid": GRID,
        "editor": EDITOR,
        "value_box": Control(pyatspi.ROLE_LABEL, description="Theoretic Stock Value"),
        "warning": Control(pyatspi.ROLE_LABEL, description="Warning"),
    }

    def __init__(self, core, find):
        super().__init__(core, find)
        self._check_rows()

    def _check_rows(self):
        """The grid is one column of figures with a row header each, named as ROW_LABELS."""
        table = self.grid.queryTable()
        headers = []
        for r in range(table.nRows):
            header = table.getRowHeader(r)
            headers.append(header.name if header is not None else None)
        if table.nColumns != 1 or tuple(headers) != ROW_LABELS:
            raise Broken(
                "the %s has %d columns and the row headers %r, not 1 column and %r"
                % (GRID, table.nColumns, headers, ROW_LABELS),
                self.grid,
            )

    def value_text(self):
        return text_of(self.value_box).strip()

    def warning_text(self):
        return text_of(self.warning)

    def cell_object(self, row):
        """The figure's cell of parameter row 1 to 5."""
        cell = self.grid.queryTable().getAccessibleAt(row - 1, 0)
        if cell is None or cell.getRole() != pyatspi.ROLE_TABLE_CELL:
            raise Broken("row %d of the %s has no table cell" % (row, GRID), self.grid)
        return cell

    def cell(self, row):
        """The text of parameter row 1 to 5."""
        return text_of(self.cell_object(row))

    def cells(self):
        return [self.cell(row) for row in range(1, 6)]

    def cell_focused(self, row):
        return has_state(self.cell_object(row), pyatspi.STATE_FOCUSED)

    def click_cell(self, row):
        self.core.click(self.cell_object(row))

    def grid_extents(self):
        return extents(self.grid)

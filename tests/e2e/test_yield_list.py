# SPDX-License-Identifier: GPL-3.0-or-later
"""Picking target yields from the list."""

from journey import Journey


class YieldListJourney(Journey):
    def test_picks_write_row_five_and_recalculate(self):
        page = self.page
        page.type_keys("2")
        page.wait_for(lambda: page.editing.value_text() == "Term missing", 5,
                      "value box reads 'Term missing' after typing 2")

        page.yields.pick(8)
        page.wait_for(lambda: page.editing.cell(5) == "8", 5, "row 5 reads 8")
        self.assertEqual(page.editing.value_text(), "Term missing")
        self.assertEqual(page.editing.cell(1), "2")
        # The list is a picker: its selection goes back to the empty top item.
        page.wait_for(lambda: page.yields.selection() == [0], 5, "list selection back on the top")

        page.yields.pick(0)
        page.wait_for(lambda: page.editing.cell(5) == "", 5, "row 5 empty")
        page.wait_for(lambda: page.editing.value_text() == "Yield missing", 5,
                      "value box reads 'Yield missing'")
        self.assertEqual(page.editing.cells(), ["2", "", "", "", ""])

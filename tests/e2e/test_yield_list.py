"""Picking target yields from the list."""

from journey import Journey


class YieldListJourney(Journey):
    def test_picks_write_row_five_and_recalculate(self):
        page = self.page
        page.type_keys("2")
        page.wait_for(lambda: page.value_text() == "Term missing", 5,
                      "value box reads 'Term missing' after typing 2")

        page.pick_yield(8)
        page.wait_for(lambda: page.cell(5) == "8", 5, "row 5 reads 8")
        self.assertEqual(page.value_text(), "Term missing")
        self.assertEqual(page.cell(1), "2")
        # The list is a picker: its selection goes back to the empty top item.
        page.wait_for(lambda: page.yield_selection() == [0], 5, "list selection back on the top")

        page.pick_yield(0)
        page.wait_for(lambda: page.cell(5) == "", 5, "row 5 empty")
        page.wait_for(lambda: page.value_text() == "Yield missing", 5,
                      "value box reads 'Yield missing'")
        self.assertEqual(page.cells(), ["2", "", "", "", ""])

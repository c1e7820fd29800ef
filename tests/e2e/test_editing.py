"""Typing figures into the parameter grid through the editor."""

from journey import Journey


class EditingJourney(Journey):
    def test_digit_on_earnings_row_asks_for_the_term(self):
        page = self.page
        page.type_keys("2")
        page.wait_for(lambda: page.value_text() == "Term missing", 5,
                      "value box reads 'Term missing'")
        self.assertEqual(page.cells(), ["2", "", "", "", "4"])

    def test_first_worked_example_with_enter_between_figures(self):
        page = self.page
        page.press("2", "Return", "1", "Return", "1", "0", "Return", "5", "Return", "8")
        page.wait_for(lambda: page.cell(5) == "8" and page.value_text() == "33", 5,
                      "row 5 is 8 and the value box reads 33")
        self.assertEqual(page.cells(), ["2", "1", "10", "5", "8"])
        self.assertEqual(page.focused_name(), "Figure")

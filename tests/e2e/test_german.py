# SPDX-License-Identifier: GPL-3.0-or-later
"""Typing under German number settings: "," is the decimal separator and "." groups."""

from journey import Journey


class GermanJourney(Journey):
    lang = "de_DE.UTF-8"

    def test_decimal_comma_is_read_as_typed(self):
        page = self.page
        # E 2,5  D 1  G 10  T 5  Y 8: the first worked example with earnings of 2.5.
        page.press("2", "comma", "5", "Return", "1", "Return", "1", "0", "Return", "5",
                   "Return", "8")
        page.wait_for(lambda: page.editing.cells() == ["2,5", "1", "10", "5", "8"], 5,
                      "figures typed")
        page.wait_for(lambda: page.editing.value_text() == "40", 5, "value box reads 40")

    def test_grouping_point_is_read_as_thousands(self):
        page = self.page
        page.press("1", "period", "0", "0", "0", "Return", "Return", "Return", "2")
        page.wait_for(lambda: page.editing.cells() == ["1.000", "", "", "2", "4"], 5,
                      "figures typed")
        # 1000 / 0.04 / 1.04^2: the value of a thousand in earnings, grouped with a point.
        page.wait_for(lambda: page.editing.value_text() == "23.114 (No dividends)", 5,
                      "value box reads 23.114 (No dividends)")

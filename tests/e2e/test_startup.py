"""The window as it opens."""

from journey import Journey

WARNING = (
    "Do NOT make investment decisions based on this software program alone.  "
    "Always use your own judgment and consult your investment advisor."
)


class StartupJourney(Journey):
    def test_opens_ready_for_the_earnings(self):
        page = self.page
        self.assertEqual(page.caption(), "Tellurin v4.1")
        page.wait_for(lambda: page.value_text() == "Annual Earnings missing", 5,
                      "value box reads 'Annual Earnings missing'")
        self.assertEqual(page.cells(), ["", "", "", "", "4"])
        self.assertEqual(page.warning_text().strip(), WARNING)
        self.assertTrue(page.warning_text().endswith("\r\n"), repr(page.warning_text()))
        self.assertFalse(page.detail_shown(), "detail table shown at start-up")
        self.assertEqual(page.focused_name(), "Figure")

"""The window as it opens."""

from journey import Journey

WARNING = (
    "Do NOT make investment decisions based on this software program alone.  "
    "Always use your own judgment and consult your investment advisor."
)


class StartupJourney(Journey):
    # The focus is one of the things under test here, so setUp does not wait for it.
    wait_ready = False

    def test_opens_ready_for_the_earnings(self):
        page = self.page
        page.wait_for(page.window_active, 10, "main window active")
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "keyboard focus on the editor")
        page.wait_for(lambda: page.value_text() == "Annual Earnings missing", 5,
                      "value box reads 'Annual Earnings missing'")
        self.assertEqual(page.caption(), "Tellurin v4.1")
        self.assertEqual(page.cells(), ["", "", "", "", "4"])
        self.assertEqual(page.warning_text().strip(), WARNING)
        self.assertTrue(page.warning_text().endswith("\r\n"), repr(page.warning_text()))
        self.assertFalse(page.detail_shown(), "detail table shown at start-up")
        self.assertEqual(page.yield_selection(), [], "target-yield list has a selection")
        self.assertEqual(page.yield_items(), [""] + [str(k) for k in range(1, 101)])

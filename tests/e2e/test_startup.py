# SPDX-License-Identifier: GPL-3.0-or-later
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
        page.wait_for(lambda: page.editing.value_text() == "Annual Earnings missing", 5,
                      "value box reads 'Annual Earnings missing'")
        self.assertEqual(page.caption(), "Tellurin v4.1")
        self.assertEqual(page.editing.cells(), ["", "", "", "", "4"])
        warning = page.editing.warning_text()
        self.assertEqual(warning.strip(), WARNING)
        self.assertTrue(warning.endswith("\r\n"), repr(warning))
        self.assertFalse(page.detail.shown(), "detail table shown at start-up")
        self.assertEqual(page.yields.selection(), [], "target-yield list has a selection")
        self.assertEqual(page.yields.items(), [""] + [str(k) for k in range(1, 101)])

# SPDX-License-Identifier: GPL-3.0-or-later
"""A dead-key layout (US international): composed characters go through the same key filter."""

import subprocess
import time

from journey import Journey


def setxkbmap(display, *args):
    subprocess.run(["setxkbmap", "-display", display, *args], check=True, timeout=10)


class DeadKeyJourney(Journey):
    def setUp(self):
        from journey import session

        display = session().display
        setxkbmap(display, "-layout", "us", "-variant", "intl")
        self.addCleanup(setxkbmap, display, "-layout", "us")
        super().setUp()

    def test_composed_letters_are_consumed_and_digits_typed(self):
        page = self.page
        page.press("2")
        page.wait_for(lambda: page.editing.cell(1) == "2", 5, "row 1 reads 2")
        # dead acute + e composes é; dead diaeresis + u composes ü: neither is a figure's character.
        page.press("dead_acute", "e", "dead_diaeresis", "u")
        time.sleep(0.5)
        self.assertIsNone(page.menus.message_box())
        self.assertEqual(page.editing.cell(1), "2")
        page.press("5")
        page.wait_for(lambda: page.editing.cell(1) == "25", 5, "row 1 reads 25")
        self.assertIsNone(page.menus.message_box())

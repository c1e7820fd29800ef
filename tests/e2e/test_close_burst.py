# SPDX-License-Identifier: GPL-3.0-or-later
"""The Market Price window closed and the toolbar's Close pressed in one burst, many times.

The window deletes itself once closed; the Close button's release lets pending events run, so
the closing is handled inside it, and the Exit question's box opens right after. Whatever the
order, the box outlives the closed window and the program answers as always. The sanitizer
build runs this journey too (scripts/sanitize); a report there, or an end by a signal, fails it.
TELLURIN_BURST_ROUNDS sets the number of bursts (default 24).
"""

import os
import re
import signal
import sys

import xtest
from journey import Journey
from session import wait_for

EXIT_PROMPT = "Are you sure you want to exit the system?"
SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")


class CloseBurstJourney(Journey):
    def setUp(self):
        super().setUp()
        self.pointer = xtest.Pointer(self.session.display)
        self.addCleanup(self.pointer.close)
        self.keyboard = xtest.Keyboard(self.session.display)
        self.addCleanup(self.keyboard.close)

    def alive(self):
        report = SANITIZER_REPORT.search(self.app.output())
        if report or not self.app.running():
            self.fail(
                "program ended (status %s) or reported: %s\n%s"
                % (self.app.proc.poll(), report.group(0) if report else "-", self.app.output())
            )
        return True

    def open_market_price(self, round_):
        page = self.page
        # Without a window manager a window closed while not active hands the activation to no
        # one: the X focus given to the main window activates it, as a click would under one.
        try:
            wait_for(page.window_active, 1)
        except TimeoutError:
            self.session.xdotool("windowfocus", page.x_window())
        page.wait_for(page.window_active, 5, "round %d: main window active" % round_)
        page.press("ctrl+p")
        page.wait_for(page.analysis.market_window, 5, "Ctrl+P opens the Market Price window")
        page.wait_for(
            lambda: page.analysis.focused_name(page.analysis.market_window()) == "Market price",
            5,
            "the price box has the focus",
        )
        return self.app.x_window("Market Price")

    def burst(self, how, close_at, cell_at, market):
        """One burst of real input, all of it queued before the program reads any: the program
        is stopped while it is sent."""
        steps = {
            "Close": lambda: self.click(close_at),
            "a cell": lambda: self.click(cell_at),
            "Esc": lambda: self.keyboard.chord("Escape"),
            "the window manager's close": lambda: self.app.request_close(market),
        }
        os.kill(self.app.pid, signal.SIGSTOP)
        try:
            for step in how.split(", "):
                steps[step]()
            self.pointer.sync()
            self.keyboard.sync()
        finally:
            os.kill(self.app.pid, signal.SIGCONT)

    def click(self, at):
        self.pointer.move(*at)
        self.pointer.button(xtest.LEFT, True)
        self.pointer.button(xtest.LEFT, False)

    def test_closing_window_and_exit_question_in_one_burst(self):
        page = self.page
        page.press("2")
        page.wait_for(lambda: page.editing.cell(1) == "2", 5, "row 1 reads 2")
        ex, ey, ew, eh = page.toolbar.button_extents("Close")
        close_at = (ex + ew // 2, ey + eh // 2)
        from page.core import extents

        cx, cy, cw, ch = extents(page.editing.cell_object(1))
        cell_at = (cx + cw // 2, cy + ch // 2)
        hows = ("Close, a cell, Esc", "Close, Esc", "Close, a cell, the window manager's close",
                "Esc, Close")
        rounds = int(os.environ.get("TELLURIN_BURST_ROUNDS", "") or 24)
        nested = 0
        for round_ in range(rounds):
            how = hows[round_ % len(hows)]
            market = self.open_market_price(round_)
            self.burst(how, close_at, cell_at, market)
            page.wait_for(
                lambda: self.alive() and page.menus.message_box() == ("Exit", EXIT_PROMPT),
                10,
                "round %d (%s): the Exit question" % (round_, how),
            )
            # Where the box came up before the closing was read, the modal box holds it back:
            # the window then closes once the box is answered.
            page.wait_for(self.alive, 0.3)
            closed_first = page.analysis.market_window() is None
            nested += closed_first
            page.menus.answer("Exit", "No")
            page.wait_for(
                lambda: self.alive() and page.menus.message_box() is None,
                5,
                "round %d (%s): the Exit box closed" % (round_, how),
            )
            if not closed_first and page.analysis.market_window() is not None:
                self.app.request_close(market)
            page.wait_for(
                lambda: self.alive() and page.analysis.market_window() is None,
                5,
                "round %d (%s): the Market Price window closed" % (round_, how),
            )
            # Everything as it was: the figure, the value, a program that answers.
            self.alive()
            self.assertEqual(page.editing.cell(1), "2")
            self.assertEqual(page.editing.value_text(), "Term missing")
        print("close burst: %d of %d rounds closed the window before the box" % (nested, rounds),
              file=sys.stderr)

# SPDX-License-Identifier: GPL-3.0-or-later
"""A storm of real left, middle and right clicks over the window and whatever it opens, with the
analysis windows opening and closing in between (their keys, Esc, the window manager's close).

Seeded and bounded in time; the seed is printed. TELLURIN_STORM_SEED repeats a run,
TELLURIN_STORM_SECONDS sets its length (default 20 s) and TELLURIN_STORM_RATE the clicks per
second while a program is up (default 300; restarts are not made up for). The program is started again whenever it ends (the storm finds Exit and
Close too); an end by a signal, or a sanitizer report in its output, fails the storm.
"""

import os
import random
import re
import subprocess
import sys
import time
import unittest

import journey
import xtest

SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")


def _int_env(name, default):
    value = os.environ.get(name, "")
    return int(value) if value.strip() else default


class ClickStorm(unittest.TestCase):
    def setUp(self):
        self.session = journey.session()
        self.pointer = xtest.Pointer(self.session.display)
        self.addCleanup(self.pointer.close)
        xtest.ignore_x_errors()
        self.keyboard = xtest.Keyboard(self.session.display)
        self.addCleanup(self.keyboard.close)
        self.runs = []
        self.analysis_closes = 0

    def _start(self, number):
        # Every other run without the accessibility bridge: the crash this guards against showed
        # with and without it.
        extra = {} if number % 2 == 0 else {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "0",
                                             "QT_ACCESSIBILITY": "0"}
        app = self.session.launch("click_storm.run%d" % number, extra_env=extra)
        self.runs.append(app)
        self.addCleanup(app.stop)
        app.x_window("Tellurin v4.1")
        return app

    def _targets(self, app):
        """The rectangles of the program's visible windows (main window, dialogs, menus, help)."""
        out = self.session.xdotool("search", "--onlyvisible", "--pid", app.pid, check=False)
        rects = []
        for wid in out.split():
            geo = self.session.xdotool("getwindowgeometry", "--shell", wid, check=False)
            values = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            try:
                x, y = int(values["X"]), int(values["Y"])
                w, h = int(values["WIDTH"]), int(values["HEIGHT"])
            except (KeyError, ValueError):
                continue
            if w > 4 and h > 4:
                rects.append((x, y, w, h))
        return rects

    def _analysis_churn(self, app, rng):
        """Opens or brings forward an analysis window, or closes the active one (Esc) or either
        one as a window manager would: the windows delete themselves once closed, while the
        clicks go on around them."""
        action = rng.choice(("ctrl+p", "ctrl+t", "Escape", "close"))
        if action != "close":
            self.keyboard.chord(action)
            return
        title = rng.choice(("Market Price", "Sensitivity Table"))
        out = self.session.xdotool("search", "--onlyvisible", "--pid", app.pid, "--name",
                                   "^%s$" % title, check=False)
        for wid in out.split():
            app.request_close(int(wid))
            self.analysis_closes += 1

    def _failure(self, app):
        status = app.proc.poll()
        report = SANITIZER_REPORT.search(app.output())
        if status is not None and status < 0:
            return "ended by signal %d" % -status
        if report:
            return "sanitizer report: " + report.group(0)
        return None

    def test_random_clicks_never_crash(self):
        seed = _int_env("TELLURIN_STORM_SEED", random.SystemRandom().randrange(1 << 31))
        seconds = _int_env("TELLURIN_STORM_SECONDS", 20)
        rate = max(1, _int_env("TELLURIN_STORM_RATE", 300))
        print("click storm: seed %d, %d s at %d clicks/s" % (seed, seconds, rate), file=sys.stderr)
        rng = random.Random(seed)

        app = self._start(0)
        rects = self._targets(app)
        clicks = 0
        failures = []
        deadline = time.monotonic() + seconds
        # The rate is kept while there is a program to click: the time a restart takes is not
        # made up afterwards, but a shortfall from looking up the windows is.
        waiting = 0.0
        next_click = time.monotonic()
        while time.monotonic() < deadline:
            if not app.running():
                failure = self._failure(app)
                if failure:
                    failures.append("after %d clicks: %s (log %s)" % (clicks, failure, app.log_path))
                began = time.monotonic()
                app = self._start(len(self.runs))
                rects = self._targets(app)
                waiting += time.monotonic() - began
                next_click = time.monotonic()
            if clicks % 100 == 0:
                rects = self._targets(app) or rects
            if not rects:
                began = time.monotonic()
                time.sleep(0.05)
                rects = self._targets(app)
                waiting += time.monotonic() - began
                next_click = time.monotonic()
                continue
            if rng.random() < 0.04:
                self._analysis_churn(app, rng)
            x, y, w, h = rng.choice(rects)
            px, py = x + rng.randrange(w), y + rng.randrange(h)
            button = rng.choice((xtest.LEFT, xtest.LEFT, xtest.LEFT, xtest.MIDDLE, xtest.RIGHT))
            self.pointer.move(px, py)
            self.pointer.button(button, True)
            if rng.random() < 0.25:
                # A sloppy click: the release a few pixels away from the press.
                self.pointer.move(px + rng.randint(-6, 6), py + rng.randint(-6, 6))
            self.pointer.button(button, False)
            clicks += 1
            next_click += 1.0 / rate
            pause = next_click - time.monotonic()
            if pause > 0:
                time.sleep(pause)
        clicking = max(1e-3, seconds - waiting)
        self.pointer.release_all()
        time.sleep(0.5)
        failure = self._failure(app)
        if failure:
            failures.append("at the end: %s (log %s)" % (failure, app.log_path))
        print(
            "click storm: seed %d, %d clicks (%.0f/s over %.1f s with a program up), "
            "%d program runs, %d analysis windows closed by the window manager's message, "
            "%d failures"
            % (seed, clicks, clicks / clicking, clicking, len(self.runs), self.analysis_closes,
               len(failures)),
            file=sys.stderr,
        )
        self.assertEqual(failures, [], "seed %d: TELLURIN_STORM_SEED=%d repeats it" % (seed, seed))


if __name__ == "__main__":
    unittest.main()

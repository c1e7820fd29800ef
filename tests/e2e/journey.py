# SPDX-License-Identifier: GPL-3.0-or-later
"""The base of every journey: one shared display per test process, a fresh program per journey,
and what the window showed when a journey fails."""

import atexit
import functools
import os
import shutil
import subprocess
import sys
import time
import unittest

from session import Session

_config = {"app": None, "artifacts": None}
_session = None
_sized = {}


def configure(app, artifacts):
    _config["app"] = app
    _config["artifacts"] = artifacts


def session(size=None):
    """The shared display, or with a size (width, height) a display of that screen size."""
    global _session
    if _session is None:
        if not _config["app"]:
            raise RuntimeError("no program to test: run the journeys through run_e2e.py --app")
        _session = Session(_config["app"], _config["artifacts"]).start()
        atexit.register(_session.stop)
    if size is None:
        return _session
    if size not in _sized:
        _sized[size] = Session(_config["app"], _config["artifacts"], size, main=False).start()
        atexit.register(_sized[size].stop)
    return _sized[size]


def start_openbox(display):
    """openbox on the display, for the journeys under a window manager; give it to stop_openbox."""
    wm = subprocess.Popen(["openbox"], env={"DISPLAY": display, "PATH": "/usr/bin:/bin",
                                            "HOME": "/tmp"},
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return wm


def stop_openbox(wm):
    if wm is not None:
        wm.terminate()
        wm.wait(timeout=5)


# For the journeys that need a window manager: skipped where openbox is missing.
needs_openbox = unittest.skipIf(shutil.which("openbox") is None,
                                "openbox is not installed (Debian package openbox)")


def _capturing(method):
    @functools.wraps(method)
    def run(self, *args, **kwargs):
        try:
            return method(self, *args, **kwargs)
        except unittest.SkipTest:
            raise
        except BaseException:
            self.capture()
            raise

    return run


class Journey(unittest.TestCase):
    """A journey starts its own program in setUp and ends it in its cleanup."""

    lang = "C.UTF-8"
    extra_env = None
    # The program's arguments (a watch list to open, toolkit options).
    app_args = ()
    wait_ready = True
    # (width, height) for a journey that needs a screen of that size.
    screen = None

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        for name, value in list(vars(cls).items()):
            if name.startswith("test") and callable(value):
                setattr(cls, name, _capturing(value))

    @property
    def journey_name(self):
        module = type(self).__module__.rsplit(".", 1)[-1]
        return "%s.%s" % (module, self._testMethodName)

    def setUp(self):
        # Imported here: pyatspi must first see the session's accessibility bus.
        from page import TellurinPage

        self.session = session(self.screen)
        base = os.path.join(self.session.artifacts, self.journey_name)
        for stale in (".png", ".tree.txt", ".screen.png"):
            if os.path.exists(base + stale):
                os.remove(base + stale)
        self.app = self.session.launch(self.journey_name, self.lang, self.extra_env,
                                       self.journey_args())
        self.addCleanup(self.app.stop)
        try:
            self.page = TellurinPage(self.session, self.app)
            if self.wait_ready:
                self.page.wait_until_ready()
        except BaseException:
            self.capture()
            raise

    def journey_args(self):
        """The program's arguments for this journey; app_args unless a journey needs more."""
        return self.app_args

    def capture(self):
        """Print the accessible tree and the program's output; save a screenshot."""
        if getattr(self, "_captured", False):
            return
        self._captured = True
        from page.core import dump_tree, find_application

        out = ["", "=== %s: what the window showed ===" % self.journey_name]
        base = os.path.join(self.session.artifacts, self.journey_name)
        try:
            shot = self.session.screenshot(base + ".png")
            out.append("screenshot: " + shot)
        except Exception as exc:
            out.append("screenshot failed: %r" % (exc,))
        try:
            acc = find_application(self.app.pid) if self.app.running() else None
            if acc is None:
                out.append("(program not on the accessibility bus; exit status %s)"
                           % self.app.proc.poll())
            else:
                tree = dump_tree(acc)
                with open(base + ".tree.txt", "w") as f:
                    f.write("\n".join(tree) + "\n")
                out.append("accessible tree:")
                out.extend(tree)
        except Exception as exc:
            out.append("tree dump failed: %r" % (exc,))
        page = getattr(self, "page", None)
        if page is not None:
            try:
                faults = page.control_faults()
                if faults:
                    out.append("controls not as expected: " + "; ".join(faults))
            except Exception as exc:
                out.append("control check failed: %r" % (exc,))
        log = self.app.output().strip()
        if log:
            out.append("program output:")
            out.append(log)
        sys.stderr.write("\n".join(out) + "\n")
        sys.stderr.flush()

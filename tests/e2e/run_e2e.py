#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the end-to-end journeys against a built program.

    /usr/bin/python3 run_e2e.py --app <builddir>/tellurin [--artifacts DIR] [test_module ...]

Opens a D-Bus session with dbus-run-session around itself, then starts Xvfb and the
accessibility bus once and the program once per journey. Without modules it runs every
test_*.py here. Failures leave a screenshot and a tree dump in the artifacts folder.
"""

import argparse
import os
import shutil
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean

HERE = os.path.dirname(os.path.abspath(__file__))
NEEDED = {
    "Xvfb": "xvfb",
    "xdotool": "xdotool",
    "dbus-run-session": "dbus",
    "dbus-send": "dbus",
    "import": "imagemagick",
}


def missing_tools():
    missing = sorted({pkg for tool, pkg in NEEDED.items() if shutil.which(tool) is None})
    if not os.access("/usr/libexec/at-spi-bus-launcher", os.X_OK):
        missing.append("at-spi2-core")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("python3-pyatspi")
    try:
        import Xlib  # noqa: F401
    except ImportError:
        missing.append("python3-xlib")
    return missing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True, help="the tellurin executable")
    parser.add_argument("--artifacts", default=os.path.join(os.getcwd(), "e2e-artifacts"))
    parser.add_argument("-v", "--verbose", action="store_true")
    parser.add_argument("modules", nargs="*", help="journey modules, e.g. test_startup")
    args = parser.parse_args()

    if not os.access(args.app, os.X_OK):
        sys.exit("no executable program at %s" % args.app)

    if os.environ.get("TELLURIN_E2E_INNER") != "1":
        missing = missing_tools()
        if missing:
            sys.exit("end-to-end journeys need the Debian packages: " + " ".join(missing))
        os.environ["TELLURIN_E2E_INNER"] = "1"
        argv = ["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__)]
        argv += sys.argv[1:]
        sys.stdout.flush()
        os.execvp("dbus-run-session", argv)

    sys.path.insert(0, HERE)
    import journey

    journey.configure(os.path.abspath(args.app), os.path.abspath(args.artifacts))
    loader = unittest.TestLoader()
    if args.modules:
        suite = loader.loadTestsFromNames([m.removesuffix(".py") for m in args.modules])
    else:
        suite = loader.discover(HERE, pattern="test_*.py", top_level_dir=HERE)
    runner = unittest.TextTestRunner(verbosity=2 if args.verbose else 1, stream=sys.stdout)
    result = runner.run(suite)
    sys.stdout.flush()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()

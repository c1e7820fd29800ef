# SPDX-License-Identifier: GPL-3.0-or-later
"""The display and buses the journeys run on, and the program under test.

One Session per test process: Xvfb on a free display, the accessibility bus on the D-Bus
session that run_e2e.py opened with dbus-run-session. One App per journey.

The displays are looked for from TELLURIN_TEST_DISPLAY_BASE upward (default :150), well above the
low numbers that desktops, remote sessions and other people's servers take on a shared machine.
"""

import ctypes
import os
import signal
import subprocess
import tempfile
import time

SCREEN_W, SCREEN_H = 1920, 1080
DEFAULT_DISPLAY_BASE = 150
DISPLAYS_TRIED = 200
AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Children must not outlive a runner that is killed by CTest's timeout.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_for(cond, timeout=5.0, interval=0.05, message=None):
    """Poll cond() until it returns a true value; return that value or raise TimeoutError."""
    deadline = time.monotonic() + timeout
    last_exc = None
    while True:
        try:
            value = cond()
            if value:
                return value
        except AssertionError:
            raise  # a condition that can no longer come true, such as the program having ended
        except Exception as exc:  # an object may vanish or be half-built while polled
            last_exc = exc
        if time.monotonic() >= deadline:
            text = message or getattr(cond, "__name__", "condition")
            if last_exc is not None:
                text += " (last error: %r)" % (last_exc,)
            raise TimeoutError("not met within %.1f s: %s" % (timeout, text))
        time.sleep(interval)


def display_base():
    value = os.environ.get("TELLURIN_TEST_DISPLAY_BASE", "").strip()
    return int(value) if value else DEFAULT_DISPLAY_BASE


def candidate_displays():
    """Display numbers from the base upward whose lock and socket no server holds."""
    base = display_base()
    for number in range(base, base + DISPLAYS_TRIED):
        if not os.path.exists("/tmp/.X%d-lock" % number) and not os.path.exists(
            "/tmp/.X11-unix/X%d" % number
        ):
            yield number


def start_xvfb(number, options):
    """Starts Xvfb on :number; returns (process, number as text), or (None, "") when another
    server took the number first (the check above and the start are not one step)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", ":%d" % number, "-displayfd", str(write_fd)] + options,
        pass_fds=(write_fd,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        preexec_fn=_die_with_parent,
    )
    os.close(write_fd)
    answer = b""
    deadline = time.monotonic() + 15
    while not answer.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        answer += chunk
    os.close(read_fd)
    if answer.strip():
        return xvfb, answer.decode().strip()
    if xvfb.poll() is None:
        xvfb.kill()
    xvfb.wait()
    return None, ""


class Session:
    """Xvfb plus the accessibility bus, shared by all journeys of one test process. Journeys that
    need another screen size get a display of their own on the same accessibility bus
    (main=False)."""

    def __init__(self, app_path, artifacts, size=(SCREEN_W, SCREEN_H), main=True):
        self.app_path = os.path.abspath(app_path)
        self.artifacts = os.path.abspath(artifacts)
        self.size = size
        self.main = main
        self.display = None
        self._xvfb = None
        self._bus = None
        self._env = None

    def start(self):
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise RuntimeError("no D-Bus session: run through run_e2e.py (dbus-run-session)")
        os.makedirs(self.artifacts, exist_ok=True)
        self._start_xvfb()
        if not self.main:
            return self
        os.environ["DISPLAY"] = self.display
        # Qt and pyatspi both find the accessibility bus through the session bus.
        self._bus = subprocess.Popen(
            [AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent,
        )
        wait_for(self._a11y_bus_up, timeout=10, message="accessibility bus")
        return self

    def _start_xvfb(self):
        for number in candidate_displays():
            self._xvfb, answer = start_xvfb(
                number,
                ["-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset", "-br"],
            )
            if answer:
                self.display = ":" + answer
                return
        raise RuntimeError("Xvfb found no free display from :%d" % display_base())

    def _a11y_bus_up(self):
        # Ask without auto-starting a second launcher through D-Bus activation.
        out = subprocess.run(
            [
                "dbus-send",
                "--session",
                "--print-reply",
                "--dest=org.freedesktop.DBus",
                "/org/freedesktop/DBus",
                "org.freedesktop.DBus.NameHasOwner",
                "string:org.a11y.Bus",
            ],
            capture_output=True,
            text=True,
            timeout=5,
        )
        return out.returncode == 0 and "boolean true" in out.stdout

    def stop(self):
        for proc in (self._bus, self._xvfb):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()

    def app_env(self, lang="C.UTF-8", extra=None):
        env = dict(os.environ)
        for var in ("LC_ALL", "LC_NUMERIC", "LANGUAGE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
            env.pop(var, None)
        env.update(
            {
                "DISPLAY": self.display,
                "QT_QPA_PLATFORM": "xcb",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                "QT_ACCESSIBILITY": "1",
                "LANG": lang,
            }
        )
        if extra:
            env.update(extra)
        return env

    def launch(self, name, lang="C.UTF-8", extra_env=None, args=()):
        return App(self, name, lang, extra_env, args)

    def xdotool(self, *args, check=True):
        out = subprocess.run(
            ["xdotool", *map(str, args)],
            env=dict(os.environ, DISPLAY=self.display),
            capture_output=True,
            text=True,
            timeout=10,
        )
        if check and out.returncode != 0:
            raise RuntimeError("xdotool %s failed: %s" % (" ".join(map(str, args)), out.stderr))
        return out.stdout

    def screenshot(self, path):
        subprocess.run(
            ["import", "-display", self.display, "-window", "root", path],
            capture_output=True,
            timeout=20,
            check=True,
        )
        return path


class App:
    """One run of the program under test."""

    def __init__(self, session, name, lang, extra_env, args=()):
        self.session = session
        self.name = name
        self.log_path = os.path.join(session.artifacts, name + ".log")
        self._log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(
            [session.app_path, *args],
            env=session.app_env(lang, extra_env),
            cwd=tempfile.gettempdir(),
            stdin=subprocess.DEVNULL,
            stdout=self._log,
            stderr=subprocess.STDOUT,
            preexec_fn=_die_with_parent,
        )
        self.pid = self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            if self.wait_exit(3) is None:
                self.proc.kill()
                self.proc.wait()
        self._log.close()

    def output(self):
        self._log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def x_window(self, caption, timeout=10):
        """The X id of the program's visible top-level window with that caption."""

        def find():
            out = self.session.xdotool(
                "search", "--all", "--onlyvisible", "--pid", self.pid, "--name", caption,
                check=False,
            )
            ids = [int(w) for w in out.split()]
            return ids[0] if ids else None

        return wait_for(find, timeout, message="X window %r of pid %d" % (caption, self.pid))

    def request_close(self, window):
        """Ask the window to close as a window manager's close button does."""
        send_wm_delete(self.session.display, window)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def send_wm_delete(display_name, window):
    """Send WM_DELETE_WINDOW through WM_PROTOCOLS, the message a window manager sends."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [
        ctypes.c_void_p,
        ctypes.c_ulong,
        ctypes.c_int,
        ctypes.c_long,
        ctypes.POINTER(_XEvent),
    ]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + display_name)
    try:
        ev = _XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev)):
            raise RuntimeError("XSendEvent failed")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)

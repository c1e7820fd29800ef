# SPDX-License-Identifier: GPL-3.0-or-later
"""Real pointer input through the X server's XTest extension, fast enough for a click storm
(xdotool starts a process per command)."""

import ctypes

_x11 = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xtst.XTestFakeMotionEvent.argtypes = [
    ctypes.c_void_p,
    ctypes.c_int,
    ctypes.c_int,
    ctypes.c_int,
    ctypes.c_ulong,
]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

LEFT, MIDDLE, RIGHT = 1, 2, 3


class Pointer:
    """The display's core pointer. Every call is flushed, so the server sees it at once."""

    def __init__(self, display_name):
        self._dpy = _x11.XOpenDisplay(display_name.encode())
        if not self._dpy:
            raise RuntimeError("cannot open display " + display_name)

    def close(self):
        if self._dpy:
            self.release_all()
            _x11.XCloseDisplay(self._dpy)
            self._dpy = None

    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self._dpy, -1, int(x), int(y), 0)
        _x11.XFlush(self._dpy)

    def button(self, number, down):
        _xtst.XTestFakeButtonEvent(self._dpy, number, 1 if down else 0, 0)
        _x11.XFlush(self._dpy)

    def release_all(self):
        # A storm cut short must not leave a button held for whatever runs next.
        for number in (LEFT, MIDDLE, RIGHT):
            _xtst.XTestFakeButtonEvent(self._dpy, number, 0, 0)
        _x11.XSync(self._dpy, 0)

    def sync(self):
        _x11.XSync(self._dpy, 0)


_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Keyboard:
    """The display's core keyboard: chords by X keysym name ("ctrl+p", "Escape"), each flushed."""

    _MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}

    def __init__(self, display_name):
        self._dpy = _x11.XOpenDisplay(display_name.encode())
        if not self._dpy:
            raise RuntimeError("cannot open display " + display_name)
        self._held = []

    def close(self):
        if self._dpy:
            for code in reversed(self._held):
                _xtst.XTestFakeKeyEvent(self._dpy, code, 0, 0)
            _x11.XSync(self._dpy, 0)
            _x11.XCloseDisplay(self._dpy)
            self._dpy = None

    def _code(self, name):
        code = _x11.XKeysymToKeycode(self._dpy, _x11.XStringToKeysym(name.encode()))
        if not code:
            raise ValueError("no key for the keysym %r" % name)
        return code

    def sync(self):
        _x11.XSync(self._dpy, 0)

    def chord(self, keys):
        names = keys.split("+")
        codes = [self._code(self._MODIFIERS.get(n.lower(), n)) for n in names]
        for code in codes:
            _xtst.XTestFakeKeyEvent(self._dpy, code, 1, 0)
            self._held.append(code)
        for code in reversed(codes):
            _xtst.XTestFakeKeyEvent(self._dpy, code, 0, 0)
            self._held.remove(code)
        _x11.XFlush(self._dpy)


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_ignoring = _ERROR_HANDLER(lambda display, event: 0)


def ignore_x_errors():
    """A request to a window that has just gone (a storm closes windows as they vanish) raises an
    X error, which by default ends the whole process: ignore them in this process instead."""
    _x11.XSetErrorHandler(_ignoring)

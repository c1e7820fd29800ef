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

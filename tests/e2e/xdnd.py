# SPDX-License-Identifier: GPL-3.0-or-later
"""Files dropped on a window as a file manager drops them: the X drag-and-drop protocol (XDND,
version 5) spoken by a small source window of our own, through the X server, so that the
program's toolkit sees the same client messages and the same selection request as from any
desktop."""

import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

VERSION = 5


class DropError(AssertionError):
    pass


class FileDrag:
    """One drag source on the display. drop() runs a whole drag: enter, position, then drop or
    leave; it answers the target's request for the data and returns whether the target took
    the drop."""

    def __init__(self, display_name):
        self.dpy = display.Display(display_name)
        self.root = self.dpy.screen().root
        self.source = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent,
                                              override_redirect=True)
        self.source.map()
        atom = self.dpy.intern_atom
        self.aware = atom("XdndAware")
        self.selection = atom("XdndSelection")
        self.enter, self.position, self.status = atom("XdndEnter"), atom("XdndPosition"), \
            atom("XdndStatus")
        self.leave, self.drop_msg, self.finished = atom("XdndLeave"), atom("XdndDrop"), \
            atom("XdndFinished")
        self.copy = atom("XdndActionCopy")
        self.uri_list = atom("text/uri-list")
        self.targets = atom("TARGETS")
        self.dpy.sync()

    def close(self):
        self.source.destroy()
        self.dpy.close()

    def target_at(self, x, y):
        """The XDND-aware window under the screen point (x, y): the deepest mapped window there
        that announces the protocol, as a drag source looks it up."""
        window, found = self.root, None
        while True:
            child = window.translate_coords(self.root, x, y).child
            if not child:
                return found
            prop = child.get_full_property(self.aware, Xatom.ATOM)
            if prop is not None and prop.value and prop.value[0] >= 3:
                found = child
            window = child

    def _send(self, target, kind, data):
        ev = event.ClientMessage(window=target, client_type=kind,
                                 data=(32, (self.source.id, *data)))
        target.send_event(ev)
        self.dpy.flush()

    def _wait(self, want, timeout):
        """Serve selection requests until a client message of kind want arrives."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if not self.dpy.pending_events():
                time.sleep(0.01)
                continue
            ev = self.dpy.next_event()
            if ev.type == X.SelectionRequest:
                self._answer(ev)
            elif ev.type == X.ClientMessage and ev.client_type == want:
                return ev.data[1][1]  # (format, longs): the flags word
        raise DropError("no %s from the drop target in %gs" % (self.dpy.get_atom_name(want),
                                                              timeout))

    def _answer(self, req):
        """Give the requested form of the dragged data, or refuse it."""
        prop = req.property or req.target
        if req.target == self.uri_list:
            req.requestor.change_property(prop, self.uri_list, 8, self._payload)
        elif req.target == self.targets:
            req.requestor.change_property(prop, Xatom.ATOM, 32, [self.uri_list, self.targets])
        else:
            prop = X.NONE
        req.requestor.send_event(event.SelectionNotify(
            time=req.time, requestor=req.requestor, selection=req.selection, target=req.target,
            property=prop))
        self.dpy.flush()

    def drop(self, x, y, urls, timeout=5.0):
        """Drag the URLs (file:// or any) to the screen point and drop them there. Returns
        True when the target accepted the drop, False when it refused it at the position."""
        target = self.target_at(x, y)
        if target is None:
            raise DropError("no window that takes drops at %d, %d" % (x, y))
        self._payload = "".join(u + "\r\n" for u in urls).encode()
        self.source.set_selection_owner(self.selection, X.CurrentTime)
        self._send(target, self.enter, (VERSION << 24, self.uri_list, 0, 0))
        self._send(target, self.position, (0, (x << 16) | y, X.CurrentTime, self.copy))
        accepted = self._wait(self.status, timeout) & 1
        if not accepted:
            self._send(target, self.leave, (0, 0, 0, 0))
            return False
        self._send(target, self.drop_msg, (0, X.CurrentTime, 0, 0))
        return bool(self._wait(self.finished, timeout) & 1)


def file_url(path):
    from urllib.parse import quote

    return "file://" + quote(path)

# SPDX-License-Identifier: GPL-3.0-or-later
"""What every panel of the page builds on: the program on the accessibility bus, its main frame,
strict look-ups of controls, reading their texts, and real X input.

A control is looked up by exactly one role and its exact accessible name (labels, whose name is
the text they show, by their exact description instead). A control that is missing, doubled or
of another role fails with its name and the tree it was looked for in: a broken tree must not
pass for a working one.
"""

import time

import pyatspi

from session import wait_for

CAPTION = "Tellurin v4.1"

# Lists and tables hand out their items and cells on request: a walk into them would ask for
# every one.
_CONTAINERS = {
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_TREE,
}

# Characters type_keys() sends under a keysym name of their own.
_KEYSYMS = {
    ".": "period",
    ",": "comma",
    "-": "minus",
    "+": "plus",
    "/": "slash",
    "_": "underscore",
    ";": "semicolon",
    " ": "space",
    "\n": "Return",
    "\t": "Tab",
}


def plain(text):
    """A text as the eye reads it: access-key marks dropped ("E&xit" is "Exit", "&&" is "&"),
    runs of white space as one blank, no trailing colon. The one normaliser of the journeys."""
    text = (text or "").replace("&&", "\0").replace("&", "").replace("\0", "&")
    text = " ".join(text.split())
    return text[:-1].rstrip() if text.endswith(":") else text


def has_state(obj, state):
    return obj.getState().contains(state)


def is_shown(obj):
    return has_state(obj, pyatspi.STATE_SHOWING) and has_state(obj, pyatspi.STATE_VISIBLE)


def children(obj):
    out = []
    for i in range(obj.childCount):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            out.append(child)
    return out


def text_of(obj):
    """What a control shows: its Text interface, else its name (a label's name is its text)."""
    try:
        text = obj.queryText()
    except NotImplementedError:
        return obj.name or ""
    return text.getText(0, text.characterCount)


def extents(obj):
    ext = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return ext.x, ext.y, ext.width, ext.height


def role_name(role):
    """A role as the bridge spells it: "push button"."""
    return pyatspi.Atspi.role_get_name(role)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def dump_tree(obj, depth=0, lines=None, max_children=40):
    """The accessible tree below obj, one line per object, for failure reports."""
    if lines is None:
        lines = []
    try:
        states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
        line = "%s[%s] %r" % ("  " * depth, obj.getRoleName(), obj.name)
        if obj.description:
            line += " desc=%r" % obj.description
        try:
            text = obj.queryText()
            line += " text=%r" % text.getText(0, min(text.characterCount, 200))
        except NotImplementedError:
            pass
        try:
            line += " extents=%r" % (extents(obj),)
        except NotImplementedError:
            pass
        line += " {%s}" % ",".join(states)
        lines.append(line)
        kids = children(obj)
        for child in kids[:max_children]:
            dump_tree(child, depth + 1, lines, max_children)
        if len(kids) > max_children:
            lines.append("%s... %d more" % ("  " * (depth + 1), len(kids) - max_children))
    except Exception as exc:
        lines.append("%s<unreadable: %r>" % ("  " * depth, exc))
    return lines


def _report(message, root):
    return "%s\nlooked for in:\n%s" % (message, "\n".join(dump_tree(root)))


class Missing(LookupError):
    """No control of that role and name, yet: a window still being built may add it."""

    def __init__(self, message, root):
        super().__init__(message)
        self.message, self._root, self._report = message, root, None

    def __str__(self):
        # Dumped only when shown: a poll that retries meets Missing many times.
        if self._report is None:
            self._report = _report(self.message, self._root)
        return self._report

    def __repr__(self):
        return "Missing(%r)" % self.message


class Broken(AssertionError):
    """A control doubled or of the wrong role: no amount of waiting mends that."""

    def __init__(self, message, root):
        super().__init__(_report(message, root))


class Control:
    """How one control is known: its role and its exact accessible name, or for a label, whose
    name is its text, its exact accessible description."""

    def __init__(self, role, name=None, description=None):
        assert (name is None) != (description is None)
        self.role, self.name, self.description = role, name, description

    def __str__(self):
        what = "%r" % self.name if self.description is None else "described %r" % self.description
        return "%s %s" % (role_name(self.role), what)


class Tree:
    """The objects below root as one reading, outside lists and tables."""

    def __init__(self, root):
        self.root = root
        self.entries = []

        def walk(obj):
            for child in children(obj):
                self.entries.append((child.getRole(), child.name, child.description, child))
                if child.getRole() not in _CONTAINERS:
                    walk(child)

        walk(root)

    def one(self, control):
        """The one object that is control; Missing or Broken when there is none or several."""
        key = 1 if control.description is None else 2
        wanted = control.name if control.description is None else control.description
        same = [e for e in self.entries if e[key] == wanted]
        hits = [e[3] for e in same if e[0] == control.role]
        if len(hits) == 1:
            return hits[0]
        if hits:
            raise Broken("%d controls are the %s" % (len(hits), control), self.root)
        if same:
            raise Broken(
                "the %s is a %s" % (control, " and a ".join(e[3].getRoleName() for e in same)),
                self.root,
            )
        raise Missing("no %s" % control, self.root)


def look_up(root, control):
    return Tree(root).one(control)


class Panel:
    """One area of the main window. controls maps each attribute to the control it holds, or to
    a dict of them; the page looks them all up once, with find."""

    controls = {}

    def __init__(self, core, find):
        self.core = core
        for attribute, wanted in self.controls.items():
            if isinstance(wanted, dict):
                setattr(self, attribute, {key: find(c) for key, c in wanted.items()})
            else:
                setattr(self, attribute, find(wanted))

    @classmethod
    def every_control(cls):
        for wanted in cls.controls.values():
            yield from wanted.values() if isinstance(wanted, dict) else (wanted,)


def settle(resolve, timeout, check_alive):
    """resolve() once it stops raising Missing; after timeout its report is the failure."""
    deadline = time.monotonic() + timeout
    while True:
        check_alive()
        try:
            return resolve()
        except Missing as missing:
            if time.monotonic() >= deadline:
                raise AssertionError(str(missing)) from None
        time.sleep(0.05)


class Core:
    """One running program: its application object, its main frame, and input to it."""

    def __init__(self, session, app, start_timeout):
        self.session = session
        self.app = app
        self.accessible_app = wait_for(
            lambda: self._alive() and find_application(app.pid),
            start_timeout,
            message="program registered on the accessibility bus",
        )
        self.window = settle(
            lambda: self.top_level(pyatspi.ROLE_FRAME, CAPTION, required=True),
            start_timeout,
            self._alive,
        )

    def _alive(self):
        if not self.app.running():
            raise AssertionError(
                "program ended with status %s\n%s" % (self.app.proc.returncode, self.app.output())
            )
        return True

    # Windows

    def shown_windows(self):
        return [w for w in children(self.accessible_app) if is_shown(w)]

    def top_level(self, role, title, required=False):
        """The program's shown top-level window of that role and exact title; None when there
        is none (or Missing, when required)."""
        control = Control(role, name=title)
        same = [w for w in self.shown_windows() if w.name == title]
        hits = [w for w in same if w.getRole() == role]
        if len(hits) > 1:
            raise Broken("%d shown windows are the %s" % (len(hits), control), self.accessible_app)
        if not hits and same:
            raise Broken(
                "the window %r is a %s, not a %s"
                % (title, same[0].getRoleName(), role_name(role)),
                self.accessible_app,
            )
        if not hits and required:
            raise Missing("no shown %s" % control, self.accessible_app)
        return hits[0] if hits else None

    def windows_titled(self, title):
        """Every shown top-level window of that exact title, whatever its role."""
        return [w for w in self.shown_windows() if w.name == title]

    def caption(self):
        return self.window.name

    def window_active(self):
        return has_state(self.window, pyatspi.STATE_ACTIVE)

    def window_extents(self):
        return extents(self.window)

    def x_window(self):
        return self.app.x_window(CAPTION)

    # Focus

    def focused(self):
        """The focused control of the active window: the deepest focused object outside lists and
        tables, or the list or table itself."""
        for top in children(self.accessible_app):
            if has_state(top, pyatspi.STATE_ACTIVE):
                hit = focused_below(top)
                if hit is not None:
                    return hit
        return None

    def focused_name(self):
        obj = self.focused()
        return obj.name if obj is not None else None

    # Input

    def wait_for(self, cond, timeout=5.0, message=None):
        return wait_for(lambda: self._alive() and cond(), timeout, message=message)

    def press(self, *keys):
        """Key strokes by X keysym name ("Return", "Delete", "ctrl+e", "2")."""
        self.wait_for(
            lambda: self.window_active() or len(self.shown_windows()) > 1,
            5,
            "a window to type into",
        )
        self.session.xdotool("key", "--delay", "40", *keys)

    def type_keys(self, text):
        """Each character as one key stroke."""
        self.press(*[_KEYSYMS.get(ch, ch) for ch in text])

    def click_at(self, x, y, button=1):
        self.session.xdotool("mousemove", x, y, "click", button)

    def click(self, obj, button=1):
        x, y, w, h = extents(obj)
        if w <= 0 or h <= 0:
            raise AssertionError("%r has no area on screen" % obj.name)
        self.click_at(x + w // 2, y + h // 2, button)

    def rest_on(self, obj, dx=0, dy=0):
        """Move the pointer onto the middle of obj (plus an offset) and leave it there."""
        x, y, w, h = extents(obj)
        self.rest_at(x + w // 2 + dx, y + h // 2 + dy)

    def rest_at(self, x, y):
        self.session.xdotool("mousemove", "--sync", x, y)


def focused_below(obj):
    for child in children(obj):
        if has_state(child, pyatspi.STATE_FOCUSED):
            return child
        if child.getRole() in _CONTAINERS or not is_shown(child):
            continue
        hit = focused_below(child)
        if hit is not None:
            return hit
    return None

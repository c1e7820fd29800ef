"""The main window as the journeys see it: read through AT-SPI, driven through the X server.

Controls are looked up once by accessible role and name. Reads go to the live objects each
time; nothing is cached on this side.
"""

import time

import pyatspi

from session import wait_for

CAPTION = "Tellurin v4.1"
ROW_LABELS = (
    "Annual Earnings per Share",
    "Annual Dividends per Share",
    "Annual Growth Rate (%)",
    "Term (years)",
    "Target Yield (%)",
)
BUTTONS = ("Clear", "Detail", "Close", "Up +1", "Down -1", "Help")
CHART = "Growth and term chart"
MESSAGE_TITLES = ("Tellurin", "Exit", "TechInfo")

# Characters type_keys() sends under a keysym name of their own.
_KEYSYMS = {
    ".": "period",
    ",": "comma",
    "-": "minus",
    "+": "plus",
    " ": "space",
    "\n": "Return",
    "\t": "Tab",
}

_CONTAINER_ROLES = {
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_TREE,
}
_BUTTON_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON}
_LABEL_ROLES = {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_STATUS_BAR}
_DIALOG_ROLES = {
    pyatspi.ROLE_DIALOG,
    pyatspi.ROLE_ALERT,
    pyatspi.ROLE_FILE_CHOOSER,
    pyatspi.ROLE_FRAME,
    pyatspi.ROLE_WINDOW,
}


def _norm(name):
    return " ".join((name or "").replace("&", "").split()).rstrip(":").strip().lower()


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


def text_of(obj, own_name=None):
    """What a control shows: its Text interface, else whichever of name and description is not
    merely the control's identifying name own_name."""
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    name, description = obj.name or "", obj.description or ""
    if own_name is not None:
        if _norm(name) == _norm(own_name):
            return description
        if _norm(description) == _norm(own_name):
            return name
    return description or name


def extents(obj):
    ext = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return ext.x, ext.y, ext.width, ext.height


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


class TellurinPage:
    """The main window of one running program."""

    def __init__(self, session, app, start_timeout=20.0):
        self.session = session
        self.app = app
        self.accessible_app = wait_for(
            lambda: self._alive() and find_application(app.pid),
            start_timeout,
            message="program registered on the accessibility bus",
        )
        self.window = wait_for(
            self._main_frame, start_timeout, message="main window %r shown" % CAPTION
        )
        self._controls = []
        wait_for(self._find_controls, start_timeout, message="the window's controls")
        self.grid = self._control("Parameters", _CONTAINER_ROLES)
        self.value_box = self._control("Theoretic Stock Value", _LABEL_ROLES)
        self.warning = self._control("Warning", _LABEL_ROLES)
        self.detail = self._control("Detail", _CONTAINER_ROLES)
        self.editor = self._control("Figure", {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY})
        self.yield_list = self._control("Target Yield", _CONTAINER_ROLES)
        self._rows = None
        missing = [
            name
            for name, obj in (
                ("Parameters", self.grid),
                ("Figure", self.editor),
                ("Target Yield", self.yield_list),
            )
            if obj is None
        ]
        if missing:
            raise AssertionError("the window exposes no control named %s" % ", ".join(missing))

    def missing_controls(self):
        """Expected accessible names that the window does not expose."""
        expected = ("Parameters", "Theoretic Stock Value", "Warning", "Detail", "Figure",
                    "Target Yield", CHART)
        missing = [name for name in expected if self._control(name, ()) is None]
        for name in BUTTONS:
            obj = self._control(name, _BUTTON_ROLES)
            if obj is None or obj.getRole() not in _BUTTON_ROLES:
                missing.append("button " + name)
        return missing

    def _alive(self):
        if not self.app.running():
            raise AssertionError(
                "program ended with status %s\n%s" % (self.app.proc.returncode, self.app.output())
            )
        return True

    def _main_frame(self):
        for win in children(self.accessible_app):
            if win.getRole() == pyatspi.ROLE_FRAME and win.name == CAPTION and is_shown(win):
                return win
        return None

    def _find_controls(self):
        found = []

        def walk(obj):
            for child in children(obj):
                found.append((child.getRole(), child.name or "", child.description or "", child))
                if child.getRole() not in _CONTAINER_ROLES:
                    walk(child)

        walk(self.window)
        self._controls = found
        # The value box is what the program fills last at start-up.
        return self._control("Theoretic Stock Value", _LABEL_ROLES) is not None

    def _control(self, name, roles):
        """The control identified by name: as its accessible name, else as its description (a
        label may carry its text as the name), first with the expected role, then with any."""
        tests = (
            lambda n, d: n == name,
            lambda n, d: d == name,
            lambda n, d: _norm(n) == _norm(name),
            lambda n, d: _norm(d) == _norm(name),
        )
        for any_role in (False, True):
            for test in tests:
                for role, n, d, obj in self._controls:
                    if (any_role or role in roles) and test(n, d):
                        return obj
        return None

    def button(self, name):
        obj = self._control(name, _BUTTON_ROLES)
        if obj is None or obj.getRole() not in _BUTTON_ROLES:
            raise AssertionError("no button named %r" % name)
        return obj

    # Reading

    def caption(self):
        return self.window.name

    def value_text(self):
        return text_of(self.value_box, "Theoretic Stock Value").strip()

    def warning_text(self):
        if self.warning is None:
            raise AssertionError("the window exposes no label named 'Warning'")
        return text_of(self.warning, "Warning")

    def _row_map(self):
        """Parameter row 1..5 -> (table row, table column) of its figure."""
        if self._rows is not None:
            return self._rows
        table = self.grid.queryTable()
        labels = [_norm(label) for label in ROW_LABELS]
        rows, figure_col = {}, 0
        for r in range(table.nRows):
            header = None
            try:
                header = table.getRowHeader(r)
            except Exception:
                pass
            name = _norm(header.name) if header is not None else ""
            if name not in labels and table.nColumns > 1:
                # Labels as an ordinary first column: the figure is in the next one.
                cell = table.getAccessibleAt(r, 0)
                if cell is not None and _norm(text_of(cell)) in labels:
                    name, figure_col = _norm(text_of(cell)), 1
            if name in labels:
                rows[labels.index(name) + 1] = r
        if len(rows) != 5:
            # No readable labels: take the last five rows in order.
            first = table.nRows - 5
            rows = {i + 1: first + i for i in range(5)}
        self._rows = {k: (r, figure_col) for k, r in rows.items()}
        return self._rows

    def cell_object(self, row):
        r, c = self._row_map()[row]
        return self.grid.queryTable().getAccessibleAt(r, c)

    def cell(self, row):
        """The text of parameter row 1 to 5."""
        return text_of(self.cell_object(row))

    def cells(self):
        return [self.cell(row) for row in range(1, 6)]

    def detail_shown(self):
        if self.detail is None:
            raise AssertionError("the window exposes no table named 'Detail'")
        return is_shown(self.detail)

    def focused(self):
        """The focused control of the active window: the deepest focused object outside lists and
        tables, or the list or table itself."""
        for top in children(self.accessible_app):
            if not has_state(top, pyatspi.STATE_ACTIVE):
                continue
            hit = self._focused_below(top)
            if hit is not None:
                return hit
        return None

    def _focused_below(self, obj):
        for child in children(obj):
            if has_state(child, pyatspi.STATE_FOCUSED):
                return child
            if child.getRole() in _CONTAINER_ROLES or not is_shown(child):
                continue
            hit = self._focused_below(child)
            if hit is not None:
                return hit
        return None

    def focused_name(self):
        obj = self.focused()
        return obj.name if obj is not None else None

    def window_active(self):
        return has_state(self.window, pyatspi.STATE_ACTIVE)

    def window_extents(self):
        return extents(self.window)

    def yield_items(self):
        return [item.name for item in children(self.yield_list)]

    def yield_selection(self):
        """Indices of the selected items of the target-yield list."""
        return [
            i
            for i, item in enumerate(children(self.yield_list))
            if has_state(item, pyatspi.STATE_SELECTED)
        ]

    def dialogs(self):
        """Shown windows of the program other than the main window, as (title, [texts])."""
        out = []
        for win in children(self.accessible_app):
            if win.getRole() not in _DIALOG_ROLES or not is_shown(win):
                continue
            if win == self.window or win.name == CAPTION:
                continue
            texts = []

            def walk(obj):
                for child in children(obj):
                    if child.getRole() in _LABEL_ROLES and text_of(child):
                        texts.append(text_of(child))
                    walk(child)

            walk(win)
            out.append((win.name, texts))
        return out

    def message_box(self):
        """The first open message box as (title, text), or None."""
        for title, texts in self.dialogs():
            if title in MESSAGE_TITLES:
                return title, "\n".join(texts)
        return None

    # Acting

    def wait_for(self, cond, timeout=5.0, message=None):
        return wait_for(lambda: self._alive() and cond(), timeout, message=message)

    def wait_until_ready(self, timeout=10.0):
        """The window active with the editor focused: keys then reach the editor."""
        self.wait_for(self.window_active, timeout, "main window active")
        self.wait_for(lambda: self.focused_name() == "Figure", timeout, "editor focused")

    def press(self, *keys):
        """Key strokes by X keysym name ("Return", "Delete", "ctrl+e", "2")."""
        self.wait_for(lambda: self.window_active() or self.dialogs(), 5, "a window to type into")
        self.session.xdotool("key", "--delay", "40", *keys)

    def type_keys(self, text):
        """Each character as one key stroke."""
        self.press(*[_KEYSYMS.get(ch, ch) for ch in text])

    def click_at(self, x, y, button=1):
        self.session.xdotool("mousemove", x, y, "click", button)

    def click(self, obj):
        x, y, w, h = extents(obj)
        if w <= 0 or h <= 0:
            raise AssertionError("%r has no area on screen" % obj.name)
        self.click_at(x + w // 2, y + h // 2)

    def click_cell(self, row):
        self.click(self.cell_object(row))

    def yield_item(self, index):
        item = self.yield_list.getChildAtIndex(index)
        expected = "" if index == 0 else str(index)
        if item is None or item.name != expected:
            # Lists that count their items differently: find the item by its text.
            matches = [it for it in children(self.yield_list) if it.name == expected]
            if not matches:
                raise AssertionError("target-yield list has no item %r" % expected)
            item = matches[0]
        return item

    def pick_yield(self, index):
        """Click the list item at index (0 is the empty top item, k the yield k)."""
        lx, ly, lw, lh = extents(self.yield_list)
        item = self.yield_item(index)
        for _ in range(60):
            x, y, w, h = extents(item)
            if h > 0 and y >= ly and y + h <= ly + lh:
                break
            # Scroll with the wheel: it moves the view, not the selection.
            self.click_at(lx + lw // 2, ly + lh // 2, 5 if y >= ly + lh else 4)
            time.sleep(0.02)
        else:
            raise AssertionError("list item %d does not come into view" % index)
        self.click_at(x + w // 2, y + h // 2)

    def push(self, name):
        """Press a toolbar button with the mouse."""
        self.click(self.button(name))

    def x_window(self):
        return self.app.x_window(CAPTION)

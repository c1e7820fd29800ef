# SPDX-License-Identifier: GPL-3.0-or-later
"""The menu bar and its menus, the message boxes, and the help window that F1 opens."""

import html.parser
import os

import pyatspi

from page.core import (
    Broken,
    Control,
    Panel,
    Tree,
    children,
    extents,
    is_shown,
    look_up,
    plain,
    text_of,
)

# The menus and their items as the program writes them, access-key marks and all.
MENUS = {
    "&File": ("E&xit System",),
    "&Convert": ("PE to Earnings", "Yield to Dividends"),
    "&Analysis": ("Market Price...", "Sensitivity Table...", "Watch List..."),
    "&Help": ("Online &Help", "&TechInfo"),
}

HELP_TITLE = "Tellurin Help"
HELP_TEXT = Control(pyatspi.ROLE_LABEL, name="Help")


def access_key(text):
    """The key that goes with "&" in a menu text."""
    marked = text.replace("&&", "").find("&")
    if marked < 0:
        raise AssertionError("%r has no access key" % text)
    return text.replace("&&", "")[marked + 1].lower()


class _TitleReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.title, self._in_title = "", False

    def handle_starttag(self, tag, attrs):
        self._in_title = tag == "title"

    def handle_endtag(self, tag):
        self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


class Menus(Panel):
    # Qt gives the bar no name of its own; its items carry the names.
    controls = {"_bar": Control(pyatspi.ROLE_MENU_BAR, name="")}

    def __init__(self, core, find):
        super().__init__(core, find)
        self._menus, self._open = {}, None
        bar = Tree(self._bar)
        for title, items in MENUS.items():
            menu = bar.one(Control(pyatspi.ROLE_MENU_ITEM, name=plain(title)))
            popup = [c for c in children(menu) if c.getRole() == pyatspi.ROLE_POPUP_MENU]
            if len(popup) != 1:
                raise Broken("the menu %r has %d popup menus" % (title, len(popup)), menu)
            for item in items:
                look_up(popup[0], Control(pyatspi.ROLE_MENU_ITEM, name=plain(item)))
            self._menus[title] = popup[0]

    # The menu bar

    def open(self, title):
        """Open a menu of the bar with its Alt access key; it opens on its first enabled item."""
        self.core.press("alt+" + access_key(title))
        self.core.wait_for(lambda: is_shown(self._menus[title]), 5, "the menu %r opens" % title)
        self._open = title

    def choose(self, item):
        """In the menu just opened, the item with its access key."""
        if item not in MENUS[self._open]:
            raise AssertionError("the menu %r has no item %r" % (self._open, item))
        self.core.press(access_key(item))

    # Message boxes

    def message_box(self):
        """The open message box as (title, text), or None."""
        boxes = [w for w in self.core.shown_windows() if w.getRole() == pyatspi.ROLE_ALERT]
        if len(boxes) > 1:
            raise Broken("%d message boxes are open" % len(boxes), self.core.accessible_app)
        if not boxes:
            return None
        labels = [o for _, _, _, o in Tree(boxes[0]).entries if o.getRole() == pyatspi.ROLE_LABEL]
        return boxes[0].name, "\n".join(t for t in map(text_of, labels) if t)

    def answer(self, title, button):
        """Click a button of the message box titled title."""
        box = self.core.wait_for(lambda: self.core.top_level(pyatspi.ROLE_ALERT, title), 5,
                                 "the %r box" % title)
        self.core.click(look_up(box, Control(pyatspi.ROLE_PUSH_BUTTON, name=button)))

    # Help

    def help_file(self):
        """The help file beside the program, or None."""
        path = os.path.splitext(self.core.session.app_path)[0] + ".hlp"
        return path if os.path.isfile(path) else None

    def help_title(self):
        """The title the help window takes: the help file's own, else the viewer's."""
        path = self.help_file()
        if path is None:
            return HELP_TITLE
        reader = _TitleReader()
        with open(path, encoding="utf-8", errors="replace") as f:
            reader.feed(f.read())
        return plain(reader.title) or HELP_TITLE

    def help_window(self, title):
        """The shown help window, or None."""
        return self.core.top_level(pyatspi.ROLE_FRAME, title)

    def help_windows(self, title):
        """How many shown windows carry the help window's title."""
        return len(self.core.windows_titled(title))

    def help_text(self, title):
        win = self.help_window(title)
        if win is None:
            raise AssertionError("no help window %r" % title)
        return text_of(look_up(win, HELP_TEXT))

    def help_text_at_top(self, title, length=120):
        """The help text from the first character shown at the top of the help window's page."""
        win = self.help_window(title)
        if win is None:
            raise AssertionError("no help window %r" % title)
        page = look_up(win, HELP_TEXT)
        x, y, w, h = extents(page)
        text = page.queryText()
        offset = text.getOffsetAtPoint(x + 12, y + 12, pyatspi.DESKTOP_COORDS)
        return text.getText(max(offset, 0), max(offset, 0) + length)

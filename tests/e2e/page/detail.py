# SPDX-License-Identifier: GPL-3.0-or-later
"""The year-by-year detail table that the Detail button shows, and its context menu."""

import time

import pyatspi

from page.core import Control, Panel, extents, has_state, is_shown, text_of

COPY = Control(pyatspi.ROLE_MENU_ITEM, name="Copy")


class Detail(Panel):
    controls = {"table_object": Control(pyatspi.ROLE_TABLE, name="Detail")}

    def shown(self):
        return is_shown(self.table_object)

    def cells_showing(self):
        """The cells, heading row included, that report themselves as showing."""
        table = self.table_object.queryTable()
        cells = [table.getColumnHeader(c) for c in range(table.nColumns)]
        cells += [table.getAccessibleAt(r, c) for r in range(table.nRows) for c in range(table.nColumns)]
        return sum(1 for cell in cells if cell is not None and has_state(cell, pyatspi.STATE_SHOWING))

    def table(self):
        """Every cell, the heading row first."""
        table = self.table_object.queryTable()
        headings = []
        for c in range(table.nColumns):
            header = table.getColumnHeader(c)
            headings.append(text_of(header) if header is not None else "")
        out = [headings] if any(headings) else []
        for r in range(table.nRows):
            out.append([text_of(table.getAccessibleAt(r, c)) for c in range(table.nColumns)])
        return out

    def open_menu(self):
        """Open the context menu with the right button and step onto its first item. Returns
        (role, name) of the item that takes the focus and of its menu, menu first.

        A popup menu is no child of the application in the tree: a screen reader meets it by the
        focus events of its items, and so does this."""
        from gi.repository import Atspi, GLib

        focused = []

        def on_focus(event):
            if event.detail1:
                focused.append(event.source)

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        try:
            x, y, w, h = extents(self.table_object)
            self.core.click_at(x + 30, y + 30, 3)
            time.sleep(0.3)
            self.core.press("Down")

            def item():
                while GLib.MainContext.default().iteration(False):
                    pass
                for obj in focused:
                    try:
                        if int(obj.get_role()) == int(COPY.role) and obj.get_name() == COPY.name:
                            return obj
                    except GLib.Error:
                        continue
                return None

            copy = self.core.wait_for(item, 5, "the menu's %s takes the focus" % COPY)
        finally:
            listener.deregister("object:state-changed:focused")
        menu = copy.get_parent()
        return [(menu.getRoleName(), menu.name), (copy.getRoleName(), copy.name)]

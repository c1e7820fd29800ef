# SPDX-License-Identifier: GPL-3.0-or-later
"""The target-yield list: an empty top item, then the yields 1 to 100."""

import time

import pyatspi

from page.core import Broken, Control, Panel, children, extents, has_state

LIST = Control(pyatspi.ROLE_LIST, name="Target Yield")


class YieldList(Panel):
    controls = {"list": LIST}

    def items(self):
        return [item.name for item in children(self.list)]

    def selection(self):
        """Indices of the selected items."""
        return [i for i, item in enumerate(children(self.list))
                if has_state(item, pyatspi.STATE_SELECTED)]

    def item(self, index):
        """The list item at index: 0 is the empty top item, k the yield k."""
        expected = "" if index == 0 else str(index)
        item = self.list.getChildAtIndex(index)
        if item is None or item.getRole() != pyatspi.ROLE_LIST_ITEM or item.name != expected:
            raise Broken("item %d of the %s is not the list item %r" % (index, LIST, expected),
                         self.list)
        return item

    def pick(self, index):
        """Click the list item at index, scrolled into view first."""
        lx, ly, lw, lh = extents(self.list)
        item = self.item(index)
        for _ in range(60):
            x, y, w, h = extents(item)
            if h > 0 and y >= ly and y + h <= ly + lh:
                break
            # Scroll with the wheel: it moves the view, not the selection.
            self.core.click_at(lx + lw // 2, ly + lh // 2, 5 if y >= ly + lh else 4)
            time.sleep(0.02)
        else:
            raise AssertionError("list item %d does not come into view" % index)
        self.core.click_at(x + w // 2, y + h // 2)

# SPDX-License-Identifier: GPL-3.0-or-later
"""The growth and term chart: a picture, known to assistive technology by its name only."""

import pyatspi

from page.core import Control, Panel, extents


class Chart(Panel):
    controls = {"chart": Control(pyatspi.ROLE_FILLER, name="Growth and term chart")}

    def extents(self):
        return extents(self.chart)

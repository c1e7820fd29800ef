"""The growth and term chart: a picture, known to assistive technology by its name only."""

import pyatspi

from page.core import Control, extents

CHART = Control(pyatspi.ROLE_FILLER, name="Growth and term chart")
CONTROLS = (CHART,)


class Chart:
    def __init__(self, core, found):
        self.core = core
        self.chart = found[CHART]

    def extents(self):
        return extents(self.chart)

# SPDX-License-Identifier: GPL-3.0-or-later
"""The growth and term chart on a real display: how it looks after start-up, and a drag with the
mouse that sets the term and the growth rate."""

import os
import subprocess
import time

from journey import Journey

TWIPS_PER_PIXEL = 15
BORDER = 1  # the chart's border, in pixels

DARK_BLUE = (0, 0, 128)
DARK_RED = (128, 0, 0)
WHITE = (255, 255, 255)
SILVER = (192, 192, 192)

# Where the axis strips stand against the chart, in pixels (from the window's layout in twips).
GROWTH_STRIP = ((180 - 840) // TWIPS_PER_PIXEL, 0)
TERM_STRIP = ((300 - 840) // TWIPS_PER_PIXEL, (5490 - 360) // TWIPS_PER_PIXEL)


class Screenshot:
    """A region of the screen as RGB pixels, read through ImageMagick."""

    def __init__(self, png, region):
        x, y, w, h = region
        ppm = subprocess.run(
            ["convert", png, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8",
             "ppm:-"],
            capture_output=True,
            check=True,
            timeout=20,
        ).stdout
        # P6 header: magic, width, height, maximum, each followed by one blank.
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        self.origin = (x, y)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def at(self, x, y):
        """The colour at screen position (x, y)."""
        dx, dy = x - self.origin[0], y - self.origin[1]
        if not (0 <= dx < self.width and 0 <= dy < self.height):
            raise AssertionError("(%d, %d) is outside the screenshot" % (x, y))
        i = 3 * (dy * self.width + dx)
        return tuple(self.data[i:i + 3])


def is_dark(rgb):
    return max(rgb) < 80


class ChartJourney(Journey):
    def chart_area(self):
        """Screen position of the chart's drawing area (inside its border), and its size."""
        x, y, w, h = self.page.chart.extents()
        self.assertEqual((w, h), (2220 // TWIPS_PER_PIXEL, 5040 // TWIPS_PER_PIXEL))
        return x + BORDER, y + BORDER

    def at_twips(self, area, x, y):
        """Screen pixel of a chart position in twips."""
        return area[0] + x // TWIPS_PER_PIXEL, area[1] + y // TWIPS_PER_PIXEL

    def window_shot(self, name):
        """A screenshot of the whole screen, and a copy cropped to the program's window."""
        shot = self.session.screenshot(os.path.join(self.session.artifacts, name + "-screen.png"))
        x, y, w, h = self.page.window_extents()
        cropped = os.path.join(self.session.artifacts, name + ".png")
        subprocess.run(
            ["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", cropped],
            check=True,
            timeout=20,
        )
        return shot, (x, y, w, h)

    def test_looks_as_laid_out_after_start_up(self):
        area = self.chart_area()
        shot, window = self.window_shot("chart-window")
        img = Screenshot(shot, window)
        ax, ay = area

        # White drawing area in a dark one-pixel border.
        self.assertEqual(img.at(ax + 100, ay + 20), WHITE)
        self.assertTrue(is_dark(img.at(ax - 1, ay + 20)), img.at(ax - 1, ay + 20))
        self.assertEqual(img.at(ax + 100, ay - 2), SILVER)
        # Cross-hairs at x 660 and y 2340, two pixels each.
        vx, hy = 660 // TWIPS_PER_PIXEL, 2340 // TWIPS_PER_PIXEL
        for x in (vx - 1, vx):
            self.assertEqual(img.at(ax + x, ay + 20), DARK_BLUE, "vertical line at %d" % x)
        self.assertEqual(img.at(ax + vx + 1, ay + 20), WHITE)
        for y in (hy - 1, hy):
            self.assertEqual(img.at(ax + 20, ay + y), DARK_RED, "horizontal line at %d" % y)
        self.assertEqual(img.at(ax + 20, ay + hy + 1), WHITE)

        # Growth ticks from x 360 to 480 every 120 down the strip, which is silver between them.
        gx, gy = ax - BORDER + GROWTH_STRIP[0], ay - BORDER + GROWTH_STRIP[1]
        for k in (1, 10, 25, 41):
            y = gy + 120 * k // TWIPS_PER_PIXEL
            self.assertTrue(is_dark(img.at(gx + 24, y)), "growth tick %d" % k)
            self.assertTrue(is_dark(img.at(gx + 31, y)), "growth tick %d" % k)
            self.assertEqual(img.at(gx + 28, y + 4), SILVER)
        # Term ticks under the chart at x 660, 780, ...: in line with the chart's cell edges.
        tx, ty = ax - BORDER + TERM_STRIP[0], ay - BORDER + TERM_STRIP[1]
        for i in (1, 5, 18):
            x = tx + (540 + 120 * i) // TWIPS_PER_PIXEL
            self.assertTrue(is_dark(img.at(x, ty)), "term tick %d" % i)
            self.assertTrue(is_dark(img.at(x, ty + 7)), "term tick %d" % i)
            self.assertEqual(img.at(x, ty + 8), SILVER)
        # Some ink in each label's place: 40 and 0 on the growth strip, 5 and 15 on the term one.
        for (x0, y0, w, h) in ((gx + 4, gy + 2, 20, 12), (gx + 4, gy + 322, 20, 12),
                               (tx + 71, ty + 9, 12, 13), (tx + 148, ty + 9, 20, 13)):
            self.assertTrue(
                any(is_dark(img.at(x, y)) for x in range(x0, x0 + w) for y in range(y0, y0 + h)),
                "no label near (%d, %d)" % (x0 - gx, y0 - gy),
            )

    def test_drag_sets_term_and_growth(self):
        page = self.page
        page.type_keys("2")
        page.press("Return")
        page.type_keys("1")
        page.yields.pick(8)
        page.wait_for(lambda: page.editing.cells() == ["2", "1", "", "", "8"], 5, "figures entered")
        area = self.chart_area()

        x, y = self.at_twips(area, 150, 150)
        self.session.xdotool("mousemove", "--sync", x, y)
        self.session.xdotool("mousedown", "1")
        try:
            # Term 2, growth 29, then out to the left of the chart (term 0), then term 5 and
            # growth 10.
            x, y = self.at_twips(area, 300, 1500)
            self.session.xdotool("mousemove", "--sync", x, y)
            page.wait_for(lambda: page.editing.cell(4) == "2" and page.editing.cell(3) == "29", 5,
                          "term 2 and growth 29 while dragging")
            self.session.xdotool("mousemove", "--sync", area[0] - 20, y)
            page.wait_for(lambda: page.editing.cell(4) == "0", 5, "term 0 left of the chart")
            page.wait_for(lambda: page.editing.value_text() == "Term missing", 5,
                          "value 'Term missing'")
            for tx, ty in ((450, 2400), (600, 3600), (660, 3780)):
                x, y = self.at_twips(area, tx, ty)
                self.session.xdotool("mousemove", "--sync", x, y)
        finally:
            self.session.xdotool("mouseup", "1")

        page.wait_for(lambda: page.editing.cells() == ["2", "1", "10", "5", "8"], 5,
                      "rows 3 and 4 read 10 and 5")
        page.wait_for(lambda: page.editing.value_text() == "33", 5, "value box reads 33")
        self.assertFalse(page.detail.shown())
        page.wait_for(lambda: page.focused_name() == "Figure", 5, "editor focused")

        # The cross-hairs stand on the cell's edges: x 600 and y 3720.
        shot, window = self.window_shot("chart-after-drag")
        img = Screenshot(shot, window)
        vx, hy = 600 // TWIPS_PER_PIXEL, 3720 // TWIPS_PER_PIXEL
        self.assertEqual(img.at(area[0] + vx, area[1] + 20), DARK_BLUE)
        self.assertEqual(img.at(area[0] + 100, area[1] + hy), DARK_RED)
        self.assertEqual(img.at(area[0] + 660 // TWIPS_PER_PIXEL, area[1] + 20), WHITE)

        # A move with the button up changes nothing.
        x, y = self.at_twips(area, 1500, 600)
        self.session.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.3)
        self.assertEqual(page.editing.cells(), ["2", "1", "10", "5", "8"])

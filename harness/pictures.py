"""A picture as raw RGB bytes, top row first, of the program's window or the
page's canvas alike, and the measures the tests take of it: a pixel, how
much of it is one colour, how much two differ. A failing comparison
(Picture.mismatch) leaves the picture and where it differs beside the
test's log, and says which command redraws the references."""

import os
import re
import subprocess

from .environment import TEST_LOG_DIR

REDRAW = "scripts/update-references redraws the reference pictures"


class Picture:
    def __init__(self, width, height, rgb):
        assert len(rgb) == 3 * width * height, "picture of unexpected size"
        self.width = width
        self.height = height
        self.rgb = rgb

    @classmethod
    def from_png(cls, png):
        ppm = subprocess.run(["convert", "png:-", "-alpha", "off", "-depth", "8", "ppm:-"],
                             input=png, capture_output=True, check=True, timeout=30).stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        width, height = int(header.group(1)), int(header.group(2))
        return cls(width, height, ppm[header.end():])

    def png(self):
        return subprocess.run(["convert", "-size", "%dx%d" % (self.width, self.height),
                               "-depth", "8", "rgb:-", "png:-"], input=bytes(self.rgb),
                              capture_output=True, check=True, timeout=30).stdout

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.rgb[offset:offset + 3])

    def count(self, colour, tolerance=2, region=None):
        x0, y0, x1, y1 = region or (0, 0, self.width, self.height)
        total = 0
        for y in range(y0, y1):
            row = self.rgb[3 * (y * self.width + x0):3 * (y * self.width + x1)]
            for i in range(0, len(row), 3):
                if all(abs(row[i + c] - colour[c]) <= tolerance for c in range(3)):
                    total += 1
        return total

    def difference(self, other):
        """Share of channel values that differ by more than a little."""
        assert (self.width, self.height) == (other.width, other.height)
        changed = sum(1 for a, b in zip(self.rgb, other.rgb) if abs(a - b) > 8)
        return changed / len(self.rgb)

    def off(self, other, levels):
        """Whether each pixel differs from the other's by more than `levels` in any channel."""
        assert (self.width, self.height) == (other.width, other.height), \
            "%d x %d against %d x %d" % (self.width, self.height, other.width, other.height)
        a, b = self.rgb, other.rgb
        return [max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > levels
                for i in range(0, len(a), 3)]

    def pixels_off(self, other, levels):
        """Share of pixels that differ from the other's by more than `levels` in any channel."""
        return sum(self.off(other, levels)) / (self.width * self.height)

    def mismatch(self, expected, name, levels=0, share=0.0):
        """None when at most `share` of the pixels differ from the expected
        picture's by more than `levels`; otherwise what is wrong, having
        written this picture and one of where they differ, white on black,
        into the test log's folder as NAME.png and NAME-difference.png."""
        if (self.width, self.height) == (expected.width, expected.height):
            off = self.off(expected, levels)
            if sum(off) <= share * len(off):
                return None
            what = "%.3f %% of pixels differ by more than %d levels" % (
                100 * sum(off) / len(off), levels)
        else:
            off = [True] * (self.width * self.height)
            what = "%d x %d, not %d x %d" % (self.width, self.height, expected.width,
                                             expected.height)
        os.makedirs(TEST_LOG_DIR, exist_ok=True)
        drawn = os.path.join(TEST_LOG_DIR, name + ".png")
        where = os.path.join(TEST_LOG_DIR, name + "-difference.png")
        with open(drawn, "wb") as file:
            file.write(self.png())
        difference = Picture(self.width, self.height, b"".join(
            b"\xff\xff\xff" if pixel else b"\0\0\0" for pixel in off))
        with open(where, "wb") as file:
            file.write(difference.png())
        return "%s: %s; the picture drawn is %s, where it differs %s; %s" % (
            name, what, drawn, where, REDRAW)

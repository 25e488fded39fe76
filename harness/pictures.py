"""A picture of the window as raw RGB bytes, and the measures the tests
take of it: a pixel, how much of it is one colour, how much two differ."""

BACKGROUND = (51, 76, 76)


class Screenshot:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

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
        """Share of pixels that differ by more than a little in any channel."""
        assert (self.width, self.height) == (other.width, other.height)
        changed = sum(1 for a, b in zip(self.rgb, other.rgb) if abs(a - b) > 8)
        return changed / len(self.rgb)

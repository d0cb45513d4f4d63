"""What the system tests read off the display: the pixels of a window, the colours of its texts and how wide they
run, so that a window that only draws (a grid, a label) can still be checked."""

import subprocess

PATIENCE = 60


def window_geometry(window):
    output = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                            check=True, timeout=PATIENCE).stdout
    values = dict(line.split("=", 1) for line in output.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


class Picture:
    """The pixels of one window as the display shows it now."""

    def __init__(self, window):
        left, top, self.width, self.height = window_geometry(window)
        # The root window holds what is on view; a window's own picture would miss what covers it.
        self.pixels = subprocess.run(
            ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (self.width, self.height, left, top), "+repage",
             "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=PATIENCE).stdout

    def at(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])

    def first_row(self, x, colour, start=0):
        """The first y from `start` down at which the pixel in column x has exactly this colour; None when none."""
        for y in range(start, self.height):
            if self.at(x, y) == colour:
                return y
        return None

    def count(self, box, matches):
        left, top, right, bottom = box
        return sum(1 for y in range(top, bottom) for x in range(left, right) if matches(self.at(x, y)))

    def ink_width(self, box):
        """How wide the dark pixels of a box spread: the width of the text drawn in it in the window-text colour."""
        left, top, right, bottom = box
        columns = [x for x in range(left, right) if any(max(self.at(x, y)) < 110 for y in range(top, bottom))]
        return columns[-1] - columns[0] + 1 if columns else 0


# The colours of the state texts, told apart from the lighter shades that smooth their edges.
def red(pixel):
    r, g, b = pixel
    return r > 200 and g < 110 and b < 110


def teal(pixel):
    r, g, b = pixel
    return r < 110 and 100 < g < 170 and abs(g - b) < 14


def navy(pixel):
    r, g, b = pixel
    return r < 50 and g < 100 and b > 100 and b - g > 40


def text_colour(picture, box):
    """Which of the state colours the text in the box is drawn in, or None."""
    counts = {name: picture.count(box, test) for name, test in [("red", red), ("teal", teal), ("navy", navy)]}
    name, count = max(counts.items(), key=lambda item: item[1])
    return name if count >= 3 else None

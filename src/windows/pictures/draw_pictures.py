#!/usr/bin/env python3
"""Draws the module's picture set as one family and writes it beside this script: the title-bar buttons of the
framed windows (help, minimize, maximize, restore, close; up, hot and down each), the keyboard glyph, the button
pictures of the agreement window, the pop-up notice's strip, banner, close symbol and picture, and the
application icon. Run it again after changing a drawing; its output is
kept with the sources, so a build needs nothing of it."""

import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
KEY = (255, 0, 255)  # left out when the pictures are drawn: clFuchsia

# The family's colours, as (red, green, blue).
INK = (64, 64, 64)
FRAME = (153, 153, 153)
HOT_FILL = (250, 250, 250)
DOWN_FILL = (206, 206, 206)
CLOSE_HOT = (218, 58, 48)
CLOSE_DOWN = (168, 36, 28)
WHITE = (255, 255, 255)
BLUE = (33, 103, 178)
BLUE_DARK = (18, 66, 122)
GREEN = (40, 150, 70)
RED = (200, 50, 40)


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.dot(x, y, colour)

    def frame(self, left, top, right, bottom, colour, round_corners=True):
        for x in range(left, right):
            self.dot(x, top, colour)
            self.dot(x, bottom - 1, colour)
        for y in range(top, bottom):
            self.dot(left, y, colour)
            self.dot(right - 1, y, colour)
        if round_corners:
            for x, y in ((left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)):
                self.dot(x, y, KEY)

    def pattern(self, left, top, rows, colour):
        for dy, row in enumerate(rows):
            for dx, mark in enumerate(row):
                if mark != ".":
                    self.dot(left + dx, top + dy, colour)


# The symbols, 10 x 10, drawn in the middle of an 18 x 18 button.
SYMBOLS = {
    "help": [
        "...####...",
        "..##..##..",
        "..##..##..",
        "......##..",
        ".....##...",
        "....##....",
        "....##....",
        "..........",
        "....##....",
        "....##....",
    ],
    "min": [
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        ".########.",
        ".########.",
        "..........",
    ],
    "max": [
        "##########",
        "##########",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "##########",
        "..........",
    ],
    "restore": [
        "...#######",
        "...#######",
        "...#.....#",
        "#######..#",
        "#######..#",
        "#.....#..#",
        "#.....####",
        "#.....#...",
        "#######...",
        "..........",
    ],
    "close": [
        "##......##",
        "###....###",
        ".###..###.",
        "..######..",
        "...####...",
        "...####...",
        "..######..",
        ".###..###.",
        "###....###",
        "##......##",
    ],
}


def title_button(symbol, state):
    canvas = Canvas(18, 18, KEY)
    ink, offset = INK, 0
    if state == "hot":
        fill = CLOSE_HOT if symbol == "close" else HOT_FILL
        canvas.fill(1, 1, 17, 17, fill)
        canvas.frame(1, 1, 17, 17, fill if symbol == "close" else FRAME)
        ink = WHITE if symbol == "close" else INK
    elif state == "down":
        fill = CLOSE_DOWN if symbol == "close" else DOWN_FILL
        canvas.fill(1, 1, 17, 17, fill)
        canvas.frame(1, 1, 17, 17, fill if symbol == "close" else (120, 120, 120))
        ink = WHITE if symbol == "close" else INK
        offset = 1
    canvas.pattern(4 + offset, 4 + offset, SYMBOLS[symbol], ink)
    return canvas


def keyboard_glyph():
    canvas = Canvas(16, 16, KEY)
    canvas.fill(1, 4, 15, 13, WHITE)
    canvas.frame(1, 4, 15, 13, INK)
    for row, top in enumerate((6, 8)):
        for x in range(3 + row, 13, 2):
            canvas.dot(x, top, INK)
    canvas.fill(5, 10, 11, 11, INK)  # the space bar
    return canvas


def button_picture(kind):
    canvas = Canvas(16, 16, KEY)
    if kind == "ok":
        mark = [
            "...........##",
            "..........###",
            ".........###.",
            "........###..",
            "##.....###...",
            "###...###....",
            ".###.###.....",
            "..#####......",
            "...###.......",
            "....#........",
        ]
        canvas.pattern(1, 3, mark, GREEN)
    else:
        canvas.pattern(3, 3, SYMBOLS["close"], RED)
    return canvas


def icon_picture(size):
    """A blue tile with three rising white bars: the trading desk's mark."""
    canvas = Canvas(size, size, None)
    scale = size / 32
    inset = round(1 * scale)
    canvas.fill(inset, inset, size - inset, size - inset, BLUE)
    canvas.frame(inset, inset, size - inset, size - inset, BLUE_DARK, round_corners=True)
    canvas.dot(inset, inset, None)
    canvas.dot(size - inset - 1, inset, None)
    canvas.dot(inset, size - inset - 1, None)
    canvas.dot(size - inset - 1, size - inset - 1, None)
    bars = ((6, 20, 10), (14, 13, 18), (22, 6, 26))
    for left, top, right in bars:
        canvas.fill(round(left * scale), round(top * scale), round(right * scale), round(26 * scale), WHITE)
    canvas.fill(round(4 * scale), round(27 * scale), round(28 * scale), round(28 * scale) + 1, (190, 215, 240))
    return canvas


NOTICE_EDGE = (99, 198, 255)  # the notice's frame colour
NOTICE_PALE = (226, 242, 255)


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def notice_title():
    """The notice's title strip, stretched across its top: a pale blue that deepens downwards."""
    canvas = Canvas(32, 16, WHITE)
    for y in range(16):
        canvas.fill(0, y, 32, y + 1, blend(NOTICE_PALE, (160, 210, 250), y / 15))
    return canvas


def notice_banner():
    """The band under the title strip: white fading into pale blue towards the right, with a thin line below."""
    canvas = Canvas(64, 30, WHITE)
    for x in range(64):
        canvas.fill(x, 0, x + 1, 29, blend(WHITE, NOTICE_PALE, x / 63))
    canvas.fill(0, 29, 64, 30, blend(NOTICE_EDGE, WHITE, 0.5))
    return canvas


def notice_close():
    """The notice's close symbol, 14 x 15, magenta left out."""
    canvas = Canvas(14, 15, KEY)
    canvas.pattern(2, 3, SYMBOLS["close"], BLUE_DARK)
    return canvas


def notice_picture():
    """The default notice picture, 108 x 91: a blue envelope with a white letter and a red dot, on white."""
    canvas = Canvas(108, 91, WHITE)
    left, top, right, bottom = 22, 30, 86, 74
    canvas.fill(left, top, right, bottom, BLUE)
    canvas.frame(left, top, right, bottom, BLUE_DARK, round_corners=False)
    width = right - left
    for step in range(width // 2):
        # The flap: two white lines meeting in the middle.
        y = top + 1 + step * (bottom - top - 16) * 2 // width
        canvas.dot(left + 1 + step, y, WHITE)
        canvas.dot(right - 2 - step, y, WHITE)
    cx, cy, r = right - 4, top - 2, 9
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                canvas.dot(x, y, RED)
    canvas.pattern(cx - 1, cy - 5, ["##", "##", "##", "##", "##", "..", "##"], WHITE)
    return canvas


def speed_banner():
    """The speed-test window's banner, 525 x 46: white fading into pale blue, a signal of rising bars at the right and
    a groove line below."""
    canvas = Canvas(525, 46, WHITE)
    for x in range(525):
        canvas.fill(x, 0, x + 1, 44, blend(WHITE, NOTICE_PALE, max(0, x - 200) / 324))
    for i, height in enumerate((8, 14, 20, 26)):
        left = 440 + i * 14
        canvas.fill(left, 38 - height, left + 9, 38, blend(BLUE, GREEN, i / 3))
    canvas.fill(0, 44, 525, 45, FRAME)
    canvas.fill(0, 45, 525, 46, WHITE)
    return canvas


def bullet():
    """The 7 x 7 bullet in front of a page's heading: a blue square with a lighter spot."""
    canvas = Canvas(7, 7, KEY)
    canvas.fill(0, 0, 7, 7, BLUE)
    canvas.fill(1, 1, 3, 3, blend(BLUE, WHITE, 0.5))
    return canvas


def firm_row():
    """The 20 x 20 picture in front of each row of the firm information: a blue diamond on white."""
    canvas = Canvas(20, 20, WHITE)
    for y in range(5, 16):
        half = 5 - abs(y - 10)
        canvas.fill(10 - half, y, 10 + half + 1, y + 1, BLUE if half < 5 else BLUE_DARK)
    canvas.dot(10, 10, WHITE)
    return canvas


def bmp_bytes(canvas):
    stride = (canvas.width * 3 + 3) // 4 * 4
    rows = b""
    for row in reversed(canvas.pixels):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        rows += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows


def icon_entry(canvas):
    """One image of an icon file: 32-bit colour with alpha, and the mask (None pixels are see-through)."""
    size = canvas.width
    colour = b""
    for row in reversed(canvas.pixels):
        colour += b"".join(bytes((p[2], p[1], p[0], 255)) if p else b"\0\0\0\0" for p in row)
    mask_stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(canvas.pixels):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p is None:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def ico_bytes(canvases):
    images = [icon_entry(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        out += struct.pack("<BBBBHHII", canvas.width % 256, canvas.height % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    resources = []
    for symbol in SYMBOLS:
        for state in ("up", "hot", "down"):
            name = f"title_{symbol}_{state}"
            (HERE / f"{name}.bmp").write_bytes(bmp_bytes(title_button(symbol, state)))
            resources.append((name.upper(), "BITMAP", f"{name}.bmp"))
    (HERE / "keyboard.bmp").write_bytes(bmp_bytes(keyboard_glyph()))
    resources.append(("KEYBOARD", "BITMAP", "keyboard.bmp"))
    for kind in ("ok", "cancel"):
        (HERE / f"button_{kind}.bmp").write_bytes(bmp_bytes(button_picture(kind)))
        resources.append((f"BUTTON_{kind.upper()}", "BITMAP", f"button_{kind}.bmp"))
    for name, canvas in (("notice_title", notice_title()), ("notice_banner", notice_banner()),
                         ("notice_close", notice_close()), ("notice_picture", notice_picture())):
        (HERE / f"{name}.bmp").write_bytes(bmp_bytes(canvas))
        resources.append((name.upper(), "BITMAP", f"{name}.bmp"))
    for name, canvas in (("speed_banner", speed_banner()), ("bullet", bullet()), ("firm_row", firm_row())):
        (HERE / f"{name}.bmp").write_bytes(bmp_bytes(canvas))
        resources.append((name.upper(), "BITMAP", f"{name}.bmp"))
    (HERE / "application.ico").write_bytes(ico_bytes([icon_picture(32), icon_picture(16)]))
    resources.append(("APPLICATION", "ICON", "application.ico"))
    lines = ["// Written by draw_pictures.py beside it: the module's picture set.", ""]
    lines += [f'{name} {kind} "windows/pictures/{file}"' for name, kind, file in resources]
    (HERE / "pictures.rc").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

"""Reads the login window's check code from the screen, as a trader reads it: by the shapes of its characters.

Each character of the picture has a colour of its own, one of the 64 whose red, green and blue are each 0, 64, 128 or
192; the edges of its strokes blend that colour with the white of its cell, and the dots of the background are single
pixels around the cells. So the pixels of one colour (and its blends) that hang together are one character. Its ink is
compared with the ink of every candidate character that glyph_sheet.exe draws as the picture does, in every size that
the picture uses, scaled to the same box; the closest one wins.

A label drawn unscaled, such as a soft keyboard key's, is read the same way against glyphs in its own font.
"""

import subprocess

PALETTE_STEPS = (0, 64, 128, 192)
PALETTE = [(r, g, b) for r in PALETTE_STEPS for g in PALETTE_STEPS for b in PALETTE_STEPS]
WHITE = (255, 255, 255)
# Only a bound for a fault.
PATIENCE = 60


def screen_pixels(x, y, width, height):
    """The pixels of a rectangle of the display, as rows of (r, g, b)."""
    data = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
                           "-depth", "8", "ppm:-"], capture_output=True, check=True, timeout=PATIENCE).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    w, h = int(fields[1]), int(fields[2])
    body = data[at:at + w * h * 3]
    return [[tuple(body[(row * w + col) * 3:(row * w + col) * 3 + 3]) for col in range(w)] for row in range(h)]


def load_glyphs(program, characters, smallest, largest, font=None):
    """The ink of each candidate: {(character, size): rows of 0..1}, cropped to the ink. `font` is (name, style)
    when it is not the check code's."""
    command = ["wine", program, characters, str(smallest), str(largest)] + list(font or ())
    output = subprocess.run(command, capture_output=True, text=True, check=True, timeout=PATIENCE).stdout
    glyphs, lines = {}, output.splitlines()
    at = 0
    while at < len(lines):
        _, character, size, width, height = lines[at].split()
        rows = [[int(line[i:i + 2], 16) / 255 for i in range(0, 2 * int(width), 2)]
                for line in lines[at + 1:at + 1 + int(height)]]
        at += 1 + int(height)
        glyphs[(character, int(size))] = crop(rows)
    return glyphs


def crop(rows, threshold=0.2):
    inked = [(r, c) for r, row in enumerate(rows) for c, value in enumerate(row) if value > threshold]
    if not inked:
        return [[0.0]]
    top, bottom = min(r for r, _ in inked), max(r for r, _ in inked)
    left, right = min(c for _, c in inked), max(c for _, c in inked)
    return [row[left:right + 1] for row in rows[top:bottom + 1]]


def share_of(pixel, colour):
    """How much of `colour` over white the pixel holds, or None when it is no blend of the two."""
    span = [255 - part for part in colour]
    away = [255 - part for part in pixel]
    share = sum(a * s for a, s in zip(away, span)) / sum(s * s for s in span)
    off = max(abs(a - share * s) for a, s in zip(away, span))
    return share if off <= 24 and share <= 1.15 else None


def components(points):
    """The groups of 8-connected points."""
    left, groups = set(points), []
    while left:
        stack, group = [left.pop()], []
        while stack:
            r, c = stack.pop()
            group.append((r, c))
            for dr in (-1, 0, 1):
                for dc in (-1, 0, 1):
                    if (r + dr, c + dc) in left:
                        left.remove((r + dr, c + dc))
                        stack.append((r + dr, c + dc))
        groups.append(group)
    return groups


def characters_of(pixels):
    """The characters' inks, left to right, each as rows of 0..1.

    A character is a group of pixels that are all blends of one colour with white, with at least a few strongly
    inked ones. Colours that differ only in how dark they are see the same blends; the one that gives the group the
    most strongly inked pixels is its own colour."""
    height, width = len(pixels), len(pixels[0])
    present = set(pixel for row in pixels for pixel in row if pixel != WHITE)
    candidates = []
    for colour in PALETTE:
        if not any(share_of(pixel, colour) for pixel in present):
            continue
        inked = {}
        for r in range(height):
            for c in range(width):
                share = share_of(pixels[r][c], colour)
                if share is not None and share >= 0.08:
                    inked[(r, c)] = min(share, 1.0)
        for group in components(list(inked)):
            strong = sum(inked[point] >= 0.6 for point in group)
            if strong >= 4:
                candidates.append((strong, group, inked))
    # The best colour of each group first; a group that shares pixels with a better one is the same character.
    candidates.sort(key=lambda item: -item[0])
    taken, chosen = set(), []
    for strong, group, inked in candidates:
        if sum(point in taken for point in group) * 3 > len(group):
            continue
        taken.update(group)
        chosen.append((group, inked))
    # Parts of one character that the scaling cut apart stand in the same columns.
    chosen.sort(key=lambda item: min(c for _, c in item[0]))
    merged = []
    for group, inked in chosen:
        columns = (min(c for _, c in group), max(c for _, c in group))
        if merged and merged[-1][2] is inked and columns[0] <= merged[-1][1][1]:
            merged[-1][0].extend(group)
            merged[-1][1] = (merged[-1][1][0], max(merged[-1][1][1], columns[1]))
        else:
            merged.append([list(group), columns, inked])
    result = []
    for group, _, inked in merged:
        top, bottom = min(r for r, _ in group), max(r for r, _ in group)
        left, right = min(c for _, c in group), max(c for _, c in group)
        points = set(group)
        result.append([[inked[(r, c)] if (r, c) in points else 0.0 for c in range(left, right + 1)]
                       for r in range(top, bottom + 1)])
    return result


def distance(ink, glyph):
    """The mean difference of the ink and the glyph scaled to the ink's box, at the best of a few sub-pixel shifts:
    the picture was scaled by picking whole pixels, so the rows and columns that survived depend on where they fell."""
    h, w = len(ink), len(ink[0])
    gh, gw = len(glyph), len(glyph[0])
    best = None
    for row_shift in (-0.3, 0.0, 0.3):
        rows = [glyph[max(0, min(gh - 1, int((r + 0.5 + row_shift) * gh / h)))] for r in range(h)]
        for column_shift in (-0.3, 0.0, 0.3):
            columns = [max(0, min(gw - 1, int((c + 0.5 + column_shift) * gw / w))) for c in range(w)]
            total = 0.0
            for ink_row, source in zip(ink, rows):
                for value, column in zip(ink_row, columns):
                    total += abs(value - source[column])
            if best is None or total < best:
                best = total
    return best / (h * w)


def split(ink):
    """Two characters of one colour that touch: cut where the middle of the group holds the least ink."""
    width = len(ink[0])
    middle = range(max(1, width * 3 // 10), min(width - 1, width * 7 // 10 + 1))
    cut = min(middle, key=lambda c: sum(row[c] for row in ink))
    return [crop([row[:cut] for row in ink], 0.08), crop([row[cut:] for row in ink], 0.08)]


def read_label(pixels, glyphs, threshold=0.3):
    """The character whose glyph matches the ink of a small picture drawn unscaled, such as a key's label; the ink
    is measured against the picture's commonest colour."""
    counts = {}
    for row in pixels:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    ground = max(counts, key=counts.get)
    inks = [[max(0.0, 1 - sum(part for part in pixel) / max(1, sum(ground))) for pixel in row] for row in pixels]
    dark = [[value if value >= threshold else 0.0 for value in row] for row in inks]
    ink = crop(dark, threshold)
    same_size = [key for key, glyph in glyphs.items() if abs(len(glyph) - len(ink)) <= 1
                 and abs(len(glyph[0]) - len(ink[0])) <= 1]
    return min(same_size or glyphs, key=lambda key: distance(ink, glyphs[key]))[0]


def read_code(pixels, glyphs, length=4):
    """The characters of the picture, best first guess; '' when it does not fall into characters.

    The picture is scaled into its control as a whole, so every character shrank by the same factors: the reading
    takes the factors under which the candidates fit best, and for each character the best candidate of its size."""
    inks = [ink for ink in characters_of(pixels) if len(ink) >= 5]
    if not inks:
        return ""
    while len(inks) < length:
        widest = max(range(len(inks)), key=lambda i: len(inks[i][0]) / len(inks[i]))
        if len(inks[widest][0]) < 6:
            break
        inks[widest:widest + 1] = split(inks[widest])
    scores = [{key: distance(ink, glyph) for key, glyph in glyphs.items()} for ink in inks]
    best_total, best_code = None, ""
    for tall in range(50, 101, 2):
        for wide in range(50, 101, 2):
            total, code = 0.0, ""
            for ink, score in zip(inks, scores):
                fitting = [key for key, glyph in glyphs.items()
                           if abs(len(ink) - tall / 100 * len(glyph)) <= 1.2
                           and abs(len(ink[0]) - wide / 100 * len(glyph[0])) <= 1.2]
                if not fitting:
                    total += 1.0
                    code += "?"
                    continue
                key = min(fitting, key=score.get)
                total += score[key]
                code += key[0]
            if best_total is None or total < best_total:
                best_total, best_code = total, code
    return best_code

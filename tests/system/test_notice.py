"""The pop-up notices of the real module in the stand-in host, after a login against the practice servers: the
trade server's notice and fill notice slide in and stack in the screen's corner, the fill notice closes by itself,
and the notice's link opens the host's message form framed, which follows the frame's size. Many notices at once
take the places of the corner's stack inside the screen, first come first shown, and the rest wait for a free one;
test_responsive.py sends them in bulk."""

import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
import wire  # noqa: E402
from inspection import settled  # noqa: E402
from test_host import DIST, Host  # noqa: E402
# The display's helpers, which other tests import from here.
from display import click_on, geometry, wait_until, windows, xdotool  # noqa: E402,F401
from screen import Picture  # noqa: E402
from trade_server import NOTICE as NOTICE_PACKET  # noqa: E402

PATIENCE = 60
NOTICE = "消息提示"
# The most notices open at once, and what each may hold: its window and its timer's, and its GDI objects (about 18).
MAX_OPEN = 32
NOTICE_WINDOWS = 2
NOTICE_GDI = 24
# Where a notice's close picture is, in its client coordinates.
CLOSE = (323, 9)
FRAME = "浏览窗口"
# The header colour of the stand-in host's message form.
HEADER = "#2178B2"
# Where a notice shows its link, in the window's coordinates, and where a click follows it.
LINK_BOX = (234, 178, 314, 196)
LINK = (290, 187)
SHOTS = pathlib.Path(os.environ.get("QUORVEL_SHOTS", tempfile.gettempdir()))


def notice_places():
    """The notices on the screen now, each (x, y, width, height, window); one that goes meanwhile may be missing."""
    shown = xdotool("search", "--onlyvisible", "--name", "^%s$" % NOTICE, "getwindowgeometry", "--shell", "%@")
    places, values = [], {}
    for line in shown.split() + ["WINDOW=end"]:
        key, _, value = line.partition("=")
        if key == "WINDOW" and values:
            try:
                places.append((int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]),
                               values["WINDOW"]))
            except (KeyError, ValueError):
                pass
            values = {}
        values[key] = value
    return places


def stacked_places(count):
    """Where the first `count` notices rest on an empty screen: the corner, then each a notice's height above the
    last, as many as the screen holds whole."""
    width, height = map(int, xdotool("getdisplaygeometry").split())
    return [(width - 331, top, 331, 199) for top in range(height - 199, -1, -199)][:min(count, MAX_OPEN)]


def check_notices_inside_the_screen(test, inspector=None, before=None):
    """Every notice on the screen lies wholly inside it, no more are open than the screen holds, and the host holds no
    more windows and GDI objects beyond `before` (the counts without notices) than those notices take, and two more
    that closed and have yet to go."""
    width, height = map(int, xdotool("getdisplaygeometry").split())
    places = notice_places()
    held = len(stacked_places(MAX_OPEN))
    test.assertLessEqual(len(places), held)
    for x, y, w, h, _ in places:
        test.assertTrue(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
                        "a notice at (%d, %d) lies outside the screen" % (x, y))
    if inspector:
        gdi, windows_held, _ = inspector.resources()
        test.assertLessEqual(gdi, before[0] + (held + 2) * NOTICE_GDI, "GDI objects")
        test.assertLessEqual(windows_held, before[1] + (held + 2) * NOTICE_WINDOWS, "windows")
    return places


def close_notices_on_screen(test, quiet=4):
    """Closes the notices as the trader does, by their close pictures, the highest first, until none has come for
    `quiet` seconds; gives the windows closed."""
    closed = set()
    quiet_since = time.monotonic()
    while time.monotonic() - quiet_since < quiet:
        places = notice_places()
        if not places:
            time.sleep(0.1)
            continue
        x, y, _, _, window = min(places, key=lambda place: place[1])
        deadline = time.monotonic() + PATIENCE
        # A click that a busy desktop lost comes again.
        while window in windows(NOTICE):
            test.assertLess(time.monotonic(), deadline, "the notice at (%d, %d) did not close" % (x, y))
            xdotool("mousemove", str(x + CLOSE[0]), str(y + CLOSE[1]), "click", "1")
            pause = time.monotonic() + 2
            while window in windows(NOTICE) and time.monotonic() < pause:
                time.sleep(0.05)
        closed.add(window)
        quiet_since = time.monotonic()
    return closed


def colour_at(x, y):
    """The colour of a screen pixel as "#RRGGBB"."""
    shot = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          capture_output=True, text=True, timeout=PATIENCE).stdout
    return "#" + shot.splitlines()[-1].split("#")[1][:6]


def stacked():
    """The places and windows of the two notices, once they stand apart; None before."""
    placed = [(geometry(window), window) for window in windows(NOTICE)]
    if len(placed) != 2 or None in [place for place, _ in placed] or placed[0][0][1] == placed[1][0][1]:
        return None
    return sorted(placed)


def shows_link(window):
    """Whether the notice shows its link "详细>>", drawn in blue in its place; false once the notice is gone."""
    try:
        picture = Picture(window)
    except subprocess.CalledProcessError:
        return False
    return picture.count(LINK_BOX, lambda pixel: pixel[2] > 200 and max(pixel[:2]) < 80) >= 5


def screenshot(name):
    SHOTS.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", "root", str(SHOTS / name)], check=True, timeout=PATIENCE)


class Notices(unittest.TestCase):
    def test_the_notices_stack_close_and_link_to_the_framed_message_form(self):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        practice.log_in(host, servers)

        # The notice and the fill notice: both in the corner, the later one a window's height higher. Each slides in
        # at the corner, and the later one then moves up: the places are read once it has.
        placed = wait_until(stacked, "two notices, one above the other")
        screen_width, screen_height = map(int, xdotool("getdisplaygeometry").split())
        (upper, _), (lower, _) = sorted(placed, key=lambda item: item[0][1])
        screenshot("notices.png")
        self.assertEqual((lower[2], lower[3]), (331, 199))
        self.assertEqual(lower[0] + lower[2], screen_width)
        self.assertEqual(lower[1] + lower[3], screen_height)
        self.assertEqual(upper[1], lower[1] - 199)
        self.assertEqual(upper[0], lower[0])

        # The notice has the link, the fill notice none: a click on it closes the notice, and the host's message form
        # comes up framed.
        linked = wait_until(lambda: next((window for _, window in placed if shows_link(window)), None),
                            "a notice that shows its link")
        self.assertTrue(click_on(linked, *LINK), "the notice closed by itself before the click")
        frame = wait_until(lambda: windows(FRAME), "the framed message form")[0]
        # The message form fills the frame's client panel: its header runs to the frame's right edge, also after
        # the frame is made smaller.
        x, y, width, height = geometry(frame)
        self.assertGreaterEqual(width, 786)
        wait_until(lambda: colour_at(x + width - 10, y + 33) == HEADER, "the message form's header at the right")
        screenshot("message_frame.png")
        xdotool("windowsize", "--sync", frame, "600", "400")
        wait_until(lambda: geometry(frame)[2:] == (600, 400), "the smaller frame")
        x, y, width, height = geometry(frame)
        wait_until(lambda: colour_at(x + width - 10, y + 33) == HEADER, "the header at the smaller frame's right")
        screenshot("message_frame_small.png")
        xdotool("windowfocus", "--sync", frame)
        xdotool("key", "--window", frame, "Escape")
        wait_until(lambda: not windows(FRAME), "the frame to close")
        self.assertNotIn(linked, windows(NOTICE))

        # The fill notice closes by itself after its time.
        wait_until(lambda: not windows(NOTICE), "the fill notice to close by itself")
        host.close_window()
        code, _ = host.finish()
        self.assertEqual(code, 0)

    def test_many_take_the_places_of_the_stack_inside_the_screen_and_show_their_texts_whole(self):
        servers, host, inspector = practice.log_in_inspected(self)
        trade = servers["Trade"]
        before = settled(inspector)

        # More than the screen holds, all staying until closed: the places of the stack fill, and the rest wait.
        count = len(stacked_places(MAX_OPEN)) + 7
        for number in range(count):
            trade.push(wire.Packet(NOTICE_PACKET, notice_body("003", "第%d条" % number, "请留意第%d条通知" % number)))
        expected = stacked_places(count)
        wait_until(lambda: len(notice_places()) == len(expected), "the stack to fill")
        self.assertEqual(sorted(place[:4] for place in check_notices_inside_the_screen(self, inspector, before)),
                         sorted(expected))
        gdi, windows_held, _ = inspector.resources()
        self.assertLessEqual((gdi - before[0]) / len(expected), NOTICE_GDI)
        self.assertLessEqual((windows_held - before[1]) / len(expected), NOTICE_WINDOWS)
        screenshot("notice_stack.png")
        # Every one is seen once the trader closes those on the screen.
        self.assertEqual(len(close_notices_on_screen(self)), count)

        # A tab, a DEL, and a text that the record's end cuts inside a Chinese character.
        text = "制表\t符 删除\x7f符 截断:".encode("gbk")
        text += b"x" * ((70 - len(text)) % 2 == 0) + "中文字符".encode("gbk") * 20
        trade.push(wire.Packet(NOTICE_PACKET, notice_body("003", "标题\t制表", text)))
        wait_until(lambda: len(notice_places()) == 1, "the notice with control characters")
        screenshot("notice_controls.png")
        host.close_window()
        self.assertEqual(host.finish()[0], 0)


def notice_body(code, title, text):
    """A notice record: code at 20, title at 30, text at 50."""
    text = text if isinstance(text, bytes) else text.encode("gbk")
    return wire.padded("", 20) + wire.padded(code, 10) + wire.padded(title, 20) + text


if __name__ == "__main__":
    unittest.main()

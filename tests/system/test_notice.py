"""The pop-up notices of the real module in the stand-in host, after a login against the practice servers: the
trade server's notice and fill notice slide in and stack in the screen's corner, the fill notice closes by itself,
and the notice's link opens the host's message form framed, which follows the frame's size."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_host import DIST, Host  # noqa: E402
# The display's helpers, which other tests import from here.
from display import click_on, geometry, wait_until, windows, xdotool  # noqa: E402,F401
from screen import Picture  # noqa: E402

PATIENCE = 60
NOTICE = "消息提示"
FRAME = "浏览窗口"
# The header colour of the stand-in host's message form.
HEADER = "#2178B2"
# Where a notice shows its link, in the window's coordinates, and where a click follows it.
LINK_BOX = (234, 178, 314, 196)
LINK = (290, 187)
SHOTS = pathlib.Path(os.environ.get("QUORVEL_SHOTS", tempfile.gettempdir()))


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


if __name__ == "__main__":
    unittest.main()

"""The pop-up notices of the real module in the stand-in host, after a login against the practice servers: the
trade server's notice and fill notice slide in and stack in the screen's corner, the fill notice closes by itself,
and the notice's link opens the host's message form framed, which follows the frame's size."""

import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_host import DIST, Host  # noqa: E402

PATIENCE = 60
NOTICE = "消息提示"
FRAME = "浏览窗口"
# The header colour of the stand-in host's message form.
HEADER = "#2178B2"
SHOTS = pathlib.Path(os.environ.get("QUORVEL_SHOTS", tempfile.gettempdir()))


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=PATIENCE).stdout


def windows(name):
    return xdotool("search", "--onlyvisible", "--name", "^%s$" % name).split()


def geometry(window):
    values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def wait_until(condition, what, patience=PATIENCE):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError("waited in vain for " + what)


def colour_at(x, y):
    """The colour of a screen pixel as "#RRGGBB"."""
    shot = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          capture_output=True, text=True, timeout=PATIENCE).stdout
    return "#" + shot.splitlines()[-1].split("#")[1][:6]


def screenshot(name):
    SHOTS.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", "root", str(SHOTS / name)], check=True, timeout=PATIENCE)


class Notices(unittest.TestCase):
    def test_the_notices_stack_close_and_link_to_the_framed_message_form(self):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        practice.log_in(host, servers)

        # The notice and the fill notice: both in the corner, the later one a window's height higher.
        shown = wait_until(lambda: len(windows(NOTICE)) == 2 and windows(NOTICE), "two notices")
        screen_width, screen_height = map(int, xdotool("getdisplaygeometry").split())
        placed = sorted((geometry(window), window) for window in shown)
        (upper, _), (lower, _) = sorted(placed, key=lambda item: item[0][1])
        screenshot("notices.png")
        self.assertEqual((lower[2], lower[3]), (331, 199))
        self.assertEqual(lower[0] + lower[2], screen_width)
        self.assertEqual(lower[1] + lower[3], screen_height)
        self.assertEqual(upper[1], lower[1] - 199)
        self.assertEqual(upper[0], lower[0])

        # The notice has the link: it closes, and the host's message form comes up framed. The fill notice has none.
        frame = None
        for (left, top, _, _), window in placed:
            xdotool("mousemove", str(left + 290), str(top + 187), "click", "1")
            try:
                frame = wait_until(lambda: windows(FRAME), "the framed message form", patience=3)[0]
                linked = window
                break
            except AssertionError:
                continue
        self.assertIsNotNone(frame, "no notice had a working link")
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

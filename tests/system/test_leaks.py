"""Each window that the login window of the real module opens in QuorvelHost.exe (the speed test, the agreement,
the soft keyboard), opened and closed many times as a trader would, leaves no GDI object, window or thread behind.
The host counts them from inside its process (the --inspect option): the system's own counters say nothing under
Wine.

A window may keep what it made on its first showings (a picture, a font) for later ones, so the count is taken
after two rounds and must come back to it after the others."""

import os
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from inspection import Inspector, check_round_trips  # noqa: E402
from test_login import DIST, ROOT  # noqa: E402
from test_notice import wait_until, windows, xdotool  # noqa: E402
from test_speed_test import TEST_BUTTON, Listener  # noqa: E402
from practice import KEYBOARD_BUTTON, LOGIN_WINDOW  # noqa: E402
from host_session import HostSession, make_host_directory  # noqa: E402

# In the login window of the sample layout: the agreement link.
AGREEMENT_LINK = (390, 142)


def click(window, x, y):
    left, top = HostSession.geometry(window)[:2]
    xdotool("mousemove", str(left + x), str(top + y), "click", "1")


def key(window, *names):
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--delay", "80", *names)


def gone(name):
    wait_until(lambda: not windows(name), "the window %s to close" % name)


def shown(name):
    return wait_until(lambda: windows(name), "the window " + name)[-1]


class LoginWindowLeaks(unittest.TestCase):
    def test_the_windows_of_the_login_window(self):
        live = Listener()
        self.addCleanup(live.close)
        folder = pathlib.Path(tempfile.mkdtemp(prefix="leaks."))
        self.addCleanup(shutil.rmtree, folder, True)
        directory = make_host_directory(folder / "host", ROOT / "demo" / "host", DIST, {"Market": live.port})
        inspector = Inspector(directory, directory / "trace.txt")
        session = HostSession(directory, *inspector.arguments())
        self.addCleanup(session.stop)
        login = session.window(LOGIN_WINDOW)

        def speed_test():
            checked = len(live.accepted)
            click(login, *TEST_BUTTON)
            window = shown(" *测速")
            key(window, "alt+x")
            # The check has connected; its thread ends on its own.
            wait_until(lambda: len(live.accepted) > checked and len(live.ended) == len(live.accepted),
                       "the check of the live server")
            key(window, "Escape")
            gone(" *测速")

        def agreement():
            click(login, *AGREEMENT_LINK)
            key(shown(" *入市协议"), "Escape")
            gone(" *入市协议")

        def soft_keyboard():
            count = len([line for line in inspector.ask() if line.startswith("window ")])
            click(login, *KEYBOARD_BUTTON)
            wait_until(lambda: len([line for line in inspector.ask() if line.startswith("window ")]) == count + 1,
                       "the soft keyboard")
            xdotool("key", "Escape")
            wait_until(lambda: len([line for line in inspector.ask() if line.startswith("window ")]) == count,
                       "the soft keyboard to close")

        # Each speed-test window holds one of the system's address controls.
        per_round = (inspector.address_control_remains(), 0, 0)
        check_round_trips(self, inspector, "speed test", speed_test, allowance=per_round)
        check_round_trips(self, inspector, "agreement", agreement)
        check_round_trips(self, inspector, "soft keyboard", soft_keyboard)


if __name__ == "__main__":
    unittest.main()

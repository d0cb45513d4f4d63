"""The real module in the stand-in host answers within a moment whatever a server, a file or the trader sends it in
bulk: one table of cases, each on a host of its own against the practice servers. In each, the host's main window
answers throughout, the windows that the case opens close at once when the trader asks, the host's memory stays
under the case's bound, and Alt+F4 on the main window ends the host."""

import dataclasses
import os
import subprocess
import sys
import time
import typing
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
import responsive  # noqa: E402
import test_firm_info as firm_info  # noqa: E402
from screen import Picture, window_geometry  # noqa: E402
from test_host import DIST, Host  # noqa: E402
from test_login import MODE2_BUTTON, OFFLINE_BUTTON  # noqa: E402
from test_notice import wait_until, windows, xdotool  # noqa: E402
from test_pages import ended_by  # noqa: E402
from trade_server import FIRM_INFO  # noqa: E402

MAIN = "Quorvel .*"
# The longest the main window may take to answer. Work that grows with the input is done in slices of a small
# fraction of a second; this leaves room for a loaded machine, not for a step that grows.
ANSWER = 1.5
# From Alt+F4 to the end of the host: closing a captioned window holds the desktop for about 2 s by itself.
END = 15


@dataclasses.dataclass
class Context:
    """What a case works with: the test, the practice servers, the host (not yet started in prepare) and the
    pinger."""
    test: unittest.TestCase
    servers: dict
    host: Host
    pinger: responsive.Pinger
    arguments: list = dataclasses.field(default_factory=list)


@dataclasses.dataclass
class Case:
    item: str  # what the case stands for
    name: str
    act: typing.Callable[[Context], None]  # after the start: sends the bulk, checks its windows
    prepare: typing.Callable[[Context], None] = lambda context: None  # before the start: servers, files, arguments
    memory: int = 150  # MB of resident memory that the host stays under throughout
    answer: float = ANSWER


def logged_in(context):
    context.host.wait_for("code E001")


def quiet_long_trade_waits(context):
    context.servers["Trade"].push_after_firm_info = False
    firm_info.wait_long_for_the_trade_server(context.host)


def firm_window_closed_while_its_refresh_waits(context):
    logged_in(context)
    trade = context.servers["Trade"]
    trade.silent.add(FIRM_INFO)
    main = wait_until(lambda: windows(MAIN), "the main window")[0]
    for closer in firm_info.CLOSERS:
        firm_info.close_while_a_refresh_waits(context.test, trade, main, closer)


# The soft keyboard: its size, and a point of a key's fill and of its title bar, with their colours.
KEYBOARD_SIZE = (324, 123)
KEY_FILL = ((15, 75), (0xE0, 0xF4, 0xFE))
KEYBOARD_TITLE = ((100, 9), (0x6D, 0xC0, 0xD6))


# Painted at once; made and destroyed at every click, the keyboard stayed blank for about 17 s.
KEYBOARD_PAINTED = 8


def keyboards():
    """The keyboard windows on the screen; a window that goes while they are looked at is none."""
    found = []
    for window in windows(".*"):
        try:
            if window_geometry(window)[2:] == KEYBOARD_SIZE:
                found.append(window)
        except subprocess.CalledProcessError:
            pass
    return found


def no_auto_login(context):
    context.arguments += ["--password", ""]


def fast_clicks_on_the_keyboard_button(context):
    login = wait_until(lambda: windows(practice.LOGIN_WINDOW), "the login window")[0]
    left, top = window_geometry(login)[:2]
    x, y = practice.KEYBOARD_BUTTON
    xdotool("mousemove", str(left + x), str(top + y), "click", "--repeat", "10", "--delay", "30", "1")
    clicked = time.monotonic()

    def painted():
        shown = keyboards()
        try:
            picture = Picture(shown[0]) if len(shown) == 1 else None
        except subprocess.CalledProcessError:
            return False
        return picture and all(picture.at(*point) == colour for point, colour in (KEY_FILL, KEYBOARD_TITLE))
    wait_until(painted, "one keyboard, painted")
    context.test.assertLess(time.monotonic() - clicked, KEYBOARD_PAINTED)
    xdotool("key", "Escape")
    wait_until(lambda: not keyboards(), "the keyboard to close")
    # Logged in offline, the main window takes Alt+F4.
    for point in (MODE2_BUTTON, OFFLINE_BUTTON):
        xdotool("mousemove", str(left + point[0]), str(top + point[1]), "click", "1")
    logged_in(context)


CASES = [
    Case("login", "the login sequence against the practice servers", logged_in),
    Case("4", "the firm window closed by 返回, Esc and Alt+F4 while 刷新 waits for a silent server",
         firm_window_closed_while_its_refresh_waits, prepare=quiet_long_trade_waits),
    Case("5", "ten clicks 30 ms apart on the password field's keyboard button", fast_clicks_on_the_keyboard_button,
         prepare=no_auto_login),
]


class Responsive(unittest.TestCase):
    def test_the_host_answers_whatever_comes_in_bulk(self):
        for case in CASES:
            with self.subTest(item=case.item, case=case.name):
                self.run_case(case)

    def run_case(self, case):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        context = Context(self, servers, host, responsive.Pinger(self))
        case.prepare(context)
        practice.start(host, servers, *context.arguments)
        context.pinger.wait_for_window()
        case.act(context)
        longest = context.pinger.longest()
        self.assertLess(longest, case.answer, "the main window did not answer for %.1f s" % longest)
        peak = responsive.peak_memory_mb(host)
        self.assertLess(peak, case.memory, "the host took %d MB" % peak)
        self.assertTrue(ended_by(host, MAIN, "alt+F4", time.monotonic() + END),
                        "Alt+F4 did not end the host:\n" + "\n".join(host.trace()[-20:]))
        host.finish()
        context.pinger.stop()


if __name__ == "__main__":
    unittest.main()

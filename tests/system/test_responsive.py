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
from test_host import BUILD, DIST, Host  # noqa: E402
from test_pages import ended_by  # noqa: E402
from test_leaks import click, gone, key, shown  # noqa: E402
from test_notice import wait_until  # noqa: E402
from test_speed_test import SPEED_WINDOW, STATE_COLUMN, SilentServer, row_middle, state_rows  # noqa: E402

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


# The speed test over a long list of servers that never answer.
SILENT_SERVERS = 2000
# The login window's 离线, in its client coordinates in the sample layout.
OFFLINE_BUTTON = (377, 230)


def many_silent_servers(context):
    """Two thousand more market servers, all at a listener whose queue is full, so that each check waits its whole
    time; a password that the server refuses, so that the login window waits for the trader."""
    silent = SilentServer(context.test)
    write = context.host.write_settings

    def with_servers(servers, **keys):
        write(servers, **keys)
        path = context.host.directory / "Host.ini"
        lines = path.read_text(encoding="utf-8-sig").splitlines()
        at = lines.index("[Market]") + 1
        lines[at:at] = ["Server%d=静默%d,127.0.0.1,%d" % (n, n, silent.port) for n in range(1, SILENT_SERVERS + 1)]
        path.write_text("\r\n".join(lines) + "\r\n", encoding="utf-8-sig")
    context.host.write_settings = with_servers
    context.arguments = ["--password", "000000"]


def speed_test_over_silent_servers(context):
    """Every row gets its result, 测速 comes back once the last server has had its check, and Esc closes the window
    at once, also while checks run."""
    context.host.wait_for("value SysLogin.LastError")
    login = shown(practice.LOGIN_WINDOW)
    click(login, *practice.SPEED_BUTTON)
    window = shown(SPEED_WINDOW)

    def test_again():
        """Presses 测速 until the first silent servers are being checked: the focus may still be on its way. The
        first row is the host's own market server, which answers."""
        for _ in range(20):
            key(window, "Home", "alt+x")
            try:
                return wait_until(lambda: [state for state, _ in state_rows(window, 6) or []][1:] == ["navy"] * 5,
                                  "the first checks", patience=3)
            except AssertionError:
                pass
        raise AssertionError("测速 did not start a test")

    test_again()
    click(window, STATE_COLUMN[0] - 200, row_middle(window, 1))
    # The last rows are checked last: once they have their results, the scan is over. While they wait they show
    # "---" as their time, once checked a time far wider.
    key(window, "End")
    waiting = wait_until(lambda: state_rows(window, 6), "the last rows")
    dashes = max(width for _, width in waiting)

    def checked():
        rows = state_rows(window, 6) or []
        return len(rows) == 6 and all(state == "red" and width > 2 * dashes for state, width in rows)
    wait_until(checked, "the last servers' results", patience=SILENT_SERVERS // 64 * 5 * 3)
    context.test.assertLess(responsive.memory_mb(context.host), 200)
    shots = BUILD / "screenshots" / "responsive"
    shots.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", "root", str(shots / "speed-test-2000.png")], check=True)
    test_again()
    start = time.monotonic()
    key(window, "Escape")
    gone(SPEED_WINDOW)
    # The desktop holds about 2 s after a window closes; the checks are cut within half a second.
    context.test.assertLess(time.monotonic() - start, 6)
    # The trader goes on offline, which ends the login window, so that the host's main window takes Alt+F4.
    click(shown(practice.LOGIN_WINDOW), *OFFLINE_BUTTON)
    gone(practice.LOGIN_WINDOW)


CASES = [
    Case("login", "the login sequence against the practice servers", logged_in),
    Case("8", "the speed test over %d silent servers" % SILENT_SERVERS, speed_test_over_silent_servers,
         many_silent_servers, memory=200),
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

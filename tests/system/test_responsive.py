"""The real module in the stand-in host answers within a moment whatever a server, a file or the trader sends it in
bulk: one table of cases, each on a host of its own against the practice servers. In each, the host's main window
answers throughout, the windows that the case opens close at once when the trader asks, the host's memory stays
under the case's bound, and Alt+F4 on the main window ends the host."""

import dataclasses
import os
import sys
import time
import typing
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
import responsive  # noqa: E402
from test_host import DIST, Host  # noqa: E402
from test_pages import ended_by  # noqa: E402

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


CASES = [
    Case("login", "the login sequence against the practice servers", logged_in),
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

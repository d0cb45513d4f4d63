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
from test_host import DIST, Host  # noqa: E402
from test_notice import geometry, screenshot, wait_until, windows  # noqa: E402
from test_pages import FEW, ended_by, press  # noqa: E402
import file_server  # noqa: E402
import news_server  # noqa: E402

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


NEWS = "公告"
AGREEMENT = " *入市协议"
NEWS_ITEM = {"KEYID": "K001", "TITLE": "关于元旦后开市安排的公告", "OPTDATE": "20260105083000"}


def shows_text(window, top, bottom):
    """Whether a band of the window, from `top` to `bottom` of its height, holds text: it is white while the page is
    blank."""
    left, y, width, height = geometry(window)
    crop = "%dx%d+%d+%d" % (width * 8 // 10, height * (bottom - top) // 100, left + width // 10, y + height * top // 100)
    mean = subprocess.run(["import", "-window", "root", "-crop", crop, "-colorspace", "gray", "-format", "%[fx:mean]",
                           "info:"], capture_output=True, text=True, timeout=60).stdout
    return float(mean or 1) < 0.97


def news_server_for(context, mode=None, page_mode=None, agreement=False):
    """A practice news server of the case, named by the ware files' configuration and by "Config.ini"; the news
    pops up at once after the login, and polls no more for an hour. With `agreement`, the host's agreement address
    is the server's and the agreement comes before the login."""
    news = news_server.NewsServer(items=[] if agreement else [NEWS_ITEM])
    news.mode = mode or "good"
    news.page_mode = page_mode
    news.start()
    context.test.addCleanup(news.stop)
    context.news = news
    root = "http://127.0.0.1:%d/" % news.port
    context.servers["Files"].set_file("Config.Dat", file_server.config_block(root))
    (context.host.directory / "Config.ini").write_text(
        "[System]\r\nDisyAgreementFlag=%d\r\n[NEWS]\r\nRootNode=%s\r\nDelayTimer=50\r\n[News]\r\nInterval=3600\r\n"
        % (agreement, root), encoding="gbk")
    if agreement:
        host = context.host
        start = host.start

        def start_with_agreement(*arguments, **options):
            ini = host.directory / "Host.ini"
            ini.write_bytes(ini.read_bytes().replace(
                b"[Host]\r\n", b"[Host]\r\nAgreementURL=%sagreement.html\r\n" % root.encode()))
            return start(*arguments, **options)
        host.start = start_with_agreement


def large_page(page_mode, agreement, key):
    """A page of a large mode: in the news window that pops up, or as the agreement before the login. It shows, the
    trader's key closes its window at once, and after Enter on the agreement the login goes on."""
    name, band = (AGREEMENT, (20, 70)) if agreement else (NEWS, (45, 85))

    def prepare(context):
        news_server_for(context, page_mode=page_mode, agreement=agreement)

    def act(context):
        window = wait_until(lambda: windows(name), "the window " + name)[-1]
        wait_until(lambda: context.news.pages_sent > 0, "the page sent whole")
        wait_until(lambda: shows_text(window, *band), "the page shown")
        screenshot("responsive_%s.png" % page_mode)
        press(name, key)
        wait_until(lambda: not windows(name), "the window to close at once", FEW)
        if key == "Return":
            context.host.wait_for("code E001")
    return act, prepare


def many_news(context):
    """5,000 new announcements: one news window, which shows them at once, goes to the last with End, and closes
    at once on Esc."""
    window = wait_until(lambda: windows(NEWS), "the news window")[-1]
    wait_until(lambda: shows_text(window, 10, 25), "the rows shown")
    # An announcement's page is its title, a heading at the top of the page.
    wait_until(lambda: shows_text(window, 28, 40), "the first one's page")
    # End selects the last row, which opens its page.
    press(NEWS, "End")

    def asked_last():
        with context.news._lock:
            return any("M04999" in path for path in context.news.requests)
    wait_until(asked_last, "the last one's page asked for")
    wait_until(lambda: shows_text(window, 28, 40), "the last one's page")
    screenshot("responsive_many_news.png")
    context.test.assertEqual(len(windows(NEWS)), 1)
    press(NEWS, "Escape")
    wait_until(lambda: not windows(NEWS), "the news window to close at once", FEW)


CASES = [
    Case("login", "the login sequence against the practice servers", logged_in),
    Case("1", "a news page of one line of 4 MB less 4 KB of x, closed by Esc",
         *large_page("big-line", False, "Escape")),
    Case("1", "an agreement of 4 MB of words, agreed by Enter", *large_page("big-words", True, "Return")),
    Case("1", "a news page of 1.4 million Chinese characters, closed by Alt+F4",
         *large_page("big-hanzi", False, "alt+F4")),
    Case("2", "a list of 5,000 new announcements", many_news,
         lambda context: news_server_for(context, mode="many")),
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

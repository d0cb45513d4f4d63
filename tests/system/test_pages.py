"""Pages and news that never come, in the real module in the stand-in host: a news page or the agreement's address
that says nothing, or sends a byte every three seconds, holds neither the window that shows it nor the host when the
trader closes the news window, agrees or cancels; a news interval below a second or beyond what fits polls at the
default pace. In every case the host ends within a few seconds of the trader's Alt+F4."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_host import DIST, Host  # noqa: E402
from display import key_until_ended, press, wait_until, windows  # noqa: E402
import news_server  # noqa: E402
from trade_server import LOGIN as TRADE_LOGIN  # noqa: E402

NEWS = "公告"
AGREEMENT = " *入市协议"
MAIN = "Quorvel .*"
ITEM = {"KEYID": "K001", "TITLE": "关于元旦后开市安排的公告", "OPTDATE": "20260105083000"}
# From the trader's key to the end of the host: the display and Wine need a moment; a window that waited for its
# page would hold the host for the page's time-out, ten seconds, or for as long as the page trickles.
FEW = 8
# How long the host must poll no more than once.
WHILE = 8

# The window of a page, and the page's address.
PAGES = {"news page": (NEWS, "/file/txt/INFO/"), "agreement": (AGREEMENT, "/agreement.html")}
# The window left at the end, and the key that ends the host there.
HOST = (MAIN, "alt+F4")
AT_LOGIN = (practice.LOGIN_WINDOW, "Escape")
# (what, the page's fault or the interval, the trader's key, the end)
CASES = [
    ("news page", "silent", "Escape", HOST),
    ("news page", "trickle", "Escape", HOST),
    ("news page", "trickle", "alt+F4", HOST),
    ("agreement", "silent", "Return", HOST),
    ("agreement", "trickle", "Return", HOST),
    ("agreement", "trickle", "Escape", AT_LOGIN),
    ("agreement", "silent", "alt+F4", AT_LOGIN),
    ("interval", "0", None, HOST),
    ("interval", "-5", None, HOST),
    ("interval", "99999999999", None, HOST),
]


def ended_by(host, name, key, deadline):
    """Whether the key on the window with that title ends the host within the time left until the deadline, counted
    from the first key that reached the window; the key comes again while the window is there, and a window that
    went meanwhile is pressed no more."""
    return key_until_ended(host.process, name, key, patience=max(0.0, deadline - time.monotonic())) is not None


class Pages(unittest.TestCase):
    def test_pages_and_lists_that_never_come_hold_nothing(self):
        news = news_server.NewsServer(items=[ITEM])
        news.start()
        self.addCleanup(news.stop)
        root = "http://127.0.0.1:%d/" % news.port
        servers = practice.start_servers(self, news_root=root)
        for what, fault, key, end in CASES:
            with self.subTest(what=what, fault=fault, key=key):
                self.run_case(news, servers, root, what, fault, key, end)

    def run_case(self, news, servers, root, what, fault, key, end):
        with news._lock:
            news.requests = []
            news.page_mode = fault if what != "interval" else None
            # Only the news page's case pops the news window up.
            news.items = [ITEM] if what == "news page" else []
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        config = "[System]\r\nDisyAgreementFlag=%d\r\n[NEWS]\r\nRootNode=%s\r\nDelayTimer=50\r\n" % (
            what == "agreement", root)
        if what == "interval":
            config += "Interval=%s\r\n" % fault
        (host.directory / "Config.ini").write_text(config, encoding="gbk")
        if what == "agreement":
            # The agreement's address goes into the host's settings as they are written, before the host starts.
            start = host.start

            def start_with_agreement(*arguments):
                ini = host.directory / "Host.ini"
                ini.write_bytes(ini.read_bytes().replace(
                    b"[Host]\r\n", b"[Host]\r\nAgreementURL=%sagreement.html\r\n" % root.encode()))
                return start(*arguments)
            host.start = start_with_agreement
        practice.start(host, servers)

        def logged_in():
            return [kind for kind, _, _ in list(servers["Trade"].requests) if kind == TRADE_LOGIN]

        def asked(part):
            with news._lock:
                return [path for path in news.requests if part in path]

        if what in PAGES:
            # The news pops up, or the agreement comes before the login; its page is asked for and does not come.
            window, page = PAGES[what]
            wait_until(lambda: windows(window), "the window " + window)
            wait_until(lambda: asked(page), "the page request")
            logins = len(logged_in())
            self.assertTrue(press(window, key), "the window %s went before the key" % window)
            wait_until(lambda: not windows(window), "the window to close at once", FEW)
            if key == "Return":
                # The login goes on at once: its request comes within a few seconds of the key.
                wait_until(lambda: len(logged_in()) > logins, "the login request within %d s of the key" % FEW, FEW)
                host.wait_for("code E001")
        else:
            host.wait_for("code E001")
            wait_until(lambda: asked("getInfo.do"), "the first poll")
            # The default is a minute: a while later there is still only the first.
            deadline = time.monotonic() + WHILE
            while time.monotonic() < deadline and len(asked("getInfo.do")) == 1:
                time.sleep(0.1)
            self.assertEqual(len(asked("getInfo.do")), 1)
        # The host's end is timed from the key on the window that is left: it goes a few seconds later, and may be
        # gone before a key that came again reaches it.
        wait_until(lambda: windows(end[0]), "the window " + end[0])
        took = key_until_ended(host.process, *end, patience=FEW)
        self.assertIsNotNone(took, "the host did not end:\n" + "\n".join(host.trace()))
        print("%-9s %-11s %-6s %-8s: the host ended %.1f s after the key" % (what, fault, key, end[1], took),
              file=sys.stderr)
        host.finish()


if __name__ == "__main__":
    unittest.main()

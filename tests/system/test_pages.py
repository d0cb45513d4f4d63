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
from test_notice import wait_until, windows, xdotool  # noqa: E402
import news_server  # noqa: E402

NEWS = "公告"
AGREEMENT = " *入市协议"
MAIN = "Quorvel .*"
ITEM = {"KEYID": "K001", "TITLE": "关于元旦后开市安排的公告", "OPTDATE": "20260105083000"}
# From the trader's key to the end of the host: the display and Wine need a moment; a window that waited for its
# page would hold the host for the page's time-out, ten seconds, or for as long as the page trickles.
FEW = 8
# From agreeing to the end of the login, which goes on at once.
LOGIN = 10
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


def press(name, *keys):
    window = wait_until(lambda: windows(name), "the window " + name)[-1]
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--window", window, *keys)


def ended_by(host, name, key, deadline):
    """Whether the key on the window ends the host by the deadline. The focus may still be on its way to the
    window, without a window manager, so the key comes again until then."""
    while time.monotonic() < deadline:
        if windows(name):
            press(name, key)
        try:
            host.process.wait(timeout=1)
            return True
        except Exception:
            pass
    return host.process.poll() is not None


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

        def asked(part):
            with news._lock:
                return [path for path in news.requests if part in path]

        if what in PAGES:
            # The news pops up, or the agreement comes before the login; its page is asked for and does not come.
            window, page = PAGES[what]
            wait_until(lambda: windows(window), "the window " + window)
            wait_until(lambda: asked(page), "the page request")
            pressed = time.monotonic()
            press(window, key)
            wait_until(lambda: not windows(window), "the window to close at once", FEW)
            if key == "Return":
                # The login goes on at once; the host's end is timed from its main window.
                host.wait_for("code E001")
                self.assertLess(time.monotonic() - pressed, LOGIN)
                pressed = time.monotonic()
        else:
            host.wait_for("code E001")
            wait_until(lambda: asked("getInfo.do"), "the first poll")
            # The default is a minute: a while later there is still only the first.
            deadline = time.monotonic() + WHILE
            while time.monotonic() < deadline and len(asked("getInfo.do")) == 1:
                time.sleep(0.1)
            self.assertEqual(len(asked("getInfo.do")), 1)
            pressed = time.monotonic()
        wait_until(lambda: windows(end[0]), "the window " + end[0])
        self.assertTrue(ended_by(host, *end, pressed + FEW), "the host did not end:\n" + "\n".join(host.trace()))
        host.finish()


if __name__ == "__main__":
    unittest.main()

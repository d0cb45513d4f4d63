"""The windows of the real module in QuorvelHost.exe after a login against the practice servers (the firm
information, the news, a pop-up notice and the embedding frame that its link opens), opened and closed many times as
a trader would, leave no GDI object, window or thread behind. See test_leaks.py for how they are counted."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from inspection import check_round_trips  # noqa: E402
from test_leaks import click, gone, key, shown  # noqa: E402
from test_notice import shows_link, wait_until, windows  # noqa: E402
from host_session import HostSession  # noqa: E402
import wire  # noqa: E402
from trade_server import NOTICE  # noqa: E402

NOTICE_LINK = (290, 187)


class LeaksAfterLogin(unittest.TestCase):
    def test_the_windows_after_a_login(self):
        servers, host, inspector = practice.log_in_inspected(self)
        trade = servers["Trade"]
        main = shown("Quorvel 主程序.*")

        def firm_info():
            # The window menu: the host's message form, then the module's window.
            key(main, "alt+w", "Down", "Return")
            window = shown(" *交易商信息")
            _, _, width, height = HostSession.geometry(window)
            click(window, width - 557 + 447 + 35, height - 37 + 7 + 12)  # "返回"
            gone(" *交易商信息")

        def news():
            key(main, "alt+m", "Return")
            key(shown("公告"), "alt+F4")
            gone("公告")

        def notice_and_frame():
            trade.push(wire.Packet(NOTICE, trade._notice()))
            # Clicked once its link is drawn: a click while it slides in is lost.
            notice = wait_until(lambda: next((window for window in windows("消息提示") if shows_link(window)), None),
                                "the notice with its link")
            click(notice, *NOTICE_LINK)
            key(shown("浏览窗口"), "Escape")
            gone("浏览窗口")
            gone("消息提示")

        check_round_trips(self, inspector, "firm information", firm_info)
        check_round_trips(self, inspector, "news", news)
        check_round_trips(self, inspector, "notice and embedding frame", notice_and_frame)
        host.close_window()
        self.assertEqual(host.finish()[0], 0)


if __name__ == "__main__":
    unittest.main()

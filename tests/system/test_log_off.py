"""The two ways in which the real module ends the stand-in host's process on its own: a forced log-off, when the
account logs in elsewhere, and a branch that may not use this client. Each time the trader reads why, once, the host
hears the log-off code once, the trade server gets the log-off request, and the process ends at once with the exit
code the module gives: also while the news thread is inside a request that the news server holds open, while the
news window is shown, and when the account logs in once more while the trader reads the message."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_host import DIST, PATIENCE, Host  # noqa: E402
from test_notice import screenshot, wait_until, windows, xdotool  # noqa: E402
import news_server  # noqa: E402
import trade_server  # noqa: E402
import wire  # noqa: E402

FORCED_OFF = "message <RED>您的账户在别处登录,您被迫下线!</C>"
WRONG_BRANCH = "message 您登录的交易客户端,不是您所属的分公司客户端,请下载正确的交易客户端进行登录!"
LOG_OFF = "code E002"
NEWS = "公告"
MAIN_WINDOW = "Quorvel 主程序.*"
# The module's instance handle as exit code: the system keeps its low byte, which is 0 for a library's address, and
# Wine makes such a code 1, so that it does not read as success.
BY_INSTANCE_HANDLE = 1


def second_login(server):
    """Logs the practice account in once more, from another client, as a second trader's program would."""
    account = server.account
    body = wire.fixed(account.trader_id, 16) + wire.fixed(account.password, 15)
    with wire.Client(server.port, key=server.base_key) as client:
        client.send(wire.Packet(trade_server.LOGIN, body.ljust(96, b"\0")))
        reply = client.receive()
    assert reply.ok, reply


class LogOff(unittest.TestCase):
    def assert_ended_by_the_module(self, host, trade, message, exit_code):
        code, error = host.finish()
        self.assertEqual(code, exit_code, error + "\n".join(host.trace()))
        trace = host.trace()
        self.assertIn(message, trace)
        # Sent once, by the module: the host never came to its own log-off at the end of its message loop.
        self.assertEqual(trace.count(LOG_OFF), 1)
        self.assertGreater(trace.index(LOG_OFF), trace.index(message))
        logged_off = [body for kind, _, body in trade.requests if kind == trade_server.LOGOUT]
        self.assertEqual(len(logged_off), 1)
        self.assertEqual(len(logged_off[0]), 59)
        self.assertEqual(wire.field(logged_off[0], 0, 16).decode(), practice.ACCOUNT[1])

    def log_in_with_news(self, mode):
        news = news_server.NewsServer()
        news.mode = mode
        news.start()
        self.addCleanup(news.stop)
        servers = practice.start_servers(self, news_root="http://127.0.0.1:%d/" % news.port)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        (host.directory / "Config.ini").write_text("[NEWS]\r\nDelayTimer=50\r\n", encoding="gbk")
        practice.log_in(host, servers)
        return news, servers, host

    def test_a_login_elsewhere_ends_the_process_while_the_news_wait_for_their_server(self):
        news, servers, host = self.log_in_with_news("silent")
        # The polling thread has sent its request, which the server holds open.
        wait_until(lambda: news.request_count() > 0, "the news request", PATIENCE)
        second_login(servers["Trade"])
        self.assert_ended_by_the_module(host, servers["Trade"], FORCED_OFF, BY_INSTANCE_HANDLE)
        self.assertEqual(news.request_count(), 1)

    def test_a_login_elsewhere_ends_the_process_while_the_news_window_is_shown(self):
        _, servers, host = self.log_in_with_news("good")
        wait_until(lambda: windows(NEWS), "the news window", PATIENCE)
        second_login(servers["Trade"])
        self.assert_ended_by_the_module(host, servers["Trade"], FORCED_OFF, BY_INSTANCE_HANDLE)
        self.assertEqual(windows(NEWS), [])

    def test_a_further_login_while_the_message_is_shown_ends_nothing_more(self):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        practice.start(host, servers, attended=True)
        host.wait_for("code E001")
        second_login(servers["Trade"])
        # The trader has the message before him, and meanwhile the account logs in once more.
        # The box bears the main window's title and stands above it: the last of one search.
        box = wait_until(lambda: (found := windows(MAIN_WINDOW))[1:] and found[-1], "the box", PATIENCE)
        host.wait_for(FORCED_OFF)
        notified = sum(kind == trade_server.LOGIN_NOTIFY for kind, _ in servers["Trade"].replies)
        second_login(servers["Trade"])
        wait_until(lambda: sum(kind == trade_server.LOGIN_NOTIFY for kind, _ in servers["Trade"].replies) > notified,
                   "the second report", PATIENCE)
        screenshot("forced-log-off.png")
        # The report reaches the host at the latest while it waits for the answer to its log-off, after the box.
        xdotool("windowfocus", "--sync", box)
        xdotool("key", "--window", box, "Return")
        self.assert_ended_by_the_module(host, servers["Trade"], FORCED_OFF, BY_INSTANCE_HANDLE)
        self.assertEqual(host.trace().count(FORCED_OFF), 1)

    def test_a_branch_that_may_not_use_this_client_ends_the_process(self):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        (host.directory / "Config.ini").write_text("[System]\r\nCheckList=001,003\r\n", encoding="gbk")
        practice.start(host, servers)
        self.assert_ended_by_the_module(host, servers["Trade"], WRONG_BRANCH, 0)
        self.assertNotIn(FORCED_OFF, host.trace())
        self.assertFalse(any(line.startswith("code E001") for line in host.trace()))


if __name__ == "__main__":
    unittest.main()

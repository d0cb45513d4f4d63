"""The firm-information window of the real module in QuorvelHost.exe, after a login against the practice trade
server: opened from the host's window menu, it lists the firm record of the login; "刷新" asks the server again and
shows what it now says; a rejected reply leaves the record zeroed, and the list says so. Offline, without a record,
it shows the rows it was designed with. While "刷新" waits for a server that says nothing, the window still closes
at once."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from inspection import Inspector  # noqa: E402
from test_host import DIST, ROOT, Host, unused_port  # noqa: E402
from test_notice import wait_until, windows  # noqa: E402
from trade_server import FIRM_INFO  # noqa: E402
from screen import window_geometry  # noqa: E402
from host_session import HostSession, make_host_directory  # noqa: E402
from test_login import LOGIN_DONE, LOGIN_WINDOW, MODE2_BUTTON, OFFLINE_BUTTON  # noqa: E402

SHOTS = pathlib.Path(os.environ.get("QUORVEL_BUILD", ROOT / "build" / "windows")) / "screenshots" / "firm_info"
FIRM_WINDOW = " *交易商信息"
MAIN_WINDOW = "Quorvel 主程序.*"
PATIENCE = 60
# How long a closed window may take to go on a busy machine; the desktop alone holds a closing window about 2 s. The
# trade channel waits for an answer for much longer.
CLOSE_BOUND = 8
TRADE_TIME_OUT_MS = 30000


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=PATIENCE,
                          check=True).stdout


def wait_long_for_the_trade_server(host):
    """Has the host's trade channel wait TRADE_TIME_OUT_MS for an answer, however its settings are written next."""
    write = host.write_settings

    def with_time_out(servers, *arguments, **options):
        servers = dict(servers)
        servers["Trade"] = dict(servers.get("Trade", {}), TimeOut=TRADE_TIME_OUT_MS)
        write(servers, *arguments, **options)
    host.write_settings = with_time_out


def open_firm_window(main):
    """Opens the firm window from the host's window menu, and gives it."""
    xdotool("windowfocus", "--sync", main)
    xdotool("key", "--delay", "100", "alt+w", "Down", "Return")
    return xdotool("search", "--sync", "--onlyvisible", "--name", "^%s$" % FIRM_WINDOW).split()[0]


def refresh_point(window):
    """Where "刷新" lies on the screen; "返回" is 88 pixels to its right."""
    left, top, _, height = window_geometry(window)
    return left + 359 + 35, top + height - 37 + 7 + 12


def click_return(window):
    x, y = refresh_point(window)
    xdotool("mousemove", str(x + 88), str(y), "click", "1")


CLOSERS = {"返回": click_return,
           "Esc": lambda window: xdotool("key", "--window", window, "Escape"),
           "Alt+F4": lambda window: xdotool("key", "--window", window, "alt+F4")}


def close_while_a_refresh_waits(test, trade, main, closer, shot=None):
    """With a trade server that does not answer the firm query: opens the firm window, clicks "刷新", and closes the
    window by the closer as soon as the server has the request; the window must go within CLOSE_BOUND, and the
    closer must ask the server nothing more."""
    def asked():
        return len([request for request in trade.requests if request[0] == FIRM_INFO])

    window = open_firm_window(main)
    before = asked()
    xdotool("windowfocus", "--sync", window)
    xdotool("mousemove", *map(str, refresh_point(window)), "click", "1")
    wait_until(lambda: asked() == before + 1, "the request")
    if shot:
        FirmInformation.screenshot(shot)
    pressed = time.monotonic()
    CLOSERS[closer](window)
    wait_until(lambda: not windows(FIRM_WINDOW), "the window to close")
    test.assertLess(time.monotonic() - pressed, CLOSE_BOUND, "closed by " + closer)
    test.assertEqual(asked(), before + 1, "closed by " + closer)


class FirmInformation(unittest.TestCase):
    @staticmethod
    def wait_for_rows(inspector, wanted):
        return wait_until(lambda: inspector.rows("   交易商信息") == wanted, "the rows %r" % wanted)

    @staticmethod
    def screenshot(name):
        SHOTS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(SHOTS / name)], check=True, timeout=PATIENCE)

    def test_the_record_of_the_login_a_refresh_and_a_rejected_reply(self):
        servers = practice.start_servers(self)
        trade = servers["Trade"]
        trade.push_after_firm_info = False  # no notices over the window
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        inspector = Inspector(host.directory, host.trace_path)
        practice.log_in(host, servers, *inspector.arguments())

        # The host's window menu lists its own message form first, then the module's window.
        main = xdotool("search", "--sync", "--onlyvisible", "--name", "^%s$" % MAIN_WINDOW).split()[0]
        xdotool("windowfocus", "--sync", main)
        xdotool("key", "--delay", "100", "alt+w", "Down", "Return")
        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^%s$" % FIRM_WINDOW).split()[0]
        self.wait_for_rows(inspector, [
            ["交易商编号", "8888"], ["交易商名称", "练习交易商"], ["交易状态", "正常"], ["可用资金余额", "1250000.50"],
            ["账面保底金额", "0.00"], ["应追加货款", "0.00"], ["资金安全率", "98.75%"]])
        self.screenshot("firm_info.png")

        # "刷新" asks again and shows the new figures.
        values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split())
        refresh = (int(values["X"]) + 359 + 35, int(values["Y"]) + int(values["HEIGHT"]) - 37 + 7 + 12)
        account = trade.account
        account.funds, account.payment, account.safety_ratio = "980000.00", "15000.00", "0.5"
        asked = len([reply for reply in trade.replies if reply[0] == FIRM_INFO])
        xdotool("mousemove", str(refresh[0]), str(refresh[1]), "click", "1")
        refreshed = [["交易商编号", "8888"], ["交易商名称", "练习交易商"], ["交易状态", "正常"], ["可用资金余额", "980000.00"],
                     ["账面保底金额", "0.00"], ["应追加货款", "15000.00"], ["资金安全率", "50%"]]
        self.wait_for_rows(inspector, refreshed)
        self.assertEqual(len([reply for reply in trade.replies if reply[0] == FIRM_INFO]), asked + 1)
        self.screenshot("refreshed.png")

        # A rejected reply: the record is zeroed, and the list shows it so.
        trade.reject[FIRM_INFO] = "查询交易商信息失败"
        xdotool("mousemove", str(refresh[0]), str(refresh[1]), "click", "1")
        self.wait_for_rows(inspector, [
            ["交易商编号", ""], ["交易商名称", ""], ["交易状态", "挂起"], ["可用资金余额", ""], ["账面保底金额", ""],
            ["应追加货款", ""], ["资金安全率", "0%"]])
        self.assertIn((FIRM_INFO, "10009"), trade.replies)
        self.screenshot("rejected.png")

        # Esc reaches the first of the two cancel buttons, "刷新"; "返回" closes the window, and the host lives on.
        del trade.reject[FIRM_INFO]
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "Escape")
        self.wait_for_rows(inspector, refreshed)
        close = (refresh[0] + 88, refresh[1])
        xdotool("mousemove", str(close[0]), str(close[1]), "click", "1")
        wait_until(lambda: not windows(FIRM_WINDOW), "the window to close")
        host.close_window()
        self.assertEqual(host.finish()[0], 0)

    def test_closed_while_a_refresh_waits_for_a_silent_server_it_goes_at_once(self):
        servers = practice.start_servers(self)
        trade = servers["Trade"]
        trade.push_after_firm_info = False
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        inspector = Inspector(host.directory, host.trace_path)
        wait_long_for_the_trade_server(host)
        practice.log_in(host, servers, *inspector.arguments())
        main = xdotool("search", "--sync", "--onlyvisible", "--name", "^%s$" % MAIN_WINDOW).split()[0]
        trade.silent.add(FIRM_INFO)
        for name in CLOSERS:
            with self.subTest(name):
                close_while_a_refresh_waits(self, trade, main, name, shot="waiting.png" if name == "Esc" else None)
                # The host answers at once.
                self.assertTrue(inspector.ask() is not None)

        # The server speaks again: the window shows its answer, and the host ends on Alt+F4.
        trade.silent.discard(FIRM_INFO)
        trade.account.funds = "4321.00"
        window = open_firm_window(main)
        xdotool("mousemove", *map(str, refresh_point(window)), "click", "1")
        wait_until(lambda: ["可用资金余额", "4321.00"] in inspector.rows("   交易商信息"), "the new figures")
        xdotool("key", "--window", window, "alt+F4")
        wait_until(lambda: not windows(FIRM_WINDOW), "the window to close")
        host.close_window()
        self.assertEqual(host.finish()[0], 0)

    def test_offline_it_shows_its_designed_rows(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="firm."))
        self.addCleanup(shutil.rmtree, folder, True)
        servers = practice.start_servers(self)
        # Offline: no trade login, but the market and file servers are still there.
        ports = {"Trade": unused_port(), "Market": servers["Market"].port, "Report": servers["Files"].port,
                 "WareParam": servers["Files"].port}
        directory = make_host_directory(folder / "host", ROOT / "demo" / "host", DIST, ports)
        inspector = Inspector(directory, directory / "trace.txt")
        session = HostSession(directory, *inspector.arguments())
        self.addCleanup(session.stop)
        login = session.window(LOGIN_WINDOW)
        session.click(login, *MODE2_BUTTON)
        session.click(login, *OFFLINE_BUTTON)
        session.wait_for_line(LOGIN_DONE)
        main = session.window(MAIN_WINDOW)
        session.focus(main)
        session.key("alt+w", "Down", "Return")
        window = session.window(FIRM_WINDOW)
        # No firm record without the trade server: the rows as designed, and "刷新" fails on the closed channel.
        designed = [["交易商编号", ""], ["交易商名称", ""], ["状态", ""], ["可用资金余额", "0.00"],
                    ["账面保底金额", "0.00"], ["应追加货款", "0.00"], ["资金安全率", "0"]]
        self.wait_for_rows(inspector, designed)
        self.screenshot("offline.png")
        _, _, width, height = session.geometry(window)
        session.click(window, width - 557 + 359 + 35, height - 37 + 7 + 12)
        session.wait_for_line("log Trade: 发送类型 %d 的包失败" % FIRM_INFO)
        self.assertEqual(inspector.rows("   交易商信息"), designed)
        session.click(window, width - 557 + 447 + 35, height - 37 + 7 + 12)
        session.window_gone(FIRM_WINDOW)


if __name__ == "__main__":
    unittest.main()

"""The trader's password and the proxy's after a whole run of the real module in the stand-in host: a proxy with a
password saved on the speed test's proxy page, a login with the practice account and a trace, the ware update, the
news and the day's report. Then no file that the module, the host or Wine wrote for them holds either password in
the clear, in any of the encodings a program could have used."""

import datetime
import os
import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from host_session import HostSession  # noqa: E402
from test_host import DIST, Host  # noqa: E402
from display import still_screenshot  # noqa: E402
from test_notice import SHOTS, wait_until, windows, xdotool  # noqa: E402
import news_server  # noqa: E402
from practice import LOGIN_WINDOW, PASSWORD, SPEED_BUTTON, TRADER as ACCOUNT  # noqa: E402

PROXY_USER = "proxyuser"
PROXY_PASSWORD = "Zq9-Proxy-Secret"
SPEED_TEST = " *测速"
NEWS = "公告"
# Where the windows have their controls, in the window's coordinates.
PROXY_TAB = (41, 225)
USE_PROXY = (118, 84)
PROXY_AUTH = (111, 202)
USER_FIELD = (250, 235)
PASSWORD_FIELD = (428, 235)
BACK_BUTTON = (472, 292)


def forms(secret):
    """The secret as bytes in GBK (ASCII), UTF-8 and UTF-16LE, and each of those as hexadecimal, as a trace of
    packet bodies would write it."""
    encoded = {secret.encode("gbk"), secret.encode("utf-8"), secret.encode("utf-16-le")}
    return encoded | {data.hex().encode() for data in encoded} | {data.hex().upper().encode() for data in encoded}


def files_below(*folders):
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.is_file() and not path.is_symlink():
                yield path


class Secrets(unittest.TestCase):
    def setUp(self):
        # The prefix of the desktop that the test runs on: its registry and user folders are this test's alone.
        self.prefix = pathlib.Path(os.environ["WINEPREFIX"])
        self.news = news_server.NewsServer().start()
        self.addCleanup(self.news.stop)
        self.servers = practice.start_servers(self, news_root="http://127.0.0.1:%d/" % self.news.port)
        today = datetime.date.today().strftime("%Y%m%d")
        self.servers["Files"].reports[today] = ("JS" + today, ("结算单 %s\t资金 1250000.50\n" % today).encode("gbk"))
        self.host = Host(self, module=DIST / "QuorvelSystem.dll")
        (self.host.directory / "Config.ini").write_text("[NEWS]\r\nDelayTimer=50\r\n", encoding="gbk")

    def save_proxy_on_the_speed_test(self):
        """As the trader does before the first login: the speed test's proxy page, with a user and a password."""
        self.host.write_settings({})
        session = HostSession(self.host.directory, "--user", ACCOUNT, trace="speed-test.txt")
        self.addCleanup(session.stop)
        login = session.window(LOGIN_WINDOW)
        session.click(login, *SPEED_BUTTON)
        speed = session.window(SPEED_TEST)
        session.click(speed, *PROXY_TAB)
        session.click(speed, *USE_PROXY)
        session.click(speed, *PROXY_AUTH)
        session.click(speed, *USER_FIELD)
        session.type(PROXY_USER)
        session.click(speed, *PASSWORD_FIELD)
        session.type(PROXY_PASSWORD)
        still_screenshot(SHOTS / "secrets-proxy-page.png")
        session.click(speed, *BACK_BUTTON)
        session.window_gone(SPEED_TEST)
        # The exit button of the login window ends the host.
        session.focus(login)
        session.key("Escape")
        session.finish()

    def test_no_password_in_the_clear_after_a_whole_run(self):
        self.save_proxy_on_the_speed_test()
        proxy = (self.host.directory / "Proxy.ini").read_text(encoding="gbk")
        self.assertIn("SocksUsername=" + PROXY_USER, proxy)
        self.assertIn("SocksPassword=DPAPI:", proxy)

        self.host.trace_path.unlink(missing_ok=True)
        practice.log_in(self.host, self.servers)
        # The news pop up, and the trader reads them.
        window = wait_until(lambda: windows(NEWS), "the news window")[0]
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--window", window, "Escape")
        read = self.host.directory / "Data" / "News.dat"
        wait_until(read.exists, "the read news")
        # The day's report arrives in the trader's folder of the temporary directory.
        report = wait_until(lambda: list(self.prefix.glob("drive_c/users/*/**/%s/*.xls" % ACCOUNT)), "the report")[0]
        self.host.close_window()
        self.host.finish()
        # Wine writes its registry when its server ends; every program of this prefix is this test's.
        subprocess.run(["wineserver", "-k"], check=False)
        subprocess.run(["wineserver", "-w"], check=False)

        written = list(files_below(self.host.directory, self.prefix / "drive_c" / "users"))
        written += list(self.prefix.glob("*.reg"))
        # What the run wrote is among them.
        for path in [self.host.trace_path, self.host.directory / "User" / "Host.log", read, report,
                     self.host.directory / "Data" / "Update.log", self.host.directory / "QuorvelSystem.ini",
                     self.host.directory / "Proxy.ini", self.prefix / "user.reg"]:
            self.assertIn(path, written)
        self.assertIn(b"\\.xls", b"".join(path.read_bytes() for path in self.prefix.glob("*.reg")))
        for name, secret in [("the trader's password", PASSWORD), ("the proxy's password", PROXY_PASSWORD)]:
            leaks = [(str(path), form) for path in written for form in forms(secret) if form in path.read_bytes()]
            self.assertEqual(leaks, [], name)


if __name__ == "__main__":
    unittest.main()

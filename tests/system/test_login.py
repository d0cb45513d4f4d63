"""The trade login window of the real module in QuorvelHost.exe, against the practice servers, as a new trader uses
it: keys and clicks through xdotool, what the host shows followed in its trace, and screenshots of what it drew.

The check code is a picture for the trader's eyes; a test cannot read it, so the logins that pass it are the
automatic ones, with the account in the host's start parameters. "0000" is never a code: no "0" is drawn.
"""

import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", ROOT / "build" / "windows"))
DIST = BUILD / "dist"
SINK = BUILD / "bin" / "copydata_sink.exe"
SHOTS = BUILD / "screenshots" / "login"
sys.path.insert(0, str(ROOT / "demo"))
import file_server  # noqa: E402
import market_server  # noqa: E402
import trade_server  # noqa: E402
from host_session import HostSession, make_host_directory  # noqa: E402
from trade_server import FIRM_INFO, LOGIN, SECTIONS  # noqa: E402

ACCOUNT = "8888000001"
PASSWORD = "888888"
LOGIN_WINDOW = "登录"
LOGIN_DONE = "code E001"
# Where the sample layout puts the buttons, in the window's client coordinates.
LOGIN_BUTTON = (158, 230)
OFFLINE_BUTTON = (377, 230)
MODE2_BUTTON = (288, 74)


def scramble(text, key="Mox8831"):
    """The module's scrambled XML form: the mark, the checksum of the scrambled body, and the body."""
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    table_bytes = b"".join(entry.to_bytes(4, "little") for entry in table)
    body = bytearray(text)
    for i in range(len(body)):
        body[i] ^= (ord(key[(i + 1) % len(key)]) + i % len(key)) & 0xFF
    checksum = 0xFFFFFFFF
    for byte in body:
        k = (checksum ^ byte) & 0xFF
        checksum = (checksum >> 8) ^ int.from_bytes(table_bytes[k:k + 4], "little")
    return b"XML" + checksum.to_bytes(4, "little") + bytes(body)


class Login(unittest.TestCase):
    def setUp(self):
        self.trade = trade_server.TradeServer().start()
        self.addCleanup(self.trade.stop)
        self.market = market_server.MarketServer()
        self.market.interval = None
        self.market.start()
        self.addCleanup(self.market.stop)
        self.files = file_server.FileServer()
        self.files.start()
        self.addCleanup(self.files.stop)
        folder = pathlib.Path(tempfile.mkdtemp(prefix="login."))
        self.addCleanup(shutil.rmtree, folder, True)
        ports = {"Trade": self.trade.port, "Market": self.market.port, "Report": self.files.port,
                 "WareParam": self.files.port, "Operation": self.trade.port}
        self.directory = make_host_directory(folder / "host", ROOT / "demo" / "host", DIST, ports)
        SHOTS.mkdir(parents=True, exist_ok=True)

    def start(self, *arguments, trace="trace.txt"):
        session = HostSession(self.directory, *arguments, trace=trace)
        self.addCleanup(session.stop)
        return session

    def shot(self, session, name):
        session.screenshot(SHOTS / (name + ".png"))

    def agree(self, session, shot=None):
        """The sample asks for the market-entry agreement before the first login; Enter agrees."""
        session.window(r" *入市协议")
        if shot:
            self.shot(session, shot)
        session.key("Return")

    def write_config(self, **keys):
        lines = ["[System]"] + ["%s=%s" % item for item in keys.items()]
        (self.directory / "Config.ini").write_text("\r\n".join(lines) + "\r\n", encoding="ascii")

    def test_the_automatic_login_and_its_conversation(self):
        session = self.start("--user", ACCOUNT, "--password", PASSWORD)
        self.agree(session, "agreement")
        session.wait_for_line(LOGIN_DONE)
        session.window("Quorvel 主程序.*")
        self.shot(session, "main")
        # The login went under the base key, and the queries after it under the connection key.
        self.assertEqual([login["accepted"] for login in self.trade.logins], [True])
        self.assertEqual((self.trade.logins[0]["trader"], self.trade.logins[0]["size"]), (ACCOUNT, 96))
        session.wait_for(lambda: len([r for r in self.trade.replies if r[0] == FIRM_INFO]) == 1, "the firm record")
        answers = [(kind, result) for kind, result in self.trade.replies if kind in (LOGIN, SECTIONS, FIRM_INFO)]
        self.assertEqual(answers, [(LOGIN, "00000"), (SECTIONS, "00000"), (FIRM_INFO, "00000")])
        # The password reached the host, and never the trace in the clear.
        self.assertTrue(session.has_line("value Trade.Password=***"))
        self.assertFalse(any(PASSWORD in line for line in session.lines()))
        self.assertTrue(session.has_line("value Trade.TraderID=" + ACCOUNT))
        ini = (self.directory / "QuorvelSystem.ini").read_text(encoding="gbk")
        self.assertNotIn(PASSWORD, ini)

    def test_a_wrong_password_is_refused_with_its_reason(self):
        session = self.start("--user", ACCOUNT, "--password", "123456")
        self.agree(session)
        reason = session.wait_for_line("error ")
        self.assertIn(trade_server.WRONG_PASSWORD, reason)
        self.shot(session, "refused")
        self.assertEqual([login["accepted"] for login in self.trade.logins], [False])
        # The box closes with Enter, and the window comes back for another try, without logging in by itself.
        session.key("Return")
        window = session.window(LOGIN_WINDOW)
        session.click(window, *LOGIN_BUTTON)
        session.wait_for_line("message [<RED>交易密码</C>] 不能为空!")
        self.assertEqual(len(self.trade.logins), 1)

    def test_an_empty_field_and_a_wrong_check_code_by_keyboard(self):
        session = self.start("--user", ACCOUNT)
        window = session.window(LOGIN_WINDOW)
        self.shot(session, "login")
        # The start parameters filled in the id; Enter moves on through the password to the check code.
        session.key("Return", "Return")
        session.type("0000")
        session.key("Return")
        session.wait_for_line("message [<RED>交易密码</C>] 不能为空!")
        self.shot(session, "empty-field")
        session.key("Return")
        session.type(PASSWORD)
        session.key("Return")
        session.type("0000")
        session.key("Return")
        session.wait_for_line("error <RED>验证码</C>不正确,请重新输入!")
        self.shot(session, "wrong-code")
        session.key("Return")
        self.assertEqual(self.trade.logins, [])
        session.window(LOGIN_WINDOW)
        self.assertTrue(window)

    def test_trade_only_from_the_layout(self):
        layout = (self.directory / "LoginUI.xml").read_bytes().replace(b'LoginMode="0"', b'LoginMode="1"')
        (self.directory / "LoginUI.xml").write_bytes(layout)
        session = self.start("--user", ACCOUNT, "--password", PASSWORD)
        self.agree(session)
        session.wait_for_line(LOGIN_DONE)
        self.assertEqual([login["accepted"] for login in self.trade.logins], [True])

    def test_an_offline_login_by_mouse(self):
        session = self.start()
        window = session.window(LOGIN_WINDOW)
        session.click(window, *MODE2_BUTTON)
        session.click(window, *OFFLINE_BUTTON)
        session.wait_for_line(LOGIN_DONE)
        self.assertEqual(self.trade.logins, [])
        self.shot(session, "offline")

    def test_the_exit_ends_the_host(self):
        session = self.start()
        session.window(LOGIN_WINDOW)
        session.key("Escape")
        # The module's instance handle is the exit code, which the system cuts to its low byte.
        session.finish()
        self.assertFalse(session.has_line(LOGIN_DONE))

    def test_the_exit_under_a_parent_program_sends_it_the_closing_message(self):
        sink = subprocess.Popen(["wine", str(SINK)], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True,
                                start_new_session=True)
        self.addCleanup(sink.communicate)
        self.addCleanup(os.killpg, sink.pid, signal.SIGKILL)
        handle = sink.stdout.readline().split()[1]
        ini = (self.directory / "Host.ini").read_text(encoding="utf-8-sig") + "ParentHandle=%s\r\n" % handle
        (self.directory / "Host.ini").write_text(ini, encoding="utf-8-sig")
        session = self.start()
        session.window(LOGIN_WINDOW)
        session.key("Escape")
        line = sink.stdout.readline().split()
        message = b'<Trader><Order action = "VantorClosed"/></Trader>\0'
        self.assertEqual(line, ["copydata", "4f000012", "0", message.hex().upper()])
        self.assertEqual(len(message), 50)
        # The window closed with "logged in", and the login manager ended its pass: the host lives on.
        session.window_gone(LOGIN_WINDOW)
        self.assertIsNone(session.process.poll())

    def test_the_exit_under_login_flag_closes_the_window_only(self):
        ini = (self.directory / "Host.ini").read_text(encoding="utf-8-sig") + "Login.Flag=1\r\n"
        (self.directory / "Host.ini").write_text(ini, encoding="utf-8-sig")
        session = self.start()
        session.window(LOGIN_WINDOW)
        self.shot(session, "login-flag")
        session.key("Escape")
        session.window_gone(LOGIN_WINDOW)
        self.assertIsNone(session.process.poll())
        self.assertFalse(session.has_line(LOGIN_DONE))

    def test_scrambled_damaged_and_missing_layouts(self):
        plain = (self.directory / "LoginUI.xml").read_bytes()
        cases = [
            ("scrambled", scramble(plain), None),
            ("damaged", scramble(plain)[:7] + b"\x01" + scramble(plain)[8:], "error Bad Data File!"),
            ("missing", None, None),
        ]
        for name, content, error in cases:
            with self.subTest(name):
                if content is None:
                    (self.directory / "LoginUI.xml").unlink()
                else:
                    (self.directory / "LoginUI.xml").write_bytes(content)
                session = self.start("--user", ACCOUNT, trace="trace-%s.txt" % name)
                if error:
                    # The window comes up all the same, once the trader has seen why it looks plain.
                    session.wait_for_line(error)
                    # The host's box has the title of its main window, and came after it.
                    box = session.window("Quorvel 主程序.*", count=2)
                    self.shot(session, "layout-error")
                    session.focus(box)
                    session.key("Return")
                session.window(LOGIN_WINDOW)
                self.shot(session, "layout-" + name)
                session.stop()
                session.window_gone(LOGIN_WINDOW)


if __name__ == "__main__":
    unittest.main()

"""The trade login window of the real module in QuorvelHost.exe, against the practice servers, as a new trader uses
it: keys and clicks through xdotool, what the host shows followed in its trace, and screenshots of what it drew.

The check code is a picture for the trader's eyes, and these tests read it as the trader does, from the screen
(check_code.py); the sample's "Config.ini" asks for digits only there. A misreading is a wrong code, which the window
answers with a new one, so a reader that is right nine times in ten still gets through. "0000" is never a code: no
"0" is drawn.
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

sys.path.insert(0, str(ROOT / "tests" / "system"))
from display import geometry  # noqa: E402
from check_code import load_glyphs, read_code, read_label, screen_pixels  # noqa: E402

from practice import KEYBOARD_BUTTON, LOGIN_WINDOW, PASSWORD, SPEED_BUTTON, TRADER as ACCOUNT  # noqa: E402

LOGIN_DONE = "code E001"
# Where the sample layout puts the buttons, in the window's client coordinates.
LOGIN_BUTTON = (158, 230)
OFFLINE_BUTTON = (377, 230)
MODE2_BUTTON = (288, 74)
# The host's menu "窗口" and its item "Trade.FrimInfo", in the main window.
WINDOWS_MENU = (75, 10)
FIRM_INFO_ITEM = (100, 48)
# The soft keyboard: its size, and where its first digit key lies, how far apart the keys are and how large.
KEYBOARD_SIZE = (324, 123)
DIGIT_KEYS = (8, 25, 24, 23, 22)
# The check-code picture: where the sample layout puts its panel, and its size.
CHECK_CODE = (317, 161, 53, 21)
WRONG_CODE = "error <RED>验证码</C>不正确,请重新输入!"
GLYPHS = {}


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
        """A screenshot, once the display holds still: a window that has just come up paints a moment later."""
        def still():
            first = subprocess.run(["import", "-window", "root", "ppm:-"], capture_output=True, check=True).stdout
            second = subprocess.run(["import", "-window", "root", "ppm:-"], capture_output=True, check=True).stdout
            return first == second
        session.wait_for(still, "the display to hold still")
        session.screenshot(SHOTS / (name + ".png"))

    def agree(self, session, shot=None):
        """The sample asks for the market-entry agreement before the first login; Enter agrees."""
        session.focused(r" *入市协议")
        if shot:
            self.shot(session, shot)
        session.key("Return")

    def glyphs(self):
        """The digits as the picture draws them, in its sizes: Arial 14 pixels is 11 points, and up to 4 more."""
        if not GLYPHS:
            GLYPHS.update(load_glyphs(str(BUILD / "bin" / "glyph_sheet.exe"), "123456789", 11, 15))
        return GLYPHS

    def read_check_code(self, session, window, previous=None):
        """The code that the picture shows, once it is another than `previous` and holds still; with its pixels."""
        left, top, _, _ = session.geometry(window)
        x, y, width, height = CHECK_CODE

        def steady():
            pixels = screen_pixels(left + x, top + y, width, height)
            if pixels == previous or screen_pixels(left + x, top + y, width, height) != pixels:
                return None
            return pixels

        pixels = session.wait_for(steady, "a new check code")
        return read_code(pixels, self.glyphs()), pixels

    def enter_check_code(self, session, window, then=lambda: None):
        """Types the code that the picture shows into the focused check-code field and presses Enter, until the
        window takes it; after a wrong code its message box closes with Enter and the field holds the focus with its
        text selected, so the next reading replaces it. `then` tells when the code was taken."""
        pixels = None
        for _ in range(10):
            code, pixels = self.read_check_code(session, window, pixels)
            refusals = len([line for line in session.lines() if WRONG_CODE in line])
            session.type(code or "1")
            session.key("Return")
            refused = session.wait_for(
                lambda: "refused" if len([line for line in session.lines() if WRONG_CODE in line]) > refusals
                else "taken" if then() else None, "the check code to be taken or refused")
            if refused == "taken":
                return
            self.close_box(session)
        self.fail("ten readings of the check code were all refused")

    def close_box(self, session, shot=None):
        """Closes the host's message box with Enter, after a screenshot of it. It has the title of the main window
        and comes after it; its line in the trace is written just before it shows."""
        box = session.window("Quorvel 主程序.*", count=2)
        if shot:
            self.shot(session, shot)
        session.focus(box)
        session.key("Return")
        session.wait_for(lambda: len(session.windows("Quorvel 主程序.*")) < 2, "the message box to close")

    def write_config(self, **keys):
        lines = ["[System]"] + ["%s=%s" % item for item in keys.items()]
        (self.directory / "Config.ini").write_text("\r\n".join(lines) + "\r\n", encoding="ascii")

    def log_in_by_keys(self, session, password, shot=None):
        """In a login window with an empty id: the id field has the focus, Tab goes on to the password and the check
        code, and Enter logs in, once the trader has agreed to the market-entry agreement."""
        window = session.focused(LOGIN_WINDOW)
        session.type(ACCOUNT)
        session.key("Tab")
        session.type(password)
        session.key("Tab")
        if shot:
            self.shot(session, shot)
        self.enter_check_code(session, window, lambda: session.windows(r" *入市协议"))
        self.agree(session)

    def test_a_login_by_keyboard_alone(self):
        self.write_config(CheckCodeNumberFlag=1, DisyAgreementFlag=1)
        session = self.start()
        self.log_in_by_keys(session, PASSWORD, "keyboard")
        session.wait_for_line(LOGIN_DONE)
        self.assertEqual([(login["trader"], login["accepted"]) for login in self.trade.logins], [(ACCOUNT, True)])
        self.assertTrue(session.has_line("value Trade.TraderID=" + ACCOUNT))

    def test_a_chinese_password_typed_past_its_field_keeps_whole_characters(self):
        # The field holds 15 bytes, as the packet does: seven characters of two bytes, and the eighth does not fit.
        self.trade.account.password = "交易密码中文甲"
        self.write_config(CheckCodeNumberFlag=1, DisyAgreementFlag=1)
        session = self.start()
        self.log_in_by_keys(session, "交易密码中文甲乙丙", "chinese-password")
        session.wait_for_line(LOGIN_DONE)
        self.assertEqual([login["accepted"] for login in self.trade.logins], [True])

    def test_a_wrong_password_its_reason_and_then_a_good_login(self):
        self.write_config(CheckCodeNumberFlag=1, DisyAgreementFlag=1)
        session = self.start()
        self.log_in_by_keys(session, "123456")
        # Misread check codes were refused before with boxes of their own.
        reason = session.wait_for(lambda: next((line for line in session.lines()
                                                if line.startswith("error ") and WRONG_CODE not in line), None),
                                  "the reason of the refusal")
        self.assertIn(trade_server.WRONG_PASSWORD, reason)
        self.close_box(session, "wrong-password")
        # A new window: the id was not to be saved, so the window cannot tell that the same trader comes back, and
        # asks for the agreement again.
        self.log_in_by_keys(session, PASSWORD)
        session.wait_for_line(LOGIN_DONE)
        self.assertEqual([login["accepted"] for login in self.trade.logins], [False, True])

    def test_a_saved_account_is_selected_on_entry_and_typing_replaces_it(self):
        (self.directory / "QuorvelSystem.ini").write_text(
            "[Login]\r\nSaveTraderID=True\r\nTraderID=8888000009\r\n", encoding="gbk")
        self.write_config(CheckCodeNumberFlag=1, DisyAgreementFlag=1)
        session = self.start()
        session.focused(LOGIN_WINDOW)
        # The password has the focus; Shift+Tab enters the id from the keyboard, which selects the saved one.
        session.key("shift+Tab")
        self.shot(session, "saved-account")
        self.log_in_by_keys(session, PASSWORD)
        session.wait_for_line(LOGIN_DONE)
        self.assertEqual([login["trader"] for login in self.trade.logins], [ACCOUNT])

    @staticmethod
    def window_of_size(session, width, height):
        """A mapped window of that size, for windows without a title."""
        def search():
            for window in session.windows(".*"):
                # A window of the list may have gone since: it has no size.
                place = geometry(window)
                if place and place[2:] == (width, height):
                    return window
            return None
        return session.wait_for(search, "a window of %dx%d" % (width, height))

    def digit_keys(self, session, keyboard):
        """The digit on each key of the keyboard's first row, with the key's middle on the screen. A key shows its
        lower label in its bottom left corner, in the keys' font; the small upper one stands top right."""
        glyphs = load_glyphs(str(BUILD / "bin" / "glyph_sheet.exe"), "`1234567890", 9, 9, ("Verdana", "-"))
        left, top, _, _ = session.geometry(keyboard)
        x, y, step, width, height = DIGIT_KEYS
        keys = {}
        for i in range(11):
            pixels = screen_pixels(left + x + i * step + 2, top + y + 6, width // 2, height - 8)
            keys[read_label(pixels, glyphs)] = (left + x + i * step + width // 2, top + y + height // 2)
        return keys

    def test_the_password_by_soft_keyboard(self):
        self.write_config(CheckCodeNumberFlag=1, DisyAgreementFlag=1)
        session = self.start("--user", ACCOUNT)
        window = session.window(LOGIN_WINDOW)
        session.click(window, *KEYBOARD_BUTTON)
        keyboard = self.window_of_size(session, *KEYBOARD_SIZE)
        keys = self.digit_keys(session, keyboard)
        self.assertEqual(sorted(keys), sorted("`1234567890"))
        for digit in PASSWORD:
            subprocess.run(["xdotool", "mousemove", str(keys[digit][0]), str(keys[digit][1]), "click", "1"],
                           check=True)
        self.shot(session, "soft-keyboard-typed")
        # Esc gives the focus back to the password field, and the keyboard goes.
        session.key("Escape")
        session.wait_for(lambda: keyboard not in session.windows(".*"), "the keyboard to close")
        session.key("Tab")
        self.enter_check_code(session, window, lambda: session.windows(r" *入市协议"))
        self.agree(session)
        session.wait_for_line(LOGIN_DONE)
        self.assertEqual([login["accepted"] for login in self.trade.logins], [True])

    def test_the_soft_keyboard_and_the_speed_test_window(self):
        session = self.start("--user", ACCOUNT)
        window = session.window(LOGIN_WINDOW)
        session.click(window, *KEYBOARD_BUTTON)
        keyboard = self.window_of_size(session, 324, 123)
        self.shot(session, "soft-keyboard")
        # Esc gives the focus back to the password, and the keyboard goes.
        session.key("Escape")
        session.wait_for(lambda: keyboard not in session.windows(".*"), "the keyboard to close")
        session.click(window, *SPEED_BUTTON)
        session.focused(" *测速")
        self.shot(session, "speed-test")
        session.key("Escape")
        session.window_gone(" *测速")
        session.window(LOGIN_WINDOW)

    def double_click(self, window, x, y):
        left, top, _, _ = HostSession.geometry(window)
        subprocess.run(["xdotool", "mousemove", str(left + x), str(top + y), "click", "--repeat", "2", "--delay",
                        "80", "1"], check=True)

    def test_a_framed_window_maximized_and_the_firm_information(self):
        session = self.start("--user", ACCOUNT, "--password", PASSWORD)
        agreement = session.window(r" *入市协议")
        bounds = session.geometry(agreement)
        # A double click on the title fills the screen, which has no task bar here; another one brings it back.
        self.double_click(agreement, 200, 10)
        session.wait_for(lambda: session.geometry(agreement)[2] > bounds[2], "the window to fill the screen")
        self.shot(session, "agreement-maximized")
        self.assertEqual(session.geometry(agreement), (0, 0, 1280, 1024))
        self.double_click(agreement, 200, 10)
        session.wait_for(lambda: session.geometry(agreement) == bounds, "the window to come back")
        session.focus(agreement)
        session.key("Return")
        session.wait_for_line(LOGIN_DONE)
        # The host's menu of the module's windows, and its second item.
        main = session.window("Quorvel 主程序.*")
        session.click(main, *WINDOWS_MENU)
        session.click(main, *FIRM_INFO_ITEM)
        session.window(" *交易商信息")
        self.shot(session, "firm-info")

    def test_the_language_file_relabels_a_framed_window(self):
        (self.directory / "Lang").mkdir()
        (self.directory / "Lang" / "Form.ini").write_text(
            "[Tfrm_InMarketProtocol]\r\nCaption=Market agreement\r\nTitle=   Terms of the market\r\n"
            "bt_OK.Caption=Accept(&X)\r\nbt_Cancel.Caption=\r\n", encoding="gbk")
        session = self.start("--user", ACCOUNT, "--password", PASSWORD)
        session.focused("Market agreement")
        self.shot(session, "agreement-relabelled")
        session.key("Return")
        session.wait_for_line(LOGIN_DONE)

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
        self.assertEqual([login["accepted"] for login in self.trade.logins], [False])
        # The box closes with Enter, and the window comes back for another try, without logging in by itself.
        self.close_box(session, "refused")
        window = session.window(LOGIN_WINDOW)
        session.click(window, *LOGIN_BUTTON)
        session.wait_for_line("message [<RED>交易密码</C>] 不能为空!")
        self.assertEqual(len(self.trade.logins), 1)

    def test_an_empty_field_and_a_wrong_check_code_by_keyboard(self):
        session = self.start("--user", ACCOUNT)
        window = session.focused(LOGIN_WINDOW)
        self.shot(session, "login")
        # The start parameters filled in the id; Enter moves on through the password to the check code.
        session.key("Return", "Return")
        session.type("0000")
        session.key("Return")
        session.wait_for_line("message [<RED>交易密码</C>] 不能为空!")
        self.close_box(session, "empty-field")
        session.type(PASSWORD)
        session.key("Return")
        session.type("0000")
        session.key("Return")
        session.wait_for_line(WRONG_CODE)
        self.close_box(session, "wrong-code")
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
        session.focused(LOGIN_WINDOW)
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
        session.focused(LOGIN_WINDOW)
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
        session.focused(LOGIN_WINDOW)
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
            # A million children that no row takes, behind the sample's own: read in one walk, not once each.
            ("huge", plain[:plain.rindex(b"</")] + b"<x/>" * 1_000_000 + plain[plain.rindex(b"</"):], None),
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
                    self.close_box(session, "layout-error")
                session.window(LOGIN_WINDOW)
                self.shot(session, "layout-" + name)
                session.stop()
                session.window_gone(LOGIN_WINDOW)


if __name__ == "__main__":
    unittest.main()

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
import practice  # noqa: E402  (first: it puts the practice servers on the path)
import file_server  # noqa: E402
import market_server  # noqa: E402
import news_server  # noqa: E402
import responsive  # noqa: E402
import test_firm_info as firm_info  # noqa: E402
import wire  # noqa: E402
from inspection import Inspector, settled  # noqa: E402
from screen import Picture, window_geometry  # noqa: E402
from test_host import BUILD, DIST, Host  # noqa: E402
from test_leaks import click, gone, key, shown  # noqa: E402
from test_login import MODE2_BUTTON, OFFLINE_BUTTON  # noqa: E402
from test_market import ViewInspector  # noqa: E402
from test_notice import check_notices_inside_the_screen, close_notices_on_screen, notice_body, notice_places  # noqa: E402
from test_notice import geometry, screenshot, stacked_places, wait_until, windows, xdotool  # noqa: E402
from test_pages import FEW, ended_by, press  # noqa: E402
from test_speed_test import SPEED_WINDOW, STATE_COLUMN, SilentServer, row_middle, state_rows  # noqa: E402
from trade_server import FILL_NOTICE, FIRM_INFO, NOTICE  # noqa: E402

MAIN = "Quorvel .*"
# The longest the main window may take to answer. Work that grows with the input is done in slices of a small
# fraction of a second; this leaves room for a loaded machine, not for a step that grows.
ANSWER = 1.5
# From Alt+F4 to the end of the host: a window that goes holds the desktop for about 2 s by itself.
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


def with_inspection(context):
    """No notice at the login, and the host answers inspection."""
    context.servers["Trade"].push_after_firm_info = False
    context.inspector = Inspector(context.host.directory, context.host.trace_path)
    context.arguments += context.inspector.arguments()


def notices_ready(context):
    """After the login: the trade server, and what the host holds without notices."""
    logged_in(context)
    return context.servers["Trade"], settled(context.inspector)


def notice_packet(number, code="001"):
    return wire.Packet(NOTICE, notice_body(code, "通知%d" % number, "第%d条通知" % number))


def stack_filled(what):
    full = len(stacked_places(1000))
    wait_until(lambda: len(notice_places()) == full, what)


def watch_notices(context, before, seconds):
    """For so long, every notice stays inside the screen and the host's windows and GDI objects within bounds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check_notices_inside_the_screen(context.test, context.inspector, before)
        time.sleep(0.5)


def notices_at_once(context):
    trade, before = notices_ready(context)
    for number in range(500):
        trade.push(notice_packet(number))
        trade.push(wire.Packet(FILL_NOTICE, trade._fill_notice()))
    stack_filled("the stack of notices to fill")
    watch_notices(context, before, 12)
    # Those that could not wait are told of in the host's log.
    context.host.wait_for("log 消息提示过多")


def notices_that_stay(context):
    trade, before = notices_ready(context)
    for number in range(150):
        trade.push(notice_packet(number, "003" if number % 2 else "004"))
    stack_filled("the stack of notices to fill")
    check_notices_inside_the_screen(context.test, context.inspector, before)
    # Every one is seen once the trader closes those on the screen, and the host ends with more open and waiting.
    context.test.assertEqual(len(close_notices_on_screen(context.test)), 150)
    for number in range(150):
        trade.push(notice_packet(number, "003"))
    stack_filled("the stack of notices to fill again")
    check_notices_inside_the_screen(context.test, context.inspector, before)


def notices_in_a_stream(context):
    trade, before = notices_ready(context)
    start = time.monotonic()
    sent = 0
    checked = start
    while sent < 400:
        due = int((time.monotonic() - start) * 20)
        while sent < min(due, 400):
            trade.push(notice_packet(sent))
            sent += 1
        if time.monotonic() - checked > 1:
            check_notices_inside_the_screen(context.test, context.inspector, before)
            checked = time.monotonic()
        time.sleep(0.02)
    # What comes last is shown as well.
    context.test.assertTrue(check_notices_inside_the_screen(context.test, context.inspector, before))


# Item 3: a market server that sends past what the host may hold. What the host's log tells of each attack.
MARKET_REFUSALS = {
    "keys": "行情服务器的包(类型6603)已拒收:附加数据超过20000个,该表已释放",
    "parts": "行情服务器的包(类型6600)已拒收:分包合计超过8MB",
    "bomb": "行情服务器的包(类型6601)已拒收:解压后超过4MB",
}


def watch_the_view(context):
    context.view = ViewInspector(context.host)
    context.arguments += context.view.arguments()


def market_attack(what, count):
    """After the login, `count` packets of a market attack as fast as the host takes them, then one good quote:
    the host's log tells the refusal once, the market connection stays, and the view shows the quote."""
    def act(context):
        market, view = context.servers["Market"], context.view
        logged_in(context)
        wait_until(lambda: any(line.startswith("0x6600") for line in view.records()), "the snapshot in the view")
        session = wait_until(lambda: [s for s in market.sessions() if s.subscribed], "the subscription")[0]
        context.test.assertEqual(market.attack(what, count), count)
        # A quote that no other packet carries, after the whole attack on the same connection.
        ware = market.wares[0]
        ware.price = 7777.5
        market.push(market_server.wire.Packet(market_server.QUOTE, market_server.records([ware.quote()])))
        wait_until(lambda: (records := view.records()) and "||%s|" % ware.ware_id in records[0]
                   and "|7777.5|" in records[0], "the good quote after the attack at the top of the view")
        logs = [line[len("log "):] for line in view.trace() if line.startswith("log ")]
        context.test.assertEqual([line for line in logs if "已拒收" in line], [MARKET_REFUSALS[what]])
        context.test.assertEqual([line for line in logs if line.startswith("Market:")], [], "the connection stays")
        context.test.assertIn(session, market.sessions())
        context.test.assertEqual(len(market.logins), 1)
    return act


def current_file_list(context, count=10_000):
    """The data directory holds a file list of so many entries with every file current, and the file server lists
    the same: the ware and configuration tables come last, among small tables of their own."""
    server = practice.file_server
    data = context.host.directory / "Data"
    data.mkdir(parents=True, exist_ok=True)
    files = {}
    for i in range(count - 2):
        block = practice.market_server.data_block("TB_W%05d" % i, ("ID", "NAME"), [(str(i), "品种%d" % i)])
        files["W%05d.Dat" % i] = len(block).to_bytes(4, "little") + block
    files.update(server.default_files())
    lines = ["[FileList]"]
    for name, content in files.items():
        (data / name).write_bytes(content)
        lines.append("%s=%s" % (name, server.digest(content)))
    listing = ("\r\n".join(lines) + "\r\n").encode("gbk")
    (data / server.FILE_LIST).write_bytes(listing)
    context.servers["Files"].listing = listing


def wares_named(context):
    """Logged in, and the first wares composed with their names: the news read their table at the end of the login,
    and the auction data read its table at the first ware."""
    logged_in(context)
    name = practice.market_server.WARES[0][2].encode("gbk").hex().upper()
    wait_until(lambda: any(line.startswith("packet Market 6600 ") and name in line for line in context.host.trace()),
               "the first wares with their names")


def quiet_long_trade_waits(context):
    context.servers["Trade"].push_after_firm_info = False
    firm_info.wait_long_for_the_trade_server(context.host)


def firm_window_closed_while_its_refresh_waits(context):
    logged_in(context)
    trade = context.servers["Trade"]
    trade.silent.add(FIRM_INFO)
    main = wait_until(lambda: windows(MAIN), "the main window")[0]
    for closer in firm_info.CLOSERS:
        firm_info.close_while_a_refresh_waits(context.test, trade, main, closer)


# The soft keyboard: its size, and a point of a key's fill and of its title bar, with their colours.
KEYBOARD_SIZE = (324, 123)
KEY_FILL = ((15, 75), (0xE0, 0xF4, 0xFE))
KEYBOARD_TITLE = ((100, 9), (0x6D, 0xC0, 0xD6))


# Painted at once; made and destroyed at every click, the keyboard stayed blank for about 17 s.
KEYBOARD_PAINTED = 8


def keyboards():
    """The keyboard windows on the screen; a window that goes while they are looked at is none."""
    found = []
    for window in windows(".*"):
        try:
            if window_geometry(window)[2:] == KEYBOARD_SIZE:
                found.append(window)
        except subprocess.CalledProcessError:
            pass
    return found


def no_auto_login(context):
    context.arguments += ["--password", ""]


def fast_clicks_on_the_keyboard_button(context):
    login = wait_until(lambda: windows(practice.LOGIN_WINDOW), "the login window")[0]
    left, top = window_geometry(login)[:2]
    x, y = practice.KEYBOARD_BUTTON
    xdotool("mousemove", str(left + x), str(top + y), "click", "--repeat", "10", "--delay", "30", "1")
    clicked = time.monotonic()

    def painted():
        shown = keyboards()
        try:
            picture = Picture(shown[0]) if len(shown) == 1 else None
        except subprocess.CalledProcessError:
            return False
        return picture and all(picture.at(*point) == colour for point, colour in (KEY_FILL, KEYBOARD_TITLE))
    wait_until(painted, "one keyboard, painted")
    context.test.assertLess(time.monotonic() - clicked, KEYBOARD_PAINTED)
    xdotool("key", "Escape")
    wait_until(lambda: not keyboards(), "the keyboard to close")
    # Logged in offline, the main window takes Alt+F4.
    for point in (MODE2_BUTTON, OFFLINE_BUTTON):
        xdotool("mousemove", str(left + point[0]), str(top + point[1]), "click", "1")
    logged_in(context)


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


# The speed test over a long list of servers that never answer.
SILENT_SERVERS = 2000


def many_silent_servers(context):
    """Two thousand more market servers, all at a listener whose queue is full, so that each check waits its whole
    time; a password that the server refuses, so that the login window waits for the trader."""
    silent = SilentServer(context.test)
    write = context.host.write_settings

    def with_servers(servers, **keys):
        write(servers, **keys)
        path = context.host.directory / "Host.ini"
        lines = path.read_text(encoding="utf-8-sig").splitlines()
        at = lines.index("[Market]") + 1
        lines[at:at] = ["Server%d=静默%d,127.0.0.1,%d" % (n, n, silent.port) for n in range(1, SILENT_SERVERS + 1)]
        path.write_text("\r\n".join(lines) + "\r\n", encoding="utf-8-sig")
    context.host.write_settings = with_servers
    context.arguments = ["--password", "000000"]


def speed_test_over_silent_servers(context):
    """Every row gets its result, 测速 comes back once the last server has had its check, and Esc closes the window
    at once, also while checks run."""
    context.host.wait_for("value SysLogin.LastError")
    login = shown(practice.LOGIN_WINDOW)
    click(login, *practice.SPEED_BUTTON)
    window = shown(SPEED_WINDOW)

    def press_test():
        """Presses 测速 until the first silent servers are being checked: the focus may still be on its way. The
        first row is the host's own market server, which answers."""
        for _ in range(20):
            key(window, "Home", "alt+x")
            try:
                return wait_until(lambda: [state for state, _ in state_rows(window, 6) or []][1:] == ["navy"] * 5,
                                  "the first checks", patience=3)
            except AssertionError:
                pass
        raise AssertionError("测速 did not start a test")

    press_test()
    click(window, STATE_COLUMN[0] - 200, row_middle(window, 1))
    # The last rows are checked last: once they have their results, the scan is over. While they wait they show
    # "---" as their time, once checked a time far wider.
    key(window, "End")
    waiting = wait_until(lambda: state_rows(window, 6), "the last rows")
    dashes = max(width for _, width in waiting)

    def checked():
        rows = state_rows(window, 6) or []
        return len(rows) == 6 and all(state == "red" and width > 2 * dashes for state, width in rows)
    wait_until(checked, "the last servers' results", patience=SILENT_SERVERS // 128 * 5 * 3)
    context.test.assertLess(responsive.memory_mb(context.host), 250)
    shots = BUILD / "screenshots" / "responsive"
    shots.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", "root", str(shots / "speed-test-2000.png")], check=True)
    press_test()
    start = time.monotonic()
    key(window, "Escape")
    gone(SPEED_WINDOW)
    # The desktop holds about 2 s after a window closes; the checks are cut within half a second.
    context.test.assertLess(time.monotonic() - start, 6)
    # The trader goes on offline, which ends the login window, so that the host's main window takes Alt+F4.
    click(shown(practice.LOGIN_WINDOW), *OFFLINE_BUTTON)
    gone(practice.LOGIN_WINDOW)


CASES = [
    Case("login", "the login sequence against the practice servers", logged_in),
    Case("7", "500 notices and 500 fill notices at once", notices_at_once, with_inspection),
    Case("7", "150 notices that stay until closed, closed by the trader, then 150 more", notices_that_stay,
         with_inspection),
    Case("7", "a stream of 20 notices a second for 20 seconds", notices_in_a_stream, with_inspection),
    # Seen: 1,849 MB, then the connection dropped. The host takes some 45 MB after the login, 55 to 65 MB here.
    Case("3", "market extras of 1,500 new keys each, 400 packets", market_attack("keys", 400), watch_the_view,
         memory=100),
    Case("3", "market snapshot parts of 60 KB without a last one, 500 packets", market_attack("parts", 500),
         watch_the_view, memory=100),
    Case("3", "market quotes of 61 KB that inflate to 60 MB, 100 packets", market_attack("bomb", 100),
         watch_the_view, memory=100),
    Case("9", "a file list of 10,000 current entries", wares_named, prepare=current_file_list),
    Case("4", "the firm window closed by 返回, Esc and Alt+F4 while 刷新 waits for a silent server",
         firm_window_closed_while_its_refresh_waits, prepare=quiet_long_trade_waits),
    Case("5", "ten clicks 30 ms apart on the password field's keyboard button", fast_clicks_on_the_keyboard_button,
         prepare=no_auto_login),
    Case("1", "a news page of one line of 4 MB less 4 KB of x, closed by Esc",
         *large_page("big-line", False, "Escape")),
    Case("1", "an agreement of 4 MB of words, agreed by Enter", *large_page("big-words", True, "Return")),
    Case("1", "a news page of 1.4 million Chinese characters, closed by Alt+F4",
         *large_page("big-hanzi", False, "alt+F4")),
    Case("2", "a list of 5,000 new announcements", many_news,
         lambda context: news_server_for(context, mode="many")),
    Case("8", "the speed test over %d silent servers" % SILENT_SERVERS, speed_test_over_silent_servers,
         many_silent_servers, memory=250),
]


class Responsive(unittest.TestCase):
    """A test of each item's rows, so that the items run side by side."""

    def test_the_login_sequence(self):
        self.run_item("login")

    def test_large_pages(self):
        self.run_item("1")

    def test_many_news_items(self):
        self.run_item("2")

    def test_market_input_past_its_bounds(self):
        self.run_item("3")

    def test_notices_in_numbers(self):
        self.run_item("7")

    def test_a_long_file_list(self):
        self.run_item("9")

    def test_the_firm_window_while_its_refresh_waits(self):
        self.run_item("4")

    def test_fast_clicks_on_the_keyboard_button(self):
        self.run_item("5")
    def test_the_speed_test_over_many_servers(self):
        self.run_item("8")

    def run_item(self, item):
        cases = [case for case in CASES if case.item == item]
        self.assertTrue(cases)
        for case in cases:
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

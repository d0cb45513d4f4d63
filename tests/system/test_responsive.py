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
import market_server  # noqa: E402  (practice puts the practice servers on the path)
import responsive  # noqa: E402
import wire  # noqa: E402
from inspection import Inspector, settled  # noqa: E402
from test_host import BUILD, DIST, Host  # noqa: E402
from test_leaks import click, gone, key, shown  # noqa: E402
from test_notice import check_notices_inside_the_screen, close_notices_on_screen, notice_body, notice_places  # noqa: E402
from test_notice import stacked_places, wait_until  # noqa: E402
from test_market import ViewInspector  # noqa: E402
from test_pages import ended_by  # noqa: E402
from test_speed_test import SPEED_WINDOW, STATE_COLUMN, SilentServer, row_middle, state_rows  # noqa: E402
from trade_server import FILL_NOTICE, NOTICE  # noqa: E402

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


# The speed test over a long list of servers that never answer.
SILENT_SERVERS = 2000
# The login window's 离线, in its client coordinates in the sample layout.
OFFLINE_BUTTON = (377, 230)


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
    Case("8", "the speed test over %d silent servers" % SILENT_SERVERS, speed_test_over_silent_servers,
         many_silent_servers, memory=250),
]


class Responsive(unittest.TestCase):
    """A test of each item's rows, so that the items run side by side."""

    def test_the_login_sequence(self):
        self.run_item("login")

    def test_market_input_past_its_bounds(self):
        self.run_item("3")

    def test_notices_in_numbers(self):
        self.run_item("7")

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

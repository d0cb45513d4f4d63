"""The module's market objects, on the stand-in host's TCP channel, against the practice market server: the login
and the market states, the subscription, a snapshot in two compressed parts, a trickle of quotes, states, extras and
flags that hides and shows wares, and requests between them. Every packet that the objects dispatch is checked, byte
for byte, against what the auction data must make of what the server sent. Then the real module in QuorvelHost.exe
under a flood of quotes at the server's full speed: the host answers the trader throughout, and shows the latest."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", ROOT / "build" / "windows"))
CLIENT = BUILD / "bin" / "market_client.exe"
sys.path.insert(0, str(ROOT / "demo"))
import market_server  # noqa: E402
from market_server import EXTRA, FLAG, QUOTE, STATE, SUBSCRIBE, WARE  # noqa: E402

sys.path.insert(0, str(ROOT / "tests" / "system"))
import practice  # noqa: E402
from test_host import DIST, Host  # noqa: E402
from inspection import Inspector  # noqa: E402
from test_notice import screenshot, wait_until, windows  # noqa: E402

PATIENCE = 180
END = b"\x06"
STATE_TEXTS = {"1": "未开市", "2": "第一倒计时", "3": "倒计时", "4": "竞价中", "5": "暂停", "7": "未交易",
               "8": "申报撮合", "9": "申报阶段"}


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def trim(data):
    return data.strip(bytes(range(33)))


def gbk(text):
    return text.encode("gbk")


def records(text):
    if not trim(text):
        return []
    if not text.endswith(END):
        text += END
    return [record for record in text.split(END)[:-1]]


def field(record, index):
    """The server's records hold no character whose second byte is a bar, so a plain split will do."""
    if index < 0:
        return b""
    fields = record.split(b"|")
    return fields[min(index, len(fields) - 1)]


def number(text, kind=int):
    try:
        return kind(text.decode("ascii").strip())
    except ValueError:
        return 0


def duration(seconds):
    if seconds <= 0:
        return b"0"
    parts = [(seconds // 86400, "%d天"), (seconds // 3600 % 24, "%02d小时"), (seconds // 60 % 60, "%02d分"),
             (seconds % 60, "%02d秒")]
    return gbk("".join(pattern % count for count, pattern in parts if count))


class Book:
    """What the auction data keeps, kept again from the packets the server sent: the expected dispatches."""

    COLUMNS = dict(zip(market_server.WARE_COLUMNS, range(len(market_server.WARE_COLUMNS))))

    def __init__(self):
        self.table = {row[0]: row for row in market_server.WARES}
        self.wares = {}
        self.flags = {}
        self.extras = {}
        self.parts = {}

    def flag(self, ware_id):
        return self.flags.setdefault(ware_id, [b"", b"0", b"N"])

    def ware(self, ware_id):
        if ware_id not in self.wares:
            ware = dict.fromkeys(("FIRMID WARENAME SECTID NUM OPENPRICE Q1 Q2 Q3 Q4 Q5 UD_RANGE ONCENUM StateText "
                                  "StateCode Countdown ATTRIB Q6 HOURSE SDATE BLOCKID Spare4 Kind LISTID").split(), b"")
            row = self.table.get(ware_id.decode("gbk"))
            if row:
                for name in "FIRMID WARENAME SECTID NUM OPENPRICE UD_RANGE ONCENUM ATTRIB HOURSE SDATE BLOCKID LISTID".split():
                    ware[name] = gbk(row[self.COLUMNS[name]])
                ware["Spare4"] = b"0"
            self.wares[ware_id] = ware
        return self.wares[ware_id]

    def composed(self, ware_id):
        ware, flag = self.wares[ware_id], self.flag(ware_id)
        values = [ware_id, b"", ware["WARENAME"], ware["SECTID"], ware["NUM"], ware["OPENPRICE"], ware["Q1"],
                  ware["Q2"], ware["Q3"], ware["Q4"], ware["Q5"], ware["UD_RANGE"], ware["ONCENUM"], ware["StateText"],
                  duration(number(ware["Countdown"])), ware["ATTRIB"], gbk("【详细】"), ware["Q6"], ware["HOURSE"],
                  ware["SDATE"], ware["BLOCKID"], b"", b"", b"", ware["Spare4"], b"", b"", ware["Countdown"],
                  ware["StateCode"], ware["Kind"], flag[2], flag[1], ware["LISTID"], ware["FIRMID"]]
        return b"||" + b"".join(value + b"|" for value in values) + END

    def compose(self, kind, text):
        out = b""
        for record in records(text):
            ware_id = field(record, 0)
            ware = self.ware(ware_id)
            state = b""
            if kind == STATE:
                ware["Countdown"], state, ware["Kind"] = field(record, 2), field(record, 1), b"2"
                ware["StateCode"] = state
            else:
                for i in range(1, 7):
                    ware["Q%d" % i] = field(record, i)
                ware["Kind"] = b"0" if kind == WARE else b"1"
                if kind == WARE:
                    state, ware["Countdown"] = field(record, 7), field(record, 8)
            if state:
                code = state.decode("ascii")
                if code[0] == "6":
                    text_of_state = "已流标" if number(ware["Q2"], float) == 0 else "已结束"
                else:
                    text_of_state = STATE_TEXTS.get(code[0], "未知[%s]" % code)
                ware["StateText"] = gbk(text_of_state)
            out += self.composed(ware_id)
        return out

    def snapshot(self):
        return b"".join(self.composed(ware_id) for ware_id in self.wares if self.flag(ware_id)[2].upper() != b"H")

    def lists(self, kind):
        entries = self.extras if kind == EXTRA else self.flags
        return b"".join(b"|" + key + b"|" + b"|".join(values) + b"|" + END for key, values in entries.items())

    def receive(self, kind, part, body):
        """The packets that the auction data dispatches for one packet of the server."""
        if part != b"N":
            self.parts[kind] = self.parts.get(kind, b"") + trim(body) + END
            return [(kind, body)]
        text = self.parts.pop(kind, b"") + trim(body)
        if kind == WARE:
            self.wares.clear()
        if kind in (WARE, QUOTE, STATE):
            return [(kind, self.compose(kind, text) or body)]
        if kind == EXTRA:
            for record in records(text):
                entry = self.extras.setdefault(field(record, 0), [b"", b"", b"0", b"", b"", b"0"])
                entry[:] = [trim(field(record, i)) for i in range(1, 7)]
                entry[0] = entry[0].upper()
            return [(kind, body)]
        for record in records(text):
            entry = self.flag(field(record, 0))
            entry[:] = [trim(field(record, 1)), trim(field(record, 2)), trim(field(record, 3)).upper()]
        return [(WARE, self.snapshot()), (kind, body)]


class Market(unittest.TestCase):
    def test_subscription_snapshot_trickle_and_requests_dispatch_exactly_what_they_should(self):
        server = market_server.MarketServer().start()
        self.addCleanup(server.stop)
        folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)
        market_server.write_data_files(folder)
        trace = folder / "trace.txt"
        environment = dict(os.environ, QUORVEL_MARKET_PORT=str(server.port), QUORVEL_MARKET_DATA=windows_path(folder)
                           + "\\", QUORVEL_MARKET_TRACE=windows_path(trace))
        with subprocess.Popen(["wine", str(CLIENT), "--gtest_brief=1"], env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT) as client:
            # The trickle starts once the client has subscribed, so that the snapshot is the server's first state.
            deadline = time.monotonic() + PATIENCE
            while not any(kind == SUBSCRIBE for kind, _ in list(server.requests)) and client.poll() is None:
                self.assertLess(time.monotonic(), deadline, "no subscription came")
                time.sleep(0.01)
            server.interval = 0.02
            stdout, _ = client.communicate(timeout=PATIENCE)
        result = subprocess.CompletedProcess(client.args, client.returncode, stdout, b"")
        output = result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("1 test", output)
        self.assertNotIn("SKIPPED", output)

        sent = [packet for packet in list(server.sent) if packet[0] in market_server.AUCTION_TYPES]
        self.assertEqual([packet[:2] + packet[3:] for packet in sent[:2]], [(WARE, b"M", True), (WARE, b"N", True)],
                         "a snapshot in two compressed parts")
        sent = [packet[:3] for packet in sent]
        self.assertTrue(server.logins[0]["accepted"])

        book = Book()
        expected = []
        dispatched = []
        requests = 0
        for line in trace.read_text("utf-8").splitlines():
            kind, _, rest = line.partition(" ")
            if kind == "request":
                self.assertEqual(expected, [], "a request comes between whole packets")
                requested = int(rest, 16)
                answer = {WARE: book.snapshot(), EXTRA: book.lists(EXTRA), FLAG: book.lists(FLAG)}[requested]
                # An empty list is not sent.
                if answer or requested == WARE:
                    expected.append((requested, answer))
                requests += 1
            elif kind == "packet":
                channel, packet_type, body = (rest.split(" ") + [""])[:3]
                self.assertEqual(channel, "Market")
                while not expected:
                    expected.extend(book.receive(*sent.pop(0)))
                dispatched.append((int(packet_type, 16), bytes.fromhex(body)))
                self.assertEqual(dispatched[-1], expected.pop(0), "dispatch %d" % len(dispatched))
        self.assertEqual(expected, [], "every dispatch that was due came")

        kinds = {kind for kind, _ in dispatched}
        self.assertEqual(kinds, {WARE, QUOTE, STATE, EXTRA, FLAG})
        self.assertEqual(requests, 3)
        snapshots = [body for kind, body in dispatched if kind == WARE and body.startswith(b"||")]
        # The first composed snapshot in full, as a trader's screen reads it, then the hidden ware left out.
        self.assertTrue(snapshots[0].startswith(gbk(
            "||JJ0001||一号白银|01|500|5210|5210|0|5210|5210|0|10|5|竞价中|10分|1|【详细】||上海一库|2026-01-05|B1|"
            "|||0|||600||0|N|0|L01|8888|\x06")), snapshots[0][:200])
        self.assertEqual(snapshots[0].count(b"\x06"), 12)
        self.assertIn(b"||JJ0012|", snapshots[0])
        self.assertNotIn(b"||JJ0012|", snapshots[1])
        self.assertEqual(snapshots[1].count(b"\x06"), 11)


class ViewInspector(Inspector):
    """Asks the host for the lines of its main view's record list, the newest first. It reads the trace on from where
    it stopped and keeps no packet lines: under a flood the trace grows by megabytes a second."""

    HEADING = "竞价数据 (最新的在前)"

    def __init__(self, host):
        super().__init__(host.directory, host.trace_path)
        self.offset = 0
        self.rest = b""
        self.lines = []

    def _trace(self):
        try:
            with open(self.trace_path, "rb") as trace:
                trace.seek(self.offset)
                data = trace.read()
        except FileNotFoundError:
            return self.lines
        self.offset += len(data)
        *whole, self.rest = (self.rest + data).split(b"\n")
        self.lines += [line.decode("utf-8", "replace") for line in whole if not line.startswith(b"packet ")]
        return self.lines

    def trace(self):
        return list(self._trace())

    def records(self):
        # "list TITLE|ROW|TEXT", and the text of a record line holds bars of its own.
        texts = [line.split("|", 2)[2] for line in self.ask() if line.startswith("list Quorvel ")]
        return texts[texts.index(self.HEADING) + 1:] if self.HEADING in texts else []


class Flood(unittest.TestCase):
    def test_the_host_answers_alt_f4_during_and_after_a_flood_and_shows_the_latest_quote(self):
        # While the flood runs, it runs until the host ends; after it, it has ended with this many quotes.
        for when, limit in [("during", 10_000_000), ("after", 120_000)]:
            with self.subTest(alt_f4=when):
                self.check_flood(when, limit)

    def check_flood(self, when, limit):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        try:
            self.flood_and_close(servers, host, when, limit)
        finally:
            # The next row looks for the host's window by its name.
            host.stop()

    def flood_and_close(self, servers, host, when, limit):
        market = servers["Market"]
        inspector = ViewInspector(host)
        practice.log_in(host, servers, *inspector.arguments())
        wait_until(lambda: any(line.startswith("0x6600") for line in inspector.records()), "the snapshot in the view")
        main = wait_until(lambda: windows("Quorvel .*"), "the main window")[0]

        flood = threading.Thread(target=market.flood, args=(PATIENCE, limit))
        flood.start()
        self.addCleanup(flood.join)
        # Quotes come into the view while the flood runs, and the host answers the inspection from its timer.
        wait_until(lambda: market.flooded > 20_000 and any(line.startswith("0x6601") for line in inspector.records()),
                   "quotes in the view during the flood")
        if when == "during":
            screenshot("flood.png")
            self.assertTrue(flood.is_alive(), "the flood is still running")
        else:
            flood.join(PATIENCE)
            self.assertFalse(flood.is_alive())
            self.assertEqual(market.flooded, limit)
            # The last quote reached the top of the view: every quote came through, and the view was filled after.
            ware = market.wares[(market.flooded - 1) % len(market.wares)]
            latest = "|".join(str(value) for value in market.latest_quote(ware.ware_id)[1:6])
            wait_until(lambda: (records := inspector.records()) and "||%s|" % ware.ware_id in records[0]
                       and "|%s|" % latest in records[0], "the latest quote %s %s at the top" % (ware.ware_id, latest))

        self.assertTrue(host.alt_f4_once(main), "the host is still running after Alt+F4 %s the flood" % when)
        self.assertEqual(host.process.returncode, 0)
        self.assertEqual(inspector.trace().count("code E002"), 1)


if __name__ == "__main__":
    unittest.main()

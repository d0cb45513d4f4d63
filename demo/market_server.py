"""The practice market server: market logins, the market states, and the auction data of a dozen wares. A subscribed
client gets a snapshot in several compressed parts, the extra list and the ware flags, and then a steady trickle of
quotes, states, extras, flags and market states; or, on request, a flood of quotes as fast as the client takes them,
or an attack of packets past what a client may hold.

Run it as a program (it prints its port and serves until its input ends), or start a MarketServer in a test, change
its attributes to script faults (wire.FAULTS among them), and call `tick` for one more update. `write_data_files`
writes the ware table that the client reads its ware parameters from, as the file server would deliver it.
"""

import argparse
import os
import random
import struct
import sys
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wire  # noqa: E402

HEARTBEAT = 0
LOGIN = 0xF001
SUBSCRIBE = 0xF051
MARKET_STATE = 0xF052
WARE = 0x6600
QUOTE = 0x6601
STATE = 0x6602
EXTRA = 0x6603
FLAG = 0x6604
AUCTION_TYPES = (WARE, QUOTE, STATE, EXTRA, FLAG)

RECORD_END = b"\x06"
FIELD = b"\x01"
MORE_PARTS = b"M"

ANONYMOUS = ("YTCULCJN", "TRELMOVS")
BAD_LOGIN = "用户名或密码错误"
NOT_LOGGED_IN = "尚未登录"

# Ware id, offering firm, name, section, amount, opening price, price step, lot, attribute, warehouse, date, block,
# list.
WARES = [
    ("JJ0001", "8888", "一号白银", "01", "500", "5210", "10", "5", "1", "上海一库", "2026-01-05", "B1", "L01"),
    ("JJ0002", "8001", "标准黄金", "01", "20", "412.5", "0.5", "1", "1", "上海一库", "2026-01-05", "B1", "L01"),
    ("JJ0003", "8002", "电解铜", "02", "300", "68900", "50", "5", "2", "天津二库", "2026-01-05", "B2", "L01"),
    ("JJ0004", "8003", "铝锭", "02", "800", "18750", "10", "10", "2", "无锡三库", "2026-01-06", "B2", "L02"),
    ("JJ0005", "8004", "锌锭", "02", "250", "21300", "10", "5", "2", "天津二库", "2026-01-06", "B2", "L02"),
    ("JJ0006", "8888", "东北大豆", "03", "1000", "4460", "2", "10", "1", "大连四库", "2026-01-06", "B3", "L02"),
    ("JJ0007", "8005", "黄玉米", "03", "2000", "2310", "1", "20", "1", "大连四库", "2026-01-07", "B3", "L03"),
    ("JJ0008", "8006", "优质小麦", "03", "1500", "2780", "1", "20", "1", "郑州五库", "2026-01-07", "B3", "L03"),
    ("JJ0009", "8007", "新疆棉花", "04", "600", "15420", "5", "5", "3", "乌鲁木齐库", "2026-01-07", "B4", "L03"),
    ("JJ0010", "8008", "一级白糖", "04", "900", "6080", "1", "10", "3", "南宁六库", "2026-01-08", "B4", "L04"),
    ("JJ0011", "8009", "天然橡胶", "05", "400", "14650", "5", "5", "3", "青岛七库", "2026-01-08", "B5", "L04"),
    ("JJ0012", "8010", "億丰棉纱", "04", "350", "22800", "5", "5", "3", "郑州五库", "2026-01-08", "B4", "L04"),
]
WARE_COLUMNS = ("WAREID", "FIRMID", "WARENAME", "SECTID", "NUM", "OPENPRICE", "UD_RANGE", "ONCENUM", "ATTRIB",
                "HOURSE", "SDATE", "BLOCKID", "LISTID")
# The kind of each column in the block file: strings, but the amount and the lot are integers and the date a date.
WARE_KINDS = {"NUM": (3, 0), "ONCENUM": (3, 0), "SDATE": (9, 0)}

MARKETS = [("01", "竞价交易市场"), ("02", "挂牌交易市场")]


def gbk(text):
    return text.encode("gbk")


def records(rows):
    """The auction records of rows of fields: fields between "|", each record closed by 0x06."""
    return b"".join(b"|".join(gbk(str(field)) for field in row) + RECORD_END for row in rows)


def data_block(name, columns, rows):
    """One block of a ".Dat" file: a table with string columns unless `WARE_KINDS` says otherwise."""
    block = gbk(name)[:30].ljust(30, b"\0") + struct.pack("<HB", len(rows), len(columns))
    for column in columns:
        code, size = WARE_KINDS.get(column, (1, 40))
        block += gbk(column) + b"\x08" + struct.pack("<BH", code, size)
    for row in rows:
        block += b"".join(gbk(value) + b"\x08" for value in row)
    return block


def write_data_files(directory):
    """The ware table "TB_JJ_WARE" in "JJWare.Dat", listed in "FileList.ini"."""
    os.makedirs(directory, exist_ok=True)
    block = data_block("TB_JJ_WARE", WARE_COLUMNS, WARES)
    with open(os.path.join(directory, "JJWare.Dat"), "wb") as file:
        file.write(struct.pack("<I", len(block)) + block)
    with open(os.path.join(directory, "FileList.ini"), "wb") as file:
        file.write(b"[FileList]\r\nJJWare.Dat=0\r\n")


class Ware:
    """The auction state of one ware as the server keeps it."""

    def __init__(self, row):
        self.ware_id = row[0]
        self.opening = float(row[5])
        self.price = self.opening
        self.step = float(row[6])
        self.volume = 0
        self.high = self.price
        self.low = self.price
        self.bids = 0
        self.bidder = ""
        self.state = "4"
        self.countdown = 600
        self.hidden = False

    def quote(self):
        return [self.ware_id, "%g" % self.price, self.volume, "%g" % self.high, "%g" % self.low, self.bids,
                self.bidder]

    def snapshot(self):
        return self.quote() + [self.state, self.countdown]


class Session:
    def __init__(self, connection):
        self.connection = connection
        self.user = None
        self.subscribed = False
        # Keeps updates out while the subscription's first packets go out.
        self.lock = threading.Lock()


class MarketServer(wire.Running):
    def __init__(self, port=0, seed=1):
        self.users = {ANONYMOUS[0]: ANONYMOUS[1]}
        # Faults and choices a test may change at any time.
        self.compress = False          # compress every packet
        self.compress_snapshot = True  # compress the parts of the snapshot
        self.snapshot_parts = 2        # the snapshot comes in so many packets
        self.chunk = None              # send in pieces of this many bytes
        self.silent = set()            # request types that get no answer
        self.drop = set()              # request types on which the connection is closed
        self.faults = {}               # request type -> one of wire.FAULTS, in place of every answer to it
        self.reject_logins = 0         # so many further logins are rejected, whatever the password
        self.interval = None           # seconds between updates of the trickle; None: only `tick` sends them
        self.flood_on_subscribe = None  # seconds of `flood` that each new subscriber gets; None: no flood
        self.attack_on_subscribe = None  # (what, count) of `attack` that each new subscriber gets; None: none
        self.wares = [Ware(row) for row in WARES]
        self.wares[-1].hidden = True
        self.market_states = {mid: "4" for mid, _ in MARKETS}
        # What happened, for tests: each request as (type, body), each login as a dict, and each packet sent as
        # (type, part flag, plain body, compressed), in the order it went out.
        self.requests = []
        self.logins = []
        self.sent = []
        # The quotes of a flood and the packets of an attack are too many to keep: only how many went out.
        self.flooded = 0
        self.attacked = 0
        self._random = random.Random(seed)
        self._ticks = 0
        self._sessions = []
        self._lock = threading.Lock()
        self._sent_lock = threading.Lock()
        self._stopping = threading.Event()
        self._trickle = threading.Thread(target=self._run_trickle, daemon=True)
        self._server = wire.Server(self._serve, port)
        self.port = self._server.port

    def start(self):
        self._server.start()
        self._trickle.start()
        return self

    def stop(self):
        self._stopping.set()
        self._server.stop()
        self._trickle.join(5)

    def sessions(self):
        with self._lock:
            return list(self._sessions)

    def push(self, packet, subscribed_only=True):
        """Sends a packet to every logged-in connection, or only to the subscribed ones."""
        for session in self.sessions():
            with session.lock:
                if session.user is not None and (session.subscribed or not subscribed_only):
                    self._send(session.connection, packet)

    # The conversation of one connection.

    def _serve(self, connection):
        session = Session(connection)
        with self._lock:
            self._sessions.append(session)
        try:
            while (packet := connection.receive()) is not None:
                with self._lock:
                    self.requests.append((packet.kind, packet.body))
                if packet.kind in self.drop:
                    return
                fault = self.faults.get(packet.kind)
                if packet.kind in self.silent or fault == "silent":
                    continue
                connection.fault = fault
                if packet.kind == HEARTBEAT:
                    self._send(connection, wire.Packet(HEARTBEAT))
                elif packet.kind == LOGIN:
                    self._login(session, packet)
                elif session.user is None:
                    self._send(connection, wire.Packet(packet.kind, gbk(NOT_LOGGED_IN), result="10003"))
                elif packet.kind == SUBSCRIBE:
                    self._subscribe(session, packet)
                else:
                    self._send(connection, wire.Packet(packet.kind, gbk("未知请求"), result="99999"))
        finally:
            with self._lock:
                self._sessions.remove(session)

    def _send(self, connection, packet, compress=None):
        connection.chunk = self.chunk
        compressed = self.compress if compress is None else compress or self.compress
        # Kept in the order of the wire.
        with self._sent_lock:
            self.sent.append((packet.kind, packet.part, packet.body, compressed))
            connection.send(packet, compress_body=compressed)

    def _login(self, session, packet):
        fields = dict(item.split(b"=", 1) for item in packet.body.split(FIELD) if b"=" in item)
        user = fields.get(b"UserID", b"").decode("gbk", "replace")
        password = fields.get(b"PassWord", b"").decode("gbk", "replace")
        accepted = self.users.get(user) == password
        if accepted and self.reject_logins > 0:
            self.reject_logins -= 1
            accepted = False
        self.logins.append({"user": user, "password": password, "accepted": accepted})
        if not accepted:
            session.user = None
            # The reason goes in UTF-8, unlike every other text.
            self._send(session.connection, wire.Packet(LOGIN, BAD_LOGIN.encode("utf-8"), result="10001"))
            return
        session.user = user
        self._send(session.connection, wire.Packet(LOGIN))
        self._send(session.connection, wire.Packet(MARKET_STATE, self._market_states()))

    def _subscribe(self, session, packet):
        fields = dict(item.split(b"=", 1) for item in packet.body.split(FIELD) if b"=" in item)
        wanted = {int(kind, 16) for kind in fields.get(b"PIDList", b"").split(b",") if kind.strip()}
        if not wanted & set(AUCTION_TYPES):
            self._send(session.connection, wire.Packet(SUBSCRIBE, gbk("订阅无效"), result="10005"))
            return
        with session.lock:
            # Subscribed before the first part goes: a client that has the snapshot must find itself among the
            # subscribers, and what others send waits for the lock, so it comes after the snapshot all the same.
            session.subscribed = True
            for part in self.snapshot():
                self._send(session.connection, part, compress=self.compress_snapshot)
            self._send(session.connection, wire.Packet(EXTRA, self._extras(self.wares)))
            self._send(session.connection, wire.Packet(FLAG, self._flags(self.wares)))
        if self.flood_on_subscribe:
            threading.Thread(target=self.flood, args=(self.flood_on_subscribe,), daemon=True).start()
        if self.attack_on_subscribe:
            threading.Thread(target=self.attack, args=self.attack_on_subscribe, daemon=True).start()

    # What the server sends.

    def snapshot(self):
        """The snapshot packets: the ware records cut into `snapshot_parts` parts, the last one flagged 'N'."""
        with self._lock:
            rows = [ware.snapshot() for ware in self.wares]
        count = max(1, min(self.snapshot_parts, len(rows)))
        size = -(-len(rows) // count)
        pieces = [rows[start:start + size] for start in range(0, len(rows), size)]
        return [wire.Packet(WARE, records(piece), part=b"N" if i == len(pieces) - 1 else MORE_PARTS)
                for i, piece in enumerate(pieces)]

    def _market_states(self, mids=None):
        with self._lock:
            states = dict(self.market_states)
        rows = [(mid, name) for mid, name in MARKETS if mids is None or mid in mids]
        return b"".join(FIELD.join(gbk(item) for item in ("MID=" + mid, "NAME=" + name, "STATE=" + states[mid]))
                        + RECORD_END for mid, name in rows)

    @staticmethod
    def _extras(wares):
        return records([("B" + ware.ware_id, "bid" if ware.bids else "none", ware.bidder, ware.bids,
                         "%g" % ware.price, "最新出价", ware.volume) for ware in wares])

    @staticmethod
    def _flags(wares):
        return records([(ware.ware_id, "", 0, "H" if ware.hidden else "N") for ware in wares])

    def tick(self):
        """One more update of the trickle, to every subscribed connection: in turn a quote, a ware state, an extra, a
        flag and a market state. Returns the packet sent."""
        with self._lock:
            kind = (QUOTE, STATE, EXTRA, FLAG, MARKET_STATE)[self._ticks % 5]
            self._ticks += 1
            ware = self._random.choice(self.wares)
            if kind == QUOTE:
                ware.price += ware.step * self._random.choice((1, 2, 3))
                ware.high = max(ware.high, ware.price)
                ware.volume += 1
                ware.bids += 1
                ware.bidder = self._random.choice(("8001", "8002", "8888"))
            elif kind == STATE:
                ware.countdown = max(0, ware.countdown - self._random.randint(1, 60))
                ware.state = "3" if ware.countdown else "6"
            elif kind == FLAG:
                ware.hidden = not ware.hidden
            elif kind == MARKET_STATE:
                mid = self._random.choice([mid for mid, _ in MARKETS])
                self.market_states[mid] = self._random.choice("1345")
        if kind == QUOTE:
            packet = wire.Packet(QUOTE, records([ware.quote()]))
        elif kind == STATE:
            packet = wire.Packet(STATE, records([(ware.ware_id, ware.state, ware.countdown)]))
        elif kind == EXTRA:
            packet = wire.Packet(EXTRA, self._extras([ware]))
        elif kind == FLAG:
            packet = wire.Packet(FLAG, self._flags([ware]))
        else:
            packet = wire.Packet(MARKET_STATE, self._market_states({mid}))
        self.push(packet, subscribed_only=kind != MARKET_STATE)
        return packet

    def flood(self, seconds, limit=1_000_000, batch=200):
        """Sends quotes to every subscribed connection as fast as it takes them, `batch` packets in one write, until
        `seconds` have passed, `limit` quotes went out, the server stops or no subscriber is left. Each quote is one
        more bid on the next ware, its price a step higher (and back at the opening price every hundred steps), so
        that the wares' state (`snapshot`, `latest_quote`) is always the last thing sent. Returns how many quotes
        went out."""
        def next_quote():
            ware = self.wares[self.flooded % len(self.wares)]
            self.flooded += 1
            ware.price = ware.opening + ware.step * (ware.bids % 100 + 1)
            ware.high = max(ware.high, ware.price)
            ware.volume += 1
            ware.bids += 1
            return wire.Packet(QUOTE, records([ware.quote()])).encode(compress_body=self.compress)

        return self._send_to_subscribers(limit, batch, next_quote, time.monotonic() + seconds)

    # What `attack` sends: extras of keys never sent before, snapshot parts with never a last one, or quotes whose
    # compressed body inflates to 60 MB.
    ATTACKS = ("keys", "parts", "bomb")
    KEYS_IN_A_PACKET = 1500
    PART_SIZE = 60_000
    BOMB_SIZE = 60 * 1024 * 1024
    _bomb = None

    @classmethod
    def bomb_body(cls):
        """About 61 KB of zlib data that inflates to 60 MB of zero bytes, made once."""
        if cls._bomb is None:
            cls._bomb = zlib.compress(bytes(cls.BOMB_SIZE), 9)
        return cls._bomb

    def _attack_packet(self, what):
        if what == "keys":
            first = self.attacked * self.KEYS_IN_A_PACKET
            return wire.Packet(EXTRA, records([("X%010d" % key, "bid", "8001", 1, "5210", "最新出价", 1)
                                               for key in range(first, first + self.KEYS_IN_A_PACKET)])).encode()
        if what == "parts":
            return wire.Packet(WARE, b"P" * self.PART_SIZE, part=MORE_PARTS).encode()
        return wire.Packet(QUOTE, self.bomb_body()).encode(zlib_body=True)

    def attack(self, what, count, batch=20):
        """Sends `count` packets of one of ATTACKS to every subscribed connection as fast as it takes them, `batch`
        in one write, until they went out, the server stops or no subscriber is left. Returns how many went out;
        `attacked` counts them over every attack."""
        if what not in self.ATTACKS:
            raise ValueError("an attack is one of %s, not %r" % (", ".join(self.ATTACKS), what))
        def next_packet():
            packet = self._attack_packet(what)
            self.attacked += 1
            return packet

        return self._send_to_subscribers(count, batch, next_packet)

    def _send_to_subscribers(self, count, batch, make, until=None):
        """Sends `count` packets that `make` gives, made under the server's lock, `batch` in one write, to every
        subscribed connection, until they went out, the monotonic time `until` passed, the server stops or no
        subscriber is left. Returns how many went out."""
        sent = 0
        while sent < count and (until is None or time.monotonic() < until) and not self._stopping.is_set():
            targets = [session for session in self.sessions() if session.user is not None and session.subscribed]
            if not targets:
                break
            with self._lock:
                packets = [make() for _ in range(min(batch, count - sent))]
            data = b"".join(packets)
            for session in targets:
                with session.lock:
                    session.connection.send_raw(data)
            sent += len(packets)
        return sent

    def latest_quote(self, ware_id):
        """The fields of the last quote of a ware, as the server sends them."""
        with self._lock:
            return next(ware.quote() for ware in self.wares if ware.ware_id == ware_id)

    def _run_trickle(self):
        while not self._stopping.wait(self.interval or 0.2):
            if self.interval:
                self.tick()


def attack_option(text):
    """A command line's "WHAT=COUNT" for --attack: (WHAT, COUNT)."""
    what, _, count = text.partition("=")
    if what not in MarketServer.ATTACKS or not count.isdigit():
        raise ValueError("an attack is WHAT=COUNT, WHAT one of %s, not %r" % (", ".join(MarketServer.ATTACKS), text))
    return what, int(count)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="0 takes any free port")
    parser.add_argument("--interval", type=float, default=1.0, help="seconds between updates; 0 sends none")
    parser.add_argument("--parts", type=int, default=2, help="the snapshot comes in so many packets")
    parser.add_argument("--data", help="writes the ware table into this data directory first")
    parser.add_argument("--compress", action="store_true", help="compress every packet")
    parser.add_argument("--chunk", type=int, help="send in pieces of this many bytes")
    parser.add_argument("--flood", type=float, metavar="SECONDS",
                        help="each subscriber gets quotes as fast as it takes them for so many seconds")
    parser.add_argument("--attack", type=attack_option, metavar="WHAT=COUNT",
                        help="each subscriber gets COUNT packets of an attack, one of: keys (extras of 1,500 new keys "
                             "each), parts (snapshot parts without a last one), bomb (quotes that inflate to 60 MB)")
    parser.add_argument("--fault", action="append", default=[], type=wire.fault_option, metavar="TYPE=FAULT",
                        help=wire.FAULT_HELP.replace("WHAT", "TYPE (61441 is the login)"))
    options = parser.parse_args()
    if options.data:
        write_data_files(options.data)
    server = MarketServer(options.port)
    server.interval = options.interval or None
    server.snapshot_parts = options.parts
    server.compress = options.compress
    server.chunk = options.chunk
    server.flood_on_subscribe = options.flood
    server.attack_on_subscribe = options.attack
    server.faults = {int(kind): fault for kind, fault in options.fault}
    wire.run_until_stdin_closes(server, "market server")


if __name__ == "__main__":
    main()

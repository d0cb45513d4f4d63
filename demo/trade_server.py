"""The practice trade server: one account, logins with a fresh connection key each, the trading sections, the firm
information, a notice and a fill notice, and the report of a second login to the first one.

Run it as a program (it prints its port and serves until its input ends), or start a TradeServer in a test and change
its attributes to script faults: compressed replies, replies sent a byte at a time, rejected or unanswered requests,
dropped connections, and the faults of wire.FAULTS in place of the answer to a request type.
"""

import argparse
import datetime
import itertools
import os
import secrets
import string
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wire  # noqa: E402

LOGIN = 4096
LOGIN_NOTIFY = 4097
SECTIONS = 4101
NOTICE = 4102
LOGOUT = 4113
FIRM_INFO = 4114
FILL_NOTICE = 5639
HEARTBEAT = 0

WRONG_PASSWORD = "交易员密码错误"
UNKNOWN_TRADER = "交易员代码不存在"
NOT_LOGGED_IN = "尚未登录"
BAD_REQUEST = "请求无效"


class Account:
    """The practice account and its firm."""

    def __init__(self):
        self.trader_id = "8888000001"
        self.password = "888888"
        self.firm_id = "8888"
        self.firm_name = "练习交易商"
        self.firm_control = "练习席位"
        self.branch = "002"
        self.risk = "N"
        # 'Y': the client takes the firm id as its trader id.
        self.trader_id_flag = "N"
        self.funds = "1250000.50"
        self.guarantee = "0.00"
        self.payment = "0.00"
        self.safety_ratio = "0.9875"
        # Where and when the account last logged in: empty until the first login.
        self.last_address = ""
        self.last_date = ""
        self.last_time = ""


class Session:
    def __init__(self, connection, login_id):
        self.connection = connection
        self.login_id = login_id


class TradeServer(wire.Running):
    def __init__(self, port=0, base_key=wire.BASE_KEY):
        self.account = Account()
        self.base_key = base_key
        # Faults and choices a test may change at any time.
        self.compress = False          # compress every reply
        self.chunk = None              # send in pieces of this many bytes
        self.silent = set()            # request types that get no answer
        self.drop = set()              # request types on which the connection is closed
        self.reject = {}               # request type -> reason: answered with a refusal and that text
        self.faults = {}               # request type -> one of wire.FAULTS, in place of every answer to it
        self.reject_logins = 0         # so many further logins are rejected, whatever the password
        self.server_time = None        # 14 characters in place of the clock
        self.push_after_firm_info = True  # the notice and the fill notice follow the firm information
        self.notice = ("001", "交易公告", "今日交易时间照常,请各交易商做好准备。")
        self.fills = [("CONTNO", "CONTDT"), ("10086", "20260105"), ("10087", "20260105")]
        # What happened, for tests: each request as (type, header text, plain body), each reply as (type, result),
        # each login as a dict.
        self.requests = []
        self.replies = []
        self.logins = []
        self._sessions = []
        self._lock = threading.Lock()
        self._login_ids = itertools.count(3000000001)
        self._server = wire.Server(self._serve, port, key=base_key)
        self.port = self._server.port

    def start(self):
        self._server.start()
        return self

    def stop(self):
        self._server.stop()

    def sessions(self):
        with self._lock:
            return list(self._sessions)

    def push(self, packet):
        """Sends a server packet to every logged-in connection."""
        for session in self.sessions():
            self._send(session.connection, packet)

    # The conversation of one connection.

    def _serve(self, connection):
        # The client scrambles its login request with the base key, whatever key was in force before.
        connection.key_for = lambda kind: self.base_key if kind == LOGIN else connection.key
        session = None
        try:
            while (packet := connection.receive()) is not None:
                with self._lock:
                    self.requests.append((packet.kind, wire.field(packet.text, 0, 16).decode("gbk", "replace"),
                                          packet.body))
                if packet.kind in self.drop:
                    return
                fault = self.faults.get(packet.kind)
                if packet.kind in self.silent or fault == "silent":
                    continue
                connection.fault = fault
                if packet.kind in self.reject and packet.kind != LOGIN:
                    self._send(connection, wire.Packet(packet.kind, self.reject[packet.kind].encode("gbk"),
                                                       result="10009"))
                elif packet.kind == LOGIN:
                    session = self._login(connection, packet, session)
                elif packet.kind == HEARTBEAT:
                    self._send(connection, wire.Packet(HEARTBEAT))
                elif session is None or wire.field(packet.text, 0, 16).decode("gbk") != self.account.trader_id:
                    self._send(connection, wire.Packet(packet.kind, NOT_LOGGED_IN.encode("gbk"), result="10003"))
                elif wire.field(packet.body, 0, 16).decode("gbk", "replace") != self.account.trader_id:
                    # Also what a body scrambled with the wrong key looks like.
                    self._send(connection, wire.Packet(packet.kind, BAD_REQUEST.encode("gbk"), result="10004"))
                else:
                    session = self._answer(connection, packet, session)
        finally:
            self._end(session)

    def _send(self, connection, packet):
        with self._lock:
            self.replies.append((packet.kind, packet.result.decode("ascii")))
        connection.chunk = self.chunk
        connection.send(packet, compress_body=self.compress)

    def _end(self, session):
        with self._lock:
            if session in self._sessions:
                self._sessions.remove(session)

    def _login(self, connection, packet, session):
        self._end(session)
        body = packet.body
        trader = wire.field(body, 0, 16).decode("gbk", "replace")
        password = wire.field(body, 16, 15).decode("gbk", "replace")
        login = {
            "trader": trader,
            "ident": wire.field(body, 31, 20).decode("gbk", "replace"),
            "version": wire.field(body, 51, 25).decode("gbk", "replace"),
            "adapter": wire.field(body, 76, 20).decode("gbk", "replace"),
            "size": len(body),
        }
        reason = None
        if trader != self.account.trader_id:
            reason = UNKNOWN_TRADER
        elif password != self.account.password:
            reason = WRONG_PASSWORD
        elif self.reject_logins > 0:
            self.reject_logins -= 1
            reason = WRONG_PASSWORD
        if reason is not None:
            login["accepted"] = False
            self.logins.append(login)
            reply = reason.encode("gbk")
            self._send(connection, wire.Packet(LOGIN, reply, result="10001"))
            # The start of any login reply scrambles what follows.
            connection.key = reply[:15] or self.base_key
            return None

        key = "".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(16)).encode("ascii")
        login_id = next(self._login_ids)
        record = self._login_record(key, login_id, connection.address[0])
        login.update(accepted=True, key=key[:15], login_id=login_id)
        self.logins.append(login)
        self._send(connection, wire.Packet(LOGIN, record))
        connection.key = key[:15]

        account = self.account
        now = datetime.datetime.now()
        account.last_address = connection.address[0]
        account.last_date = now.strftime("%Y%m%d")
        account.last_time = now.strftime("%H%M%S")
        for other in self.sessions():
            self._send(other.connection, wire.Packet(LOGIN_NOTIFY, str(login_id).encode("ascii")))
        session = Session(connection, login_id)
        with self._lock:
            self._sessions.append(session)
        return session

    def _login_record(self, key, login_id, address):
        account = self.account
        now = datetime.datetime.now()
        server_time = self.server_time if self.server_time is not None else now.strftime("%Y%m%d%H%M%S")
        parts = [
            wire.fixed(key, 16),
            wire.padded(server_time, 14),
            wire.padded(now.strftime("%Y%m%d"), 8),
            wire.padded("", 10),
            wire.padded(account.firm_id, 16),
            wire.padded("", 4),
            wire.padded(str(login_id), 10),
            wire.padded(account.last_address, 20),
            wire.padded(account.last_date, 8),
            wire.padded(account.last_time, 8),
            wire.padded(account.firm_name, 30),
            wire.padded(account.firm_control, 50),
            wire.padded(str(secrets.randbelow(10 ** 8)).zfill(8), 8),
            wire.padded("", 8),
            wire.padded(account.branch, 16),
            wire.padded("", 3),
            wire.padded(account.risk, 1),
            wire.padded("", 1),
            wire.padded(account.trader_id_flag, 1),
            wire.padded("", 1),
            wire.padded(address, 30),
        ]
        record = b"".join(parts)
        assert len(record) == 263
        return record

    def _answer(self, connection, packet, session):
        if packet.kind == SECTIONS:
            self._send(connection, wire.Packet(SECTIONS, self._sections()))
        elif packet.kind == FIRM_INFO:
            self._send(connection, wire.Packet(FIRM_INFO, self._firm_record()))
            if self.push_after_firm_info:
                self._send(connection, wire.Packet(NOTICE, self._notice()))
                self._send(connection, wire.Packet(FILL_NOTICE, self._fill_notice()))
        elif packet.kind == LOGOUT:
            self._send(connection, wire.Packet(LOGOUT, str(session.login_id).encode("ascii")))
            self._end(session)
            return None
        else:
            self._send(connection, wire.Packet(packet.kind, "未知请求".encode("gbk"), result="99999"))
        return session

    @staticmethod
    def _sections():
        records = [
            ("2", "01", "早盘", "90000", "113000"),
            ("2", "02", "午盘", "133000", "150000"),
            ("3", "03", "挂牌", "93000", "143000"),
            ("5", "04", "", "100000", "110000"),
            ("7", "05", "中远期", "90000", "150000"),
            ("9", "06", "测试", "000000", "000000"),
        ]
        return b"".join(wire.padded(kind, 1) + wire.padded(code, 2) + wire.padded(name, 20) +
                        wire.padded(start.rjust(6), 6) + wire.padded(end.rjust(6), 6)
                        for kind, code, name, start, end in records)

    def _firm_record(self):
        account = self.account
        record = (wire.padded(account.firm_id, 16) + wire.padded(account.firm_name, 100) + b"N" +
                  wire.padded("", 38) + wire.padded(account.funds, 15) + wire.padded(account.guarantee, 15) +
                  wire.padded(account.payment, 15) + wire.padded(account.safety_ratio, 15) + wire.padded("", 60) +
                  wire.padded(account.firm_name + "二部", 100))
        assert len(record) == 375
        return record

    def _notice(self):
        code, title, text = self.notice
        return wire.padded("", 20) + wire.padded(code, 10) + wire.padded(title, 20) + text.encode("gbk")

    def _fill_notice(self):
        return b"".join(b"\x01".join(value.encode("gbk") for value in record) + b"\x06" for record in self.fills)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="0 takes any free port")
    parser.add_argument("--password", help="the practice account's password")
    parser.add_argument("--compress", action="store_true", help="compress every reply")
    parser.add_argument("--chunk", type=int, help="send replies in pieces of this many bytes")
    parser.add_argument("--fault", action="append", default=[], type=wire.fault_option, metavar="TYPE=FAULT",
                        help=wire.FAULT_HELP.replace("WHAT", "TYPE (4096 is the login)"))
    options = parser.parse_args()
    server = TradeServer(options.port)
    server.faults = {int(kind): fault for kind, fault in options.fault}
    if options.password is not None:
        server.account.password = options.password
    server.compress = options.compress
    server.chunk = options.chunk
    wire.run_until_stdin_closes(server, "trade server")


if __name__ == "__main__":
    main()

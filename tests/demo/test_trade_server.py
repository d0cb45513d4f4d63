"""Conversations with the practice trade server over a real socket."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "demo"))
import trade_server  # noqa: E402
import wire  # noqa: E402
from trade_server import FILL_NOTICE, FIRM_INFO, LOGIN, LOGIN_NOTIFY, LOGOUT, NOTICE, SECTIONS  # noqa: E402

TRADER = "8888000001"


def request(kind, trader=TRADER, password="888888"):
    body = wire.fixed(trader, 16) + wire.fixed(password, 15) + wire.fixed("HOST-1", 20)
    if kind == LOGIN:
        body += wire.fixed("1.0.20", 25) + wire.fixed("00-1A-2B-3C-4D-5E", 20)
    else:
        body += wire.fixed("00000", 5) + bytes(8)
    return wire.Packet(kind, body, text=trader)


class TradeServerTest(unittest.TestCase):
    def setUp(self):
        self.server = trade_server.TradeServer().start()
        self.addCleanup(self.server.stop)

    def client(self):
        client = wire.Client(self.server.port, key=wire.BASE_KEY)
        self.addCleanup(client.close)
        return client

    def log_in(self, client, password="888888"):
        """Sends the login under the base key and takes the connection key from the reply, as the module does."""
        client.send(request(LOGIN, password=password), key=wire.BASE_KEY)
        reply = client.receive(key=wire.BASE_KEY)
        client.key = reply.body[:15] or wire.BASE_KEY
        return reply

    def test_a_login_gives_the_record_and_a_fresh_key_for_what_follows(self):
        client = self.client()
        reply = self.log_in(client)
        self.assertTrue(reply.ok)
        self.assertEqual(len(reply.body), 263)
        self.assertEqual(wire.field(reply.body, 48, 16), b"8888")
        self.assertEqual(wire.field(reply.body, 68, 10), b"3000000001")
        self.assertEqual(wire.field(reply.body, 233, 30), b"127.0.0.1")
        self.assertEqual(self.server.logins[0]["adapter"], "00-1A-2B-3C-4D-5E")
        first_key = client.key

        client.send(request(SECTIONS))
        sections = client.receive()
        self.assertTrue(sections.ok)
        self.assertEqual(len(sections.body), 6 * 35)
        self.assertEqual(sections.body[:3], b"201")

        client.send(request(SECTIONS), key=wire.BASE_KEY)
        self.assertEqual(client.receive().result, b"10004", "the base key is over once logged in")

        self.log_in(client)
        self.assertNotEqual(client.key, first_key)

    def test_a_wrong_password_is_refused_with_a_reason_and_a_good_login_follows(self):
        client = self.client()
        reply = self.log_in(client, password="bad")
        self.assertEqual(reply.result, b"10001")
        self.assertEqual(reply.body.decode("gbk"), trade_server.WRONG_PASSWORD)
        client.send(request(SECTIONS))
        self.assertEqual(client.receive().result, b"10003")
        self.assertTrue(self.log_in(client).ok)

    def test_the_firm_information_is_followed_by_a_notice_and_a_fill_notice(self):
        client = self.client()
        self.log_in(client)
        client.send(request(FIRM_INFO))
        firm, notice, fills = client.receive(), client.receive(), client.receive()
        self.assertEqual((firm.kind, len(firm.body), firm.body[116:117]), (FIRM_INFO, 375, b"N"))
        self.assertEqual((notice.kind, wire.field(notice.body, 20, 10)), (NOTICE, b"001"))
        self.assertEqual(fills.kind, FILL_NOTICE)
        self.assertEqual(fills.body.split(b"\x06")[0], b"CONTNO\x01CONTDT")

    def test_a_rejected_request_gets_the_refusal_and_its_reason(self):
        client = self.client()
        self.log_in(client)
        self.server.reject[FIRM_INFO] = "查询失败"
        client.send(request(FIRM_INFO))
        refusal = client.receive()
        self.assertEqual((refusal.kind, refusal.ok, refusal.body.decode("gbk")), (FIRM_INFO, False, "查询失败"))
        del self.server.reject[FIRM_INFO]
        client.send(request(FIRM_INFO))
        self.assertTrue(client.receive().ok)

    def test_a_second_login_is_reported_to_the_first(self):
        first, second = self.client(), self.client()
        self.log_in(first)
        self.log_in(second)
        notify = first.receive()
        self.assertEqual((notify.kind, notify.body), (LOGIN_NOTIFY, b"3000000002"))
        second.send(request(LOGOUT))
        self.assertEqual(second.receive().body, b"3000000002")

    def test_compressed_replies_in_single_bytes_arrive_whole(self):
        self.server.compress = True
        self.server.chunk = 1
        client = self.client()
        reply = self.log_in(client)
        self.assertTrue(reply.compressed)
        self.assertEqual(len(reply.body), 263)
        client.send(request(SECTIONS))
        self.assertEqual(len(client.receive().body), 6 * 35)


class ProgramTest(unittest.TestCase):
    def test_says_its_port_and_ends_with_its_input(self):
        script = os.path.join(os.path.dirname(__file__), "..", "..", "demo", "trade_server.py")
        with subprocess.Popen([sys.executable, script, "--port", "0", "--password", "x"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True) as program:
            port = int(re.fullmatch(r"trade server listening on 127\.0\.0\.1:(\d+)\n", program.stdout.readline())[1])
            with wire.Client(port, key=wire.BASE_KEY) as client:
                client.send(request(LOGIN, password="x"))
                self.assertTrue(client.receive().ok)
            program.stdin.close()
            self.assertEqual(program.wait(30), 0)


if __name__ == "__main__":
    unittest.main()

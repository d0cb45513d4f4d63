"""Conversations with the practice market server over a real socket."""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "demo"))
import market_server  # noqa: E402
import wire  # noqa: E402
from market_server import EXTRA, FLAG, HEARTBEAT, LOGIN, MARKET_STATE, QUOTE, STATE, SUBSCRIBE, WARE  # noqa: E402

SUBSCRIPTION = b"Kind=1\x01PIDList=6600,6601,6602,6603,6604"


def login(user="YTCULCJN", password="TRELMOVS"):
    return wire.Packet(LOGIN, b"UserID=" + user.encode("gbk") + b"\x01PassWord=" + password.encode("gbk"))


def split(body):
    """The records of an auction body, each a list of its fields."""
    return [record.split(b"|") for record in body.split(b"\x06") if record]


class MarketServerTest(unittest.TestCase):
    def setUp(self):
        self.server = market_server.MarketServer().start()
        self.addCleanup(self.server.stop)

    def client(self):
        client = wire.Client(self.server.port)
        self.addCleanup(client.close)
        return client

    def logged_in(self):
        client = self.client()
        client.send(login())
        self.assertTrue(client.receive().ok)
        self.assertEqual(client.receive().kind, MARKET_STATE)
        return client

    def subscribed(self):
        client = self.logged_in()
        client.send(wire.Packet(SUBSCRIBE, SUBSCRIPTION))
        packets = [client.receive() for _ in range(4)]
        return client, packets

    def test_a_login_gives_the_market_states_and_a_wrong_one_a_reason_in_utf8(self):
        client = self.client()
        client.send(login(password="bad"))
        refused = client.receive()
        self.assertEqual((refused.kind, refused.result), (LOGIN, b"10001"))
        self.assertEqual(refused.body.decode("utf-8"), market_server.BAD_LOGIN)
        client.send(wire.Packet(SUBSCRIBE, SUBSCRIPTION))
        self.assertEqual(client.receive().result, b"10003", "nothing before a login")

        client.send(login())
        accepted = client.receive()
        self.assertEqual((accepted.kind, accepted.result, accepted.body), (LOGIN, b"00000", b""))
        states = client.receive()
        self.assertEqual(states.kind, MARKET_STATE)
        self.assertEqual(states.body.split(b"\x06")[0],
                         "MID=01\x01NAME=竞价交易市场\x01STATE=4".encode("gbk"))
        self.assertEqual(self.server.logins[0], {"user": "YTCULCJN", "password": "bad", "accepted": False})

        client.send(wire.Packet(HEARTBEAT))
        self.assertEqual(client.receive().kind, HEARTBEAT)

    def test_a_subscription_gives_a_compressed_snapshot_in_parts_then_extras_and_flags(self):
        _, (first, last, extras, flags) = self.subscribed()
        self.assertEqual([(p.kind, p.part, p.compressed) for p in (first, last)],
                         [(WARE, b"M", True), (WARE, b"N", True)])
        wares = split(first.body) + split(last.body)
        self.assertEqual(len(wares), 12)
        self.assertEqual(wares[0], [b"JJ0001", b"5210", b"0", b"5210", b"5210", b"0", b"", b"4", b"600"])
        self.assertEqual(len(split(extras.body)), 12)
        self.assertEqual(split(extras.body)[0][0], b"BJJ0001")
        self.assertEqual(split(flags.body)[-1], [b"JJ0012", b"", b"0", b"H"], "the last ware is hidden")
        self.assertEqual(split(flags.body)[0][3], b"N")

    def test_the_trickle_sends_each_kind_in_turn(self):
        client, _ = self.subscribed()
        received = []
        for _ in range(5):
            sent = self.server.tick()
            packet = client.receive()
            self.assertEqual((packet.kind, packet.body), (sent.kind, sent.body))
            received.append(packet)
        self.assertEqual([p.kind for p in received], [QUOTE, STATE, EXTRA, FLAG, MARKET_STATE])
        self.assertEqual([len(split(p.body)[0]) for p in received[:4]], [7, 3, 7, 4])

    def test_a_flood_sends_quotes_until_its_limit_and_leaves_the_last_as_the_state(self):
        client, _ = self.subscribed()
        self.assertEqual(self.server.flood(30, limit=1000, batch=64), 1000)
        quotes = [client.receive() for _ in range(1000)]
        self.assertEqual({packet.kind for packet in quotes}, {QUOTE})
        self.assertEqual(split(quotes[0].body)[0][:3], [b"JJ0001", b"5220", b"1"], "a step up, one bid")
        last = split(quotes[-1].body)[0]
        self.assertEqual(last, [str(field).encode("gbk") for field in self.server.latest_quote(last[0].decode())])
        self.assertEqual(self.server.flooded, 1000)

    def test_attacks_send_keys_without_end_parts_without_a_last_one_and_a_bomb(self):
        client, _ = self.subscribed()
        self.assertEqual(self.server.attack("keys", 3, batch=2), 3)
        keys = [[record[0] for record in split(client.receive().body)] for _ in range(3)]
        self.assertEqual([len(packet) for packet in keys], [1500] * 3)
        self.assertEqual(len(set(sum(keys, []))), 4500, "every key is new")

        self.assertEqual(self.server.attack("parts", 2), 2)
        parts = [client.receive() for _ in range(2)]
        self.assertEqual({(p.kind, p.part, len(p.body)) for p in parts}, {(WARE, b"M", 60_000)})

        self.assertEqual(self.server.attack("bomb", 1), 1)
        bomb = client.receive()
        self.assertEqual((bomb.kind, bomb.compressed, len(bomb.body)), (QUOTE, True, 60 * 1024 * 1024))
        self.assertLess(len(market_server.MarketServer.bomb_body()), 65_536)
        self.assertEqual(self.server.attacked, 6)
        with self.assertRaises(ValueError):
            self.server.attack("nothing", 1)

    def test_faults_can_be_scripted(self):
        self.server.snapshot_parts = 3
        self.server.compress_snapshot = False
        self.server.chunk = 7
        client = self.logged_in()
        client.send(wire.Packet(SUBSCRIBE, SUBSCRIPTION))
        parts = [client.receive() for _ in range(3)]
        self.assertEqual([(p.part, p.compressed) for p in parts], [(b"M", False), (b"M", False), (b"N", False)])
        self.server.drop.add(HEARTBEAT)
        client.send(wire.Packet(HEARTBEAT))
        while (packet := client.receive()) is not None:
            self.assertIn(packet.kind, (EXTRA, FLAG))

    def test_the_ware_table_is_written_as_a_block_file(self):
        with tempfile.TemporaryDirectory() as directory:
            market_server.write_data_files(directory)
            with open(os.path.join(directory, "FileList.ini"), "rb") as file:
                self.assertIn(b"JJWare.Dat=", file.read())
            with open(os.path.join(directory, "JJWare.Dat"), "rb") as file:
                data = file.read()
        (length,) = struct.unpack_from("<I", data)
        self.assertEqual(length, len(data) - 4)
        self.assertEqual(data[4:14], b"TB_JJ_WARE")
        self.assertEqual(struct.unpack_from("<HB", data, 34), (12, 13))
        self.assertIn("億丰棉纱".encode("gbk") + b"\x08", data)

    def test_as_a_program_it_writes_the_table_says_its_port_and_ends_with_its_input(self):
        script = os.path.join(os.path.dirname(__file__), "..", "..", "demo", "market_server.py")
        with tempfile.TemporaryDirectory() as directory, subprocess.Popen(
                [sys.executable, script, "--interval", "0.01", "--data", directory], stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, text=True) as program:
            port = int(re.fullmatch(r"market server listening on 127\.0\.0\.1:(\d+)\n", program.stdout.readline())[1])
            self.assertTrue(os.path.exists(os.path.join(directory, "JJWare.Dat")))
            with wire.Client(port) as client:
                client.send(login())
                self.assertTrue(client.receive().ok)
                client.send(wire.Packet(SUBSCRIBE, SUBSCRIPTION))
                kinds = {client.receive().kind for _ in range(20)}
                self.assertTrue({QUOTE, STATE, EXTRA, FLAG} <= kinds, "the trickle runs by itself")
            program.stdin.close()
            self.assertEqual(program.wait(30), 0)


if __name__ == "__main__":
    unittest.main()

"""The practice servers' wire module: framing, scrambling and compression, and its server and client."""

import os
import random
import sys
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "demo"))
import wire  # noqa: E402


class ScrambleTest(unittest.TestCase):
    def test_gives_the_bytes_worked_out_by_hand(self):
        # Byte 0 takes key byte 1 plus 0, byte 7 key byte 0 plus 0: "0", "5"+1, "9"+2, ...
        self.assertEqual(wire.scramble(bytes(8), b"20591357").hex().upper(), "30363B34373A3D32")
        self.assertEqual(wire.scramble(b"\xff", b"\x00\xff").hex(), "00")

    def test_undoes_itself(self):
        data = bytes(range(256)) * 3
        self.assertEqual(wire.scramble(wire.scramble(data, b"Mox8831"), b"Mox8831"), data)


class FramingTest(unittest.TestCase):
    def test_packets_come_whole_however_the_stream_is_cut(self):
        packets = [wire.Packet(4096, b"x" * n, text="7") for n in (0, 1, 31, 32, 300)]
        stream = b"".join(p.encode(wire.BASE_KEY) for p in packets)
        for seed in range(20):
            chooser = random.Random(seed)
            framer, frames, at = wire.Framer(), [], 0
            while at < len(stream):
                step = chooser.randint(1, 40)
                frames += framer.feed(stream[at:at + step])
                at += step
            self.assertEqual([wire.Packet.decode(h, b, wire.BASE_KEY).body for h, b in frames],
                             [p.body for p in packets])
            self.assertEqual(framer.pending, 0)

    def test_the_header_has_its_fixed_layout(self):
        data = wire.Packet(0x1000, b"", text="8888").encode()
        self.assertEqual(data[:16], b"\x00\x00\x10\x0000000N\x000\x00\x00\x00\x00")
        self.assertEqual(data[16:], b"8888" + bytes(12))

    def test_a_compressed_body_is_flagged_and_inflated_after_descrambling(self):
        packet = wire.Packet(4101, "交易节".encode("gbk") * 50)
        data = packet.encode(wire.BASE_KEY, compress_body=True)
        self.assertEqual(data[11:12], b"1")
        self.assertLess(len(data), 32 + len(packet.body))
        back = wire.Packet.decode(data[:32], data[32:], wire.BASE_KEY)
        self.assertEqual(back.body, packet.body)
        with self.assertRaises(zlib.error):
            wire.Packet.decode(data[:32], data[32:-3], wire.BASE_KEY)

    def test_a_body_too_long_for_the_header_is_refused(self):
        with self.assertRaises(ValueError):
            wire.Packet(1, bytes(65536)).encode()


class ServerTest(unittest.TestCase):
    def test_serves_each_client_in_pieces_if_asked(self):
        def echo(connection):
            connection.chunk = 1
            while (packet := connection.receive()) is not None:
                connection.send(wire.Packet(packet.kind, packet.body[::-1]))

        with wire.Server(echo, key=b"k1") as server, wire.Client(server.port, key=b"k1") as client:
            self.assertNotEqual(server.port, 0)
            client.send(wire.Packet(7, b"abc"))
            self.assertEqual(client.receive().body, b"cba")


if __name__ == "__main__":
    unittest.main()

"""Conversations with the practice file server over a real socket."""

import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "demo"))
import file_server  # noqa: E402
import wire  # noqa: E402
from file_server import FILE_UPDATE, LAST_FILE, REPORT  # noqa: E402


def request(sub_code, text):
    body = wire.padded("8888", 20) + wire.padded("R1234567", 8)
    text = text.encode("gbk")
    return wire.Packet(FILE_UPDATE, body + struct.pack("<H", len(text)) + text, sub_code=ord(sub_code))


def report_request(date, kind=b"D"):
    body = wire.padded("8888", 20) + wire.padded("R1234567", 8) + wire.padded(date, 8) + kind + wire.padded("RP", 8)
    return wire.Packet(REPORT, body)


class FileServerTest(unittest.TestCase):
    def setUp(self):
        self.server = file_server.FileServer().start()
        self.addCleanup(self.server.stop)
        self.client = wire.Client(self.server.port, key=wire.BASE_KEY)
        self.addCleanup(self.client.close)

    def test_the_list_comes_when_it_differs_and_the_files_one_a_packet(self):
        self.client.send(request("3", "FileList.ini=" + file_server.digest(b"")))
        listing = self.client.receive()
        self.assertEqual(wire.field(listing.body, 0, 32), b"FileList.ini")
        text = wire.decompress(listing.body[32:])
        self.assertIn(b"JJWare.Dat=" + file_server.digest(file_server.ware_file()).encode(), text)
        self.client.send(request("3", "FileList.ini=" + file_server.digest(text).lower()))
        self.assertEqual(self.client.receive().body, b"")

        self.client.send(request("w", "Config.Dat=0\r\nJJWare.Dat=0\r\n"))
        first, last = self.client.receive(), self.client.receive()
        self.assertEqual(first.text.strip(b"\0"), b"")
        self.assertEqual(last.text, LAST_FILE)
        self.assertIn("TB_WH_COMDBCONFIG".encode(), wire.decompress(first.body[32:]))
        self.assertIn("TB_JJ_WARE".encode(), wire.decompress(last.body[32:]))
        self.assertEqual(self.server.requests[-1], ("w", "8888", ["Config.Dat", "JJWare.Dat"]))

    def test_faults_that_a_test_scripts(self):
        self.server.refuse_list = "无此交易商"
        self.client.send(request("3", "FileList.ini=0"))
        refused = self.client.receive()
        self.assertEqual((refused.result, refused.body.decode("gbk")), (b"10001", "无此交易商"))

        self.server.error_for = {"Config.Dat": "暂停下载"}
        self.server.rename = {"JJWare.Dat": "..\\x.Dat"}
        self.client.send(request("w", "Config.Dat=0\r\nJJWare.Dat=0\r\n"))
        self.assertEqual(self.client.receive().body.decode("gbk"), "暂停下载")
        self.assertEqual(wire.field(self.client.receive().body, 0, 32), b"..\\x.Dat")

        self.server.die_after = 1
        self.client.send(request("w", "Config.Dat=0\r\nJJWare.Dat=0\r\n"))
        self.assertIsNotNone(self.client.receive())
        self.assertIsNone(self.client.receive())

    def test_a_download_that_stalls_in_the_middle_of_a_file(self):
        self.server.stall_after = 1
        self.client.send(request("w", "Config.Dat=0\r\nJJWare.Dat=0\r\n"))
        self.assertEqual(wire.field(self.client.receive().body, 0, 32), b"Config.Dat")
        self.assertTrue(self.server.stalled.wait(10))
        # The header of the next packet and part of its body, but never the whole of it.
        framer, frames = self.client._framer, []
        while framer.pending < wire.HEADER_SIZE:
            frames += framer.feed(self.client.sock.recv(65536))
        self.assertEqual(frames, [])

    def test_reports_by_date(self):
        self.client.send(report_request("20260105", b"M"))
        report = self.client.receive()
        self.assertEqual(report.text.strip(b"\0"), b"JS20260105")
        self.assertTrue(wire.decompress(report.body).decode("gbk").startswith("结算单"))
        self.client.send(report_request("20260106"))
        self.assertEqual(self.client.receive().body.decode("gbk"), file_server.NO_REPORT)
        self.assertEqual(self.server.requests, [("report", "20260105", "M"), ("report", "20260106", "D")])

    def test_a_folder_is_served_as_it_is_at_each_request(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "A.Dat"), "wb") as file:
                file.write(b"one")
            server = file_server.FileServer(folder=folder).start()
            self.addCleanup(server.stop)
            server.set_file("A.Dat", b"two")
            self.assertIn(("A.Dat=" + file_server.digest(b"two")).encode(), server.file_list())


if __name__ == "__main__":
    unittest.main()

"""The practice file server of the "WareParam" and "Report" channels: the ware-information files with their list
"FileList.ini", and the traders' settlement reports.

The ware files are the block files "JJWare.Dat" (table "TB_JJ_WARE") and "Config.Dat" (table "TB_WH_COMDBCONFIG", whose
row 4024 gives the news server's address), or whatever lies in the folder given with --files. Each client request
"3" gets the current list when its digest differs from the client's; a request "w" gets one packet per file asked for,
the last one marked. A report request gets the report of its date, or an error text.

Run it as a program (it prints its port and serves until its input ends), or start a FileServer in a test and change
its attributes to script faults: a refused list, a connection that dies after so many files, error replies, names
that lead out of the client's folder, damaged files, a download that stalls in the middle of a file, and the
faults of wire.FAULTS in place of the answer to the list check "3" or the download "w" (where "cut" cuts the
second file, "inflate" sends file contents that do not inflate, "trickle" sends the first file a byte at a time,
and "down" makes the server stop listening once it has answered the list check).
"""

import argparse
import hashlib
import os
import struct
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import market_server  # noqa: E402
import wire  # noqa: E402

FILE_UPDATE = 0x0201
REPORT = 0x0102
FILE_LIST = "FileList.ini"
LAST_FILE = b"7777777777777777"
NO_REPORT = "没有该日的结算单"


def digest(data):
    return hashlib.md5(data).hexdigest().upper()


def config_block(news_root):
    """The configuration table, with the news server's address in row 4024."""
    columns = ("CFGID", "CFGNAME", "CFGCODE")
    rows = [("4001", "交易所名称", "练习交易所"), ("4024", "公告服务器", news_root), ("4030", "客服电话", "400-000-0000")]
    block = wire.fixed("TB_WH_COMDBCONFIG", 30) + struct.pack("<HB", len(rows), len(columns))
    for column in columns:
        block += column.encode("gbk") + b"\x08" + struct.pack("<BH", 1, 60)
    for row in rows:
        block += b"".join(value.encode("gbk") + b"\x08" for value in row)
    return struct.pack("<I", len(block)) + block


def ware_file():
    block = market_server.data_block("TB_JJ_WARE", market_server.WARE_COLUMNS, market_server.WARES)
    return struct.pack("<I", len(block)) + block


def default_files(news_root="http://127.0.0.1:8080/"):
    return {"JJWare.Dat": ware_file(), "Config.Dat": config_block(news_root)}


def file_packet(name, data, last=False):
    body = wire.fixed(name, 32) + wire.compress(data)
    return wire.Packet(FILE_UPDATE, body, text=LAST_FILE if last else b"")


def request_text(body):
    """The firm id, the random number and the text of a ware-file request."""
    length = struct.unpack_from("<H", body, 28)[0]
    return wire.field(body, 0, 20).decode("gbk"), wire.field(body, 20, 8).decode("gbk"), body[30:30 + length]


class FileServer(wire.Server):
    def __init__(self, port=0, files=None, folder=None, news_root="http://127.0.0.1:8080/", listing=None):
        super().__init__(self._serve, port, key=wire.BASE_KEY)
        self.folder = folder
        self._files = dict(files) if files is not None else (None if folder else default_files(news_root))
        # Reports by date: (file name without ".xls", content).
        self.reports = {"20260105": ("JS20260105", "结算单 2026-01-05\t资金 1250000.50\n".encode("gbk"))}
        self.firm_id = "8888"
        # Faults. refuse_list: the error text that answers "3". die_after: close the connection after so many files
        # of a download. error_for: names answered with an error text. rename: names sent under another name.
        # damage: names whose content is not zlib data. unmarked: send no end marker.
        self.refuse_list = None
        self.die_after = None
        self.error_for = {}
        self.rename = {}
        self.damage = set()
        self.unmarked = False
        # stall_after: send so many files of a download whole, then half of the next, and nothing more until the
        # server stops; `stalled` is set once it has.
        self.stall_after = None
        self.stalled = threading.Event()
        self._stopped = threading.Event()
        # "3" or "w" -> one of wire.FAULTS, or "down" for "w".
        self.faults = {}
        self.report_name = None
        # Further names on the list, with no file behind them.
        self.extra_names = []
        # The bytes of "FileList.ini" as they stand, in place of the list of the served files: a list of any length
        # that a client holds already, since the answer to "3" is then empty.
        self.listing = listing
        # A file that gets a line for every request, as the requests list has it.
        self.request_log = None
        # What was asked: ("3", firm, digest) and ("w", firm, [names]) and ("report", date, kind).
        self.requests = []
        self._files_lock = threading.Lock()

    def stop(self):
        self._stopped.set()
        super().stop()

    def files(self):
        """The served files by name, from the folder when there is one, read afresh for every request."""
        if self._files is not None:
            return dict(self._files)
        result = {}
        for name in sorted(os.listdir(self.folder)):
            path = os.path.join(self.folder, name)
            if os.path.isfile(path) and name != FILE_LIST:
                with open(path, "rb") as file:
                    result[name] = file.read()
        return result

    def set_file(self, name, data):
        with self._files_lock:
            if self._files is None:
                with open(os.path.join(self.folder, name), "wb") as file:
                    file.write(data)
            else:
                self._files[name] = data

    def file_list(self):
        if self.listing is not None:
            return self.listing
        lines = ["[FileList]"] + ["%s=%s" % (name, digest(data)) for name, data in self.files().items()]
        lines += ["%s=%s" % (name, digest(b"")) for name in self.extra_names]
        return ("\r\n".join(lines) + "\r\n").encode("gbk")

    def _record(self, entry):
        with self._files_lock:
            self.requests.append(entry)
            if self.request_log:
                with open(self.request_log, "a", encoding="utf-8") as log:
                    log.write(" ".join(",".join(part) if isinstance(part, list) else part for part in entry) + "\n")

    def _serve(self, connection):
        while True:
            packet = connection.receive()
            if packet is None:
                return
            if packet.kind == FILE_UPDATE and packet.sub_code == ord("3"):
                self._check_list(connection, packet)
            elif packet.kind == FILE_UPDATE and packet.sub_code == ord("w"):
                if not self._download(connection, packet):
                    return
            elif packet.kind == REPORT:
                self._report(connection, packet)

    def _check_list(self, connection, packet):
        firm, _, text = request_text(packet.body)
        client_digest = text.decode("gbk").partition("=")[2]
        self._record(("3", firm, client_digest))
        fault = self.faults.get("3")
        if self.refuse_list:
            connection.send(wire.Packet(FILE_UPDATE, self.refuse_list.encode("gbk"), result="10001"))
            return
        if fault == "silent":
            return
        listing = self.file_list()
        if client_digest.upper() == digest(listing):
            reply = wire.Packet(FILE_UPDATE)
        elif fault == "inflate":
            reply = wire.Packet(FILE_UPDATE, wire.fixed(FILE_LIST, 32) + wire.NOT_ZLIB)
        else:
            reply = file_packet(FILE_LIST, listing)
        connection.fault = fault if fault in ("cut", "noise", "trickle") else None
        connection.send(reply)
        if self.faults.get("w") == "down":
            self.stop_listening()

    def _download(self, connection, packet):
        firm, _, text = request_text(packet.body)
        names = [line.partition("=")[0] for line in text.decode("gbk").split("\r\n") if line]
        self._record(("w", firm, names))
        fault = self.faults.get("w")
        if fault == "silent":
            return True
        # A cut comes in the second file, so that the first one arrives whole.
        cut_at = min(1, len(names) - 1) if fault == "cut" else None
        connection.fault = fault if fault in ("noise", "trickle") else None
        files = self.files()
        for index, name in enumerate(names):
            if index == cut_at:
                connection.fault = "cut"
            if self.die_after is not None and index >= self.die_after:
                connection.close()
                return False
            if self.stall_after is not None and index >= self.stall_after:
                data = file_packet(name, files.get(name, b"")).encode(connection.key)
                connection.send_raw(data[:len(data) // 2])
                self.stalled.set()
                self._stopped.wait()
                return False
            last = index == len(names) - 1 and not self.unmarked
            if name in self.error_for:
                reply = wire.Packet(FILE_UPDATE, self.error_for[name].encode("gbk"), result="10002",
                                    text=LAST_FILE if last else b"")
            elif name in self.damage or fault == "inflate":
                reply = wire.Packet(FILE_UPDATE, wire.fixed(name, 32) + wire.NOT_ZLIB,
                                    text=LAST_FILE if last else b"")
            else:
                reply = file_packet(self.rename.get(name, name), files.get(name, b""), last)
            connection.send(reply)
        return True

    def _report(self, connection, packet):
        date = wire.field(packet.body, 28, 8).decode("gbk")
        kind = packet.body[36:37].decode("ascii")
        self._record(("report", date, kind))
        report = self.reports.get(date)
        if report is None:
            connection.send(wire.Packet(REPORT, NO_REPORT.encode("gbk"), result="20001"))
            return
        name, content = report
        connection.send(wire.Packet(REPORT, wire.compress(content), text=self.report_name or name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="0 takes any free port")
    parser.add_argument("--files", help="serve the files of this folder, which gets the built-in ones when empty")
    parser.add_argument("--news-root", default="http://127.0.0.1:8080/", help="the news address in Config.Dat")
    parser.add_argument("--die-after", type=int, help="close a download's connection after so many files")
    parser.add_argument("--refuse-list", help="answer the list check with this error text")
    parser.add_argument("--damage", action="append", default=[], help="send this file's content damaged")
    parser.add_argument("--rename", action="append", default=[], metavar="NAME=OTHER", help="send a file as another")
    parser.add_argument("--error-for", action="append", default=[], metavar="NAME=TEXT", help="refuse a file")
    parser.add_argument("--list-extra", action="append", default=[], help="list a name that has no file")
    parser.add_argument("--list", help="serve this file as FileList.ini as it stands, whatever files are served")
    parser.add_argument("--unmarked", action="store_true", help="never mark the last file of a download")
    parser.add_argument("--stall-after", type=int, help="stall a download in the middle of the file after so many")
    parser.add_argument("--fault", action="append", default=[], metavar="REQUEST=FAULT",
                        type=lambda text: text if text == "w=down" else wire.fault_option(text),
                        help=wire.FAULT_HELP.replace("WHAT", "REQUEST (3 is the list check, w the download)") +
                        "; in the download, cut cuts the second file, inflate sends file contents that do not "
                        "inflate, and w=down stops listening once the list check is answered")
    parser.add_argument("--report-name", help="send every report under this name")
    parser.add_argument("--request-log", help="append a line for every request to this file")
    parser.add_argument("--until-killed", action="store_true", help="serve until the process is ended")
    args = parser.parse_args()
    if args.files and not os.listdir(args.files):
        for name, data in default_files(args.news_root).items():
            with open(os.path.join(args.files, name), "wb") as file:
                file.write(data)
    server = FileServer(args.port, folder=args.files, news_root=args.news_root)
    server.die_after = args.die_after
    server.refuse_list = args.refuse_list
    server.damage = set(args.damage)
    server.rename = dict(pair.split("=", 1) for pair in args.rename)
    server.error_for = dict(pair.split("=", 1) for pair in args.error_for)
    server.unmarked = args.unmarked
    server.stall_after = args.stall_after
    server.faults = dict(fault if isinstance(fault, tuple) else ("w", "down") for fault in args.fault)
    server.extra_names = args.list_extra
    if args.list:
        with open(args.list, "rb") as file:
            server.listing = file.read()
    server.report_name = args.report_name
    server.request_log = args.request_log
    if args.until_killed:
        server.start()
        threading.Event().wait()
    wire.run_until_stdin_closes(server, "file server")


if __name__ == "__main__":
    main()

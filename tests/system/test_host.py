"""QuorvelHost.exe against scripted peers on 127.0.0.1: how its channels frame, refuse, time out and survive, and
how it treats its command line. A probe module stands in for the real one and writes what it sees to the host's
log, which the trace shows."""

import os
import pathlib
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import unittest

from display import key_until_ended

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", ROOT / "build" / "windows"))
DIST = BUILD / "dist"
PROBE = BUILD / "bin" / "QuorvelProbe.dll"
RUNTIME = ["libstdc++-6.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll", "zlib1.dll"]
# Only a bound for a fault: every wait below ends as soon as its condition holds.
PATIENCE = 90


def frame(packet_type, body=b"", result=b"00000", part=b"N"):
    header = struct.pack("<H", len(body)) + struct.pack(">H", packet_type) + result + part + b"\0" + b"0"
    return header + bytes(4) + bytes(16) + body


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def hex_text(data):
    return data.hex().upper()


class Peer:
    """A server that runs one script per accepted connection, in order, and records what it read."""

    def __init__(self, *scripts):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.scripts = list(scripts)
        self.received = []  # (type, body) of every packet but keep-alives
        self.heartbeats = 0
        self.closed = threading.Event()  # a connection was closed by the host
        self.error = None
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            for script in self.scripts:
                connection, _ = self.listener.accept()
                with connection:
                    connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                    self.connection = connection
                    script(self)
        except Exception as error:  # reported by the test that owns the peer
            self.error = error

    def _exactly(self, count):
        data = b""
        while len(data) < count:
            piece = self.connection.recv(count - len(data))
            if not piece:
                raise EOFError("the host closed the connection")
            data += piece
        return data

    def read(self):
        """The next packet that is not a keep-alive, as (type, body)."""
        while True:
            header = self._exactly(32)
            body = self._exactly(struct.unpack("<H", header[:2])[0])
            packet_type = struct.unpack(">H", header[2:4])[0]
            if packet_type == 0 and not body:
                self.heartbeats += 1
                continue
            self.received.append((packet_type, body))
            return packet_type, body

    def send(self, data, byte_by_byte=False):
        if not byte_by_byte:
            self.connection.sendall(data)
            return
        for i in range(len(data)):
            self.connection.sendall(data[i:i + 1])

    def drain(self):
        """Reads until the host closes the connection."""
        try:
            while True:
                self.read()
        except (EOFError, ConnectionError):
            self.closed.set()

    def close(self):
        self.listener.close()

    def check(self, test):
        """Waits until every script has run, and fails the test with the first script's error."""
        self.thread.join(PATIENCE)
        test.assertFalse(self.thread.is_alive(), "the peer's scripts did not all run")
        if self.error:
            raise self.error


def unused_port():
    with socket.create_server(("127.0.0.1", 0)) as probe:
        return probe.getsockname()[1]


class Host:
    """A host directory with the program, a module and its settings, and the program running in it."""

    def __init__(self, test, module=PROBE, host_ini=True):
        self.test = test
        self.directory = pathlib.Path(tempfile.mkdtemp(prefix="host."))
        test.addCleanup(shutil.rmtree, self.directory, True)
        for name in ["QuorvelHost.exe"] + RUNTIME:
            shutil.copy(DIST / name, self.directory)
        if module:
            shutil.copy(module, self.directory / "QuorvelSystem.dll")
        self.trace_path = self.directory / "trace.txt"
        self.process = None
        self.host_ini = host_ini

    def write_settings(self, servers, probe=None, script=()):
        """servers: section -> dict of keys. The sections that are not named point at a port where nobody listens."""
        lines = ["[Host]", "Version=6.0.1", "Ident=HOST-IDENT", ""]
        for section in ["Trade", "Market", "Report", "WareParam", "Operation"]:
            keys = {"Name": section + " server", "Host": "127.0.0.1", "Port": unused_port(), "TimeOut": 1500}
            keys.update(servers.get(section, {}))
            lines += ["[%s]" % section] + ["%s=%s" % item for item in keys.items()] + [""]
        (self.directory / "Host.ini").write_text("\r\n".join(lines), encoding="utf-8-sig")
        probe_lines = ["[Probe]"] + ["%s=%s" % item for item in (probe or {}).items()] + ["", "[Script]"]
        probe_lines += ["%d=%s" % (n, step) for n, step in enumerate(script, 1)]
        (self.directory / "Probe.ini").write_text("\r\n".join(probe_lines), encoding="utf-8-sig")

    def start(self, *arguments, trace=True):
        command = ["wine", str(self.directory / "QuorvelHost.exe")]
        command += list(arguments) + (["--trace", windows_path(self.trace_path)] if trace else [])
        self.process = subprocess.Popen(command, cwd=self.directory, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.test.addCleanup(self.stop)
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def close_window(self):
        """Closes the host's main window as the trader does, with Alt+F4, and waits for the host to end. Without a
        window manager the focus may still be on its way to the main window, so Alt+F4 comes again while the window
        is there; once it has gone, the host is on its way out and nothing more is pressed."""
        key_until_ended(self.process, "Quorvel .*", "alt+F4", patience=PATIENCE)

    def alt_f4_once(self, window, focus=True, patience=60):
        """Presses Alt+F4 once on a window of the host, as the trader does, after focusing it unless told not to;
        true when the host then ended within `patience` seconds. A host that did not is stopped."""
        if focus:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=PATIENCE)
        subprocess.run(["xdotool", "key", "--window", window, "alt+F4"], timeout=PATIENCE)
        deadline = time.monotonic() + patience
        while self.process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        ended = self.process.poll() is not None
        self.stop()
        return ended

    def finish(self):
        """Waits for the end and gives the exit code and the error output."""
        _, error = self.process.communicate(timeout=PATIENCE)
        return self.process.returncode, error.decode("utf-8", "replace")

    def trace(self):
        if not self.trace_path.exists():
            return []
        return self.trace_path.read_text(encoding="utf-8").splitlines()

    def probe_lines(self):
        return [line[len("log probe "):] for line in self.trace() if line.startswith("log probe ")]

    def wait_for(self, wanted):
        """Waits until a trace line starts with `wanted` and returns it."""
        deadline = time.monotonic() + PATIENCE
        while True:
            # Whether the host has ended is asked before the trace is read: it may write the line and end between.
            ended = self.process.poll() is not None
            for line in self.trace():
                if line.startswith(wanted):
                    return line
            if ended or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self.test.fail("no trace line %r in:\n%s" % (wanted, "\n".join(self.trace())))


def body(size):
    return bytes(i % 251 for i in range(size))


class Conversation(unittest.TestCase):
    def test_framing_refusal_parts_and_time_out(self):
        def script(peer):
            self.assertEqual(peer.read(), (0x1000, b"LOGIN"))
            # Four packets in one stream, every byte in a segment of its own.
            stream = frame(0x1000, b"WELCOME") + frame(0x2001) + frame(0x2002, body(200)) + frame(0x6600, b"RAW")
            peer.send(stream, byte_by_byte=True)
            self.assertEqual(peer.read(), (0x2000, body(10)))
            peer.send(frame(0x2000, b"ANSWER"))
            # The refused body never arrives; the next request does.
            self.assertEqual(peer.read(), (0x2000, body(3)))
            peer.send(frame(0x2000, b"AGAIN"))
            self.assertEqual(peer.read(), (0x2006, body(5)))
            self.assertEqual(peer.read(), (0x2001, body(2)))
            peer.send(frame(0x2001, b"P1", part=b"M") + frame(0x2001, b"P2"))
            self.assertEqual(peer.read(), (0x2003, body(1)))  # left unanswered
            peer.drain()

        peer = Peer(script)
        self.addCleanup(peer.close)
        host = Host(self)
        host.write_settings(
            {"Trade": {"Port": peer.port, "KeepAlive": 100}},
            {"Channels": "Trade", "Subscribe": "4096,8193,8194,26112", "LoginType": 4096, "Republish": 26112},
            ["connect", "await 5", "request 8192 10", "request 8192 70000", "request 8192 3", "send 8198 5",
             "notify 8193 2", "post", "request 8195 1", "done", "quit"])
        host.start("--unattended", "--user", "1234567890", "--password", "Secret99")
        self.assertEqual(host.finish()[0], 0)
        peer.check(self)

        refused = "包体过长: 类型 8192 的包有 70000 字节, 包头最多能描述 65535 字节"
        timed_out = "等待类型 8195 的应答超时"
        self.assertEqual(host.probe_lines(), [
            "state 1 ",
            "packet 1000 " + hex_text(b"WELCOME"),
            "state 5 login ok",
            "connect 1 ",
            "packet 2001 ",
            "packet 2002 " + hex_text(body(200)),
            # The publisher's own dispatch reaches the other subscribers, and not the publisher again.
            "packet 6600 " + hex_text(b"RAW"),
            "publisher 6600 " + hex_text(b"RAW"),
            "packet 6600 " + hex_text(b"WAR"),
            "awaited 5",
            "reply 2000 " + hex_text(b"ANSWER"),
            "no reply " + refused,
            "reply 2000 " + hex_text(b"AGAIN"),
            "sent",
            "packet 2001 " + hex_text(b"P1"),
            "packet 2001 " + hex_text(b"P2"),
            "answered 1 ",
            # Messages are handled while a request waits.
            "posted message handled",
            "no reply " + timed_out,
            "code E001",
            "code E518",
            "code E002",
        ])
        trace = host.trace()
        self.assertIn("log Trade: " + refused, trace)
        self.assertIn("log Trade: " + timed_out, trace)
        dispatched = [line for line in trace if line.startswith("packet ")]
        self.assertEqual(dispatched, ["packet Trade 6600 " + hex_text(b"WAR")])
        codes = [line for line in trace if line.startswith("code ")]
        self.assertEqual(codes, ["code E001", "code E518", "code E002"])
        self.assertGreater(peer.heartbeats, 0)
        self.assertTrue(peer.closed.is_set())
        for path in [host.trace_path, host.directory / "User" / "Host.log"]:
            self.assertNotIn(b"Secret99", path.read_bytes())

    def test_a_receiver_that_waits_still_gets_the_packets_behind_its_own(self):
        def script(peer):
            peer.read()
            peer.send(frame(0x1000, b"OK") + frame(0x2004, b"X") + frame(0x2001, b"Y"))
            self.assertEqual(peer.read(), (0x2005, body(1)))
            peer.send(frame(0x2005, b"R"))
            peer.drain()

        peer = Peer(script)
        self.addCleanup(peer.close)
        host = Host(self)
        host.write_settings({"Trade": {"Port": peer.port}},
                            {"Channels": "Trade", "Subscribe": "4096,8193,8196", "LoginType": 4096, "RequestOn": 8196},
                            ["connect", "await 3", "quit"])
        host.start("--unattended")
        self.assertEqual(host.finish()[0], 0)
        peer.check(self)
        self.assertEqual(host.probe_lines(), [
            "state 1 ", "packet 1000 " + hex_text(b"OK"), "state 5 login ok", "connect 1 ",
            "packet 2004 " + hex_text(b"X"), "packet 2001 " + hex_text(b"Y"), "handler got 2005 " + hex_text(b"R"),
            "awaited 3", "code E002"])


class Failures(unittest.TestCase):
    def test_an_error_of_a_filter_or_receiver_closes_only_that_connection(self):
        for fail_in, failure in [("filter", "处理收到的包出错: probe filter failure"),
                                 ("receiver", "处理包出错: probe receiver failure")]:
            with self.subTest(fail_in=fail_in):
                self.check_failure(fail_in, failure)

    def check_failure(self, fail_in, failure):
        def failing(peer):
            peer.read()
            peer.send(frame(0x1000, b"OK") + frame(0x2FFF, b"BAD"))
            peer.drain()

        def healthy(peer):
            peer.read()
            peer.send(frame(0x1000, b"OK"))
            self.assertEqual(peer.read(), (0x2000, body(4)))
            peer.send(frame(0x2000, b"FINE"))
            peer.drain()

        peer = Peer(failing, healthy)
        self.addCleanup(peer.close)
        host = Host(self)
        host.write_settings({"Trade": {"Port": peer.port}},
                            {"Channels": "Trade", "Subscribe": "4096,12287", "LoginType": 4096, "FailType": 0x2FFF,
                             "FailIn": fail_in},
                            # The second connection starts without waiting, as the login window's does.
                            ["connect", "await-state 2", "start", "await-state 5", "request 8192 4", "disconnect",
                             "quit"])
        host.start("--unattended")
        self.assertEqual(host.finish()[0], 0)
        self.assertIn("log Trade: " + failure, host.trace())
        lines = host.probe_lines()
        self.assertIn("state 2 " + failure, lines)
        self.assertEqual(lines[lines.index("state 2 " + failure) + 1:],
                         ["start 1", "state 1 ", "packet 1000 " + hex_text(b"OK"), "state 5 login ok",
                          "reply 2000 " + hex_text(b"FINE"), "state 2 连接已断开", "disconnected 0", "code E002"])
        peer.check(self)
        self.assertTrue(peer.closed.is_set())

    def test_a_server_that_closes_ends_the_request_that_waits(self):
        def closing(peer):
            peer.read()
            peer.send(frame(0x1000, b"OK"))
            peer.read()

        peer = Peer(closing)
        self.addCleanup(peer.close)
        host = Host(self)
        host.write_settings({"Trade": {"Port": peer.port}},
                            {"Channels": "Trade", "Subscribe": "4096", "LoginType": 4096},
                            ["connect", "request 8192 1", "quit"])
        host.start("--unattended")
        self.assertEqual(host.finish()[0], 0)
        peer.check(self)
        self.assertEqual(host.probe_lines()[3:], ["connect 1 ", "state 2 连接被服务器关闭", "no reply 连接被服务器关闭",
                                                  "code E002"])

    def test_an_unreachable_server_a_connect_and_a_login_that_time_out(self):
        def silent(peer):
            peer.read()
            peer.drain()

        peer = Peer(silent)
        self.addCleanup(peer.close)
        # A server whose queue of connections is full: further connects get no answer at all.
        full = socket.create_server(("127.0.0.1", 0), backlog=0)
        self.addCleanup(full.close)
        fillers = [socket.socket() for _ in range(2)]
        for filler in fillers:
            self.addCleanup(filler.close)
            filler.setblocking(False)
            filler.connect_ex(full.getsockname())
        host = Host(self)
        host.write_settings({"Market": {"Port": peer.port, "TimeOut": 800},
                             "Report": {"Port": full.getsockname()[1], "TimeOut": 800}},
                            {"Channels": "Trade,Market,Report", "LoginType": 61441},
                            ["connect", "use Market", "connect", "use Report", "connect", "quit"])
        host.start("--unattended")
        self.assertEqual(host.finish()[0], 0)
        lines = host.probe_lines()
        self.assertTrue(lines[0].startswith("state 4 "), lines)
        self.assertTrue(lines[1].startswith("connect 0 "), lines)
        self.assertEqual(lines[2:], ["state 1 ", "state 3 登录应答超时", "connect 0 登录应答超时",
                                     "state 3 连接超时", "connect 0 连接超时"] + ["code E002"] * 3)
        peer.check(self)
        self.assertTrue(peer.closed.is_set())


class Program(unittest.TestCase):
    def test_exit_after_ends_a_modal_window_with_code_0(self):
        host = Host(self)
        host.write_settings({}, {"Channels": "Trade"}, ["modal"])
        host.start("--unattended", "--exit-after", "4000")
        self.assertEqual(host.finish()[0], 0)
        self.assertEqual(host.probe_lines(), ["modal", "code E002"])

    def test_a_log_off_at_the_end_waits_for_no_answer_however_the_program_is_asked_to_end(self):
        """The quit request comes from the module or from --exit-after, not from the main window: the log-off that
        HM_LOGOFF sends goes out, and the host ends without waiting for a server that never answers it."""
        for name, script, arguments in [("quit", ["connect", "quit"], []),
                                        ("exit-after", ["connect"], ["--exit-after", "2000"])]:
            with self.subTest(name):
                log_off_sent = threading.Event()

                def script_of_peer(peer):
                    peer.read()
                    peer.send(frame(0x1000, b"OK"))
                    self.assertEqual(peer.read(), (0x2010, body(1)))
                    log_off_sent.set()
                    peer.drain()

                peer = Peer(script_of_peer)
                self.addCleanup(peer.close)
                host = Host(self)
                # Far longer than the patience of finish(): an answer waited for would fail the test.
                host.write_settings({"Trade": {"Port": peer.port, "TimeOut": 600000}},
                                    {"Channels": "Trade", "Subscribe": "4096", "LoginType": 4096,
                                     "LogOffRequest": 0x2010}, script)
                host.start("--unattended", *arguments)
                self.assertEqual(host.finish()[0], 0)
                self.assertTrue(log_off_sent.is_set())
                self.assertIn("log-off answered 0 程序正在关闭, 不再等待服务器", host.probe_lines())
                peer.check(self)

    def test_wrong_starts_say_why_and_fail(self):
        cases = [
            (["--bogus"], {}, "未知的选项: --bogus"),
            (["--exit-after"], {}, "选项 --exit-after 缺少取值"),
            (["--exit-after", "12x"], {}, "选项 --exit-after 需要毫秒数"),
            (["--trace"], {}, "选项 --trace 缺少取值"),
            ([], {"host_ini": False}, "找不到设置文件"),
            ([], {"module": None}, "找不到模块"),
        ]
        for arguments, setup, message in cases:
            with self.subTest(arguments=arguments, setup=setup):
                host = Host(self, **setup)
                if host.host_ini:
                    host.write_settings({}, {})
                host.start("--unattended", *arguments, trace=False)
                code, error = host.finish()
                self.assertNotEqual(code, 0)
                self.assertIn(message, error)


if __name__ == "__main__":
    unittest.main()

"""The wire format that every server of the trading client speaks, for the practice servers.

A packet is a 32-byte header and a body. The header holds, in this order: the body length (16 bits, little-endian),
the packet type (16 bits, big-endian), a five-character result code ("00000" is success), the part flag ('N' for the
last or only part), a sub-code byte, the compression flag ('1' when the body is zlib data), four reserved bytes and a
16-byte text. Bodies of the trade and file channels are scrambled with a position-dependent XOR.

This module knows nothing of any one server: it frames, scrambles, compresses, and runs a small TCP server whose
connections a server's own code answers. Everything listens on 127.0.0.1.
"""

import random
import socket
import struct
import sys
import threading
import zlib

HEADER_SIZE = 32
MAX_BODY = 0xFFFF
OK = b"00000"
BASE_KEY = b"20591357"

# The type is the one big-endian number, so it is packed on its own.
_HEADER = struct.Struct("<H2s5scBc4s16s")

# What a server can send in place of a reply, for tests of the client. "silent" sends nothing and keeps the connection;
# "cut" sends the first half of the packet and closes the connection; "noise" sends bytes of no protocol in its place
# and keeps the connection; "inflate" flags the body as compressed and sends bytes that do not inflate; "trickle" sends
# the packet one byte every TRICKLE_SECONDS, for as long as the connection lasts.
FAULTS = ("silent", "cut", "noise", "inflate", "trickle")
TRICKLE_SECONDS = 2
# The same bytes in every run, so that a test sees the same frames: enough for several frames of any length.
NOISE = random.Random(20260105).randbytes(160 * 1024)
NOT_ZLIB = b"this body is not zlib data"


def scramble(data, key):
    """The XOR transform of packet bodies: byte i with (key[(i + 1) % len(key)] + i % 7) % 256. It undoes itself."""
    if not key:
        raise ValueError("a scrambler key is never empty")
    count = len(key)
    return bytes(b ^ ((key[(i + 1) % count] + i % 7) & 0xFF) for i, b in enumerate(data))


def compress(body):
    return zlib.compress(body)


def decompress(body):
    return zlib.decompress(body)


def fixed(text, size):
    """A fixed-width field: the text cut to the size and filled with zero bytes."""
    if isinstance(text, str):
        text = text.encode("gbk")
    return text[:size].ljust(size, b"\0")


def padded(text, size):
    """The same, filled with blanks."""
    if isinstance(text, str):
        text = text.encode("gbk")
    return text[:size].ljust(size, b" ")


def field(body, offset, size):
    """A received field, without the blanks and control characters around it."""
    return body[offset:offset + size].strip(bytes(range(33)))


class Packet:
    """One packet with a plain body. What goes on the wire is made by `encode`, which scrambles and compresses."""

    def __init__(self, kind, body=b"", result=OK, part=b"N", sub_code=0, text=b"", compressed=False):
        self.kind = kind
        self.body = bytes(body)
        self.result = result if isinstance(result, bytes) else result.encode("ascii")
        self.part = part
        self.sub_code = sub_code
        self.text = text if isinstance(text, bytes) else text.encode("gbk")
        self.compressed = compressed
        # The body length that the header gave, which may differ from what arrived.
        self.length = len(self.body)

    def __repr__(self):
        return "Packet(%d, %r, result=%r)" % (self.kind, self.body[:40], self.result)

    @property
    def ok(self):
        return self.result == OK

    def encode(self, key=None, compress_body=None, damaged=False, zlib_body=False):
        """The bytes on the wire: the body compressed when asked, then scrambled with the key when there is one.
        A damaged packet says that its body is compressed, and it is not; a zlib body is zlib data already, and
        goes flagged as compressed as it is."""
        compressed = damaged or zlib_body or (self.compressed if compress_body is None else compress_body)
        body = NOT_ZLIB if damaged else self.body if zlib_body else compress(self.body) if compressed else self.body
        if key:
            body = scramble(body, key)
        if len(body) > MAX_BODY:
            raise ValueError("a body of %d bytes does not fit the header" % len(body))
        header = _HEADER.pack(len(body), struct.pack(">H", self.kind), self.result, self.part, self.sub_code,
                              b"1" if compressed else b"0", b"\0" * 4, fixed(self.text, 16))
        return header + body

    @classmethod
    def decode(cls, header, body, key=None):
        """The packet of a header and its body as they arrived: descrambled with the key, then inflated when flagged.
        Raises zlib.error for a flagged body that does not inflate."""
        length, kind, result, part, sub_code, flag, _, text = _HEADER.unpack(header)
        kind = struct.unpack(">H", kind)[0]
        if key:
            body = scramble(body, key)
        compressed = flag == b"1"
        if compressed:
            body = decompress(body)
        packet = cls(kind, body, result, part, sub_code, text, compressed)
        packet.length = length
        return packet


class Framer:
    """Cuts a byte stream into packets, however it arrives: feed it what was read, take the (header, body) pairs."""

    def __init__(self):
        self._pending = bytearray()

    def feed(self, data):
        self._pending += data
        frames = []
        while len(self._pending) >= HEADER_SIZE:
            length = struct.unpack_from("<H", self._pending)[0]
            if len(self._pending) < HEADER_SIZE + length:
                break
            frames.append((bytes(self._pending[:HEADER_SIZE]), bytes(self._pending[HEADER_SIZE:HEADER_SIZE + length])))
            del self._pending[:HEADER_SIZE + length]
        return frames

    @property
    def pending(self):
        return len(self._pending)


class Connection:
    """One accepted client. `receive` and `send` work on plain packets; the scrambler key in force is `key`, which a
    server changes as its protocol says (None: bodies go unscrambled)."""

    def __init__(self, sock, address, key=None):
        self.sock = sock
        self.address = address
        self.key = key
        # Faults a test can script: send in pieces of this many bytes, compress every body, and put one of FAULTS in
        # place of the next packet sent.
        self.chunk = None
        self.compress = False
        self.fault = None
        # When set, picks the key for a received packet by its type, for protocols in which one type is always
        # scrambled with the base key.
        self.key_for = None
        self._framer = Framer()
        self._frames = []
        self._send_lock = threading.Lock()
        self._closing = threading.Event()
        self.closed = False

    def receive(self):
        """The next packet, or None when the peer has closed the connection."""
        while not self._frames:
            try:
                data = self.sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return None
            self._frames = self._framer.feed(data)
        header, body = self._frames.pop(0)
        kind = struct.unpack_from(">H", header, 2)[0]
        return Packet.decode(header, body, self.key_for(kind) if self.key_for else self.key)

    def send(self, packet, key=None, compress_body=None):
        """Sends with the connection's key unless another is given, and in pieces when `chunk` says so; a fault in
        `fault` takes the place of this packet and is then spent."""
        fault, self.fault = self.fault, None
        if fault == "silent":
            return
        if fault == "noise":
            self.send_raw(NOISE)
            return
        data = packet.encode(self.key if key is None else key,
                             self.compress if compress_body is None else compress_body, damaged=fault == "inflate")
        if fault == "cut":
            body = len(data) - HEADER_SIZE
            self.send_raw(data[:HEADER_SIZE + body // 2] if body > 1 else data[:HEADER_SIZE // 2])
            self.close()
            return
        if fault == "trickle":
            for index in range(len(data)):
                if index and self._closing.wait(TRICKLE_SECONDS):
                    return
                self.send_raw(data[index:index + 1])
                if self.closed:
                    return
            return
        self.send_raw(data)

    def send_raw(self, data):
        with self._send_lock:
            try:
                if self.chunk:
                    for start in range(0, len(data), self.chunk):
                        self.sock.sendall(data[start:start + self.chunk])
                else:
                    self.sock.sendall(data)
            except OSError:
                self.closed = True

    def close(self):
        self.closed = True
        self._closing.set()
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()


class Running:
    """Something with start() and stop() that runs for the length of a with block."""

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()


class Server(Running):
    """A TCP server on 127.0.0.1 that runs `serve(connection)` in a thread of its own for every client. Port 0 takes
    any free port; `port` says which one it got."""

    def __init__(self, serve, port=0, key=None):
        self._serve = serve
        self._key = key
        self._listener = socket.create_server(("127.0.0.1", port))
        self.port = self._listener.getsockname()[1]
        self._threads = []
        self._connections = []
        self._lock = threading.Lock()
        self._stopping = False
        self._acceptor = threading.Thread(target=self._accept, daemon=True)

    def start(self):
        self._acceptor.start()
        return self

    def _accept(self):
        while not self._stopping:
            try:
                sock, address = self._listener.accept()
            except OSError:
                return
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            connection = Connection(sock, address, self._key)
            thread = threading.Thread(target=self._run, args=(connection,), daemon=True)
            with self._lock:
                self._connections.append(connection)
                self._threads.append(thread)
            thread.start()

    def _run(self, connection):
        try:
            self._serve(connection)
        finally:
            connection.close()
            with self._lock:
                self._connections.remove(connection)

    def connections(self):
        with self._lock:
            return list(self._connections)

    def stop_listening(self):
        """Takes no more connections, as a server that went down does; the open ones go on."""
        self._stopping = True
        # Closing alone does not wake a thread that waits in accept.
        try:
            self._listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._listener.close()

    def stop(self):
        self.stop_listening()
        for connection in self.connections():
            connection.close()
        for thread in list(self._threads):
            thread.join(5)
        self._acceptor.join(5)


def fault_option(text):
    """A command line's "WHAT=FAULT", for the --fault options of the servers: (WHAT, FAULT)."""
    what, _, fault = text.partition("=")
    if fault not in FAULTS:
        raise ValueError("a fault is one of %s, not %r" % (", ".join(FAULTS), fault))
    return what, fault


FAULT_HELP = ("answer the request WHAT with FAULT, one of: silent (no answer), cut (half the answer, then the "
              "connection closes), noise (bytes of no protocol), inflate (a body flagged compressed that does not "
              "inflate), trickle (the answer a byte every %d seconds)" % TRICKLE_SECONDS)


def run_until_stdin_closes(server, name):
    """For a server run as a program: prints the port, then serves until its input ends or it is interrupted."""
    with server:
        print("%s listening on 127.0.0.1:%d" % (name, server.port), flush=True)
        try:
            sys.stdin.read()
        except KeyboardInterrupt:
            pass


class Client:
    """The other end, for tests: connects to a practice server and speaks in plain packets."""

    def __init__(self, port, key=None, timeout=10):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.key = key
        self._framer = Framer()
        self._frames = []

    def send(self, packet, key=None):
        self.sock.sendall(packet.encode(self.key if key is None else key, False))

    def receive(self, key=None):
        """The next packet, or None when the server closed the connection."""
        while not self._frames:
            data = self.sock.recv(65536)
            if not data:
                return None
            self._frames = self._framer.feed(data)
        header, body = self._frames.pop(0)
        return Packet.decode(header, body, self.key if key is None else key)

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

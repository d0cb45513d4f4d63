"""The practice news server: the list of current announcements as JSON, and a page for each.

GET of any path ending in "getInfo.do" answers the list {"STATUS": "0", "DATAS": [{"KEYID", "TITLE", "OPTDATE"}]};
GET of "file/txt/INFO/<key>/<key>.HTML" answers the announcement's page, and of "agreement.html" a market-entry
agreement, for a host's agreement address. Run it as a program (it prints its port and
serves until its input ends), or start a NewsServer in a test and set `mode` to script faults: "good", "malformed"
(a body that is not JSON), "refused" (STATUS "1"), "missing" (404), "silent" (no answer until the server stops),
"cut" (half the list, then the connection closes), "noise" (bytes of no protocol in place of an answer), "inflate"
(a list said to be deflated that does not inflate) or "trickle" (the status line and headers at once, then the body a
byte every `trickle_seconds`, 3 by default); "many" answers a list of 5,000 announcements of its own in place of
the items, and the pages can be large: "big-line" (one line of 4 MB less 4 KB of "x"), "big-words" (as much of
"word "), "big-hanzi" (1.4 million Chinese characters, in GBK) for every page and the agreement. `page_mode`, when it is set, holds for every request but the list's in place of
`mode`: the pages (and any other address, such as an agreement's) can be silent or trickle while the list is good.
A program can be scripted through a file instead: --script names a file whose first line is the mode and whose rest
is the announcements as a JSON array, read at every request; --request-log names a file that gets the path of every
request.
"""

import argparse
import http.server
import json
import os
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wire  # noqa: E402

MODES = ["good", "malformed", "refused", "missing", "silent", "cut", "noise", "inflate", "trickle", "many",
         "big-line", "big-words", "big-hanzi"]

# Just below the client's bound of an answer, 4 MB.
BIG = 4 * 1024 * 1024 - 4096
MANY = 5000


def many_items():
    return [{"KEYID": "M%05d" % i, "TITLE": "第%d号公告：关于交割仓库变更的通知" % i, "OPTDATE": "20260105083000"}
            for i in range(MANY)]


def big_page(mode):
    """The page of a large mode: its body and its content type."""
    if mode == "big-hanzi":
        text = "交易商应当仔细阅读本协议。" * (1_400_000 // 13)
        return ("<html><head><meta charset=gbk></head><body><h1>入市协议</h1><p>%s</p></body></html>" % text
                ).encode("gbk"), "text/html; charset=gbk"
    word = "x" if mode == "big-line" else "word "
    head, tail = b"<html><body><h1>Agreement</h1><p>", b"</p></body></html>"
    text = (word * (BIG // len(word))).encode("ascii")[:BIG - len(head) - len(tail)]
    return head + text + tail, "text/html; charset=utf-8"

ITEMS = [
    {"KEYID": "20260105001", "TITLE": "关于元旦后开市安排的公告", "OPTDATE": "20260105083000"},
    {"KEYID": "20260106002", "TITLE": "交割仓库变更通知", "OPTDATE": "20260106120000"},
]

AGREEMENT = ("<html><head><title>入市协议</title></head><body><h1>入市协议</h1>"
             "<p>交易商在登录交易系统之前，应当仔细阅读并完全理解本协议的全部内容。</p></body></html>")


class NewsServer(wire.Running):
    def __init__(self, port=0, items=None, script=None, request_log=None):
        self.items = [dict(item) for item in (ITEMS if items is None else items)]
        self.mode = "good"
        self.page_mode = None
        self.trickle_seconds = 3
        self.script = script
        self.request_log = request_log
        # The paths asked for, in order, and how many large pages went out whole.
        self.requests = []
        self.pages_sent = 0
        self._lock = threading.Lock()
        self._released = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server._answer(self)

            def log_message(self, *_):
                pass

        self._http = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self._http.daemon_threads = True
        self.port = self._http.server_address[1]
        self._thread = threading.Thread(target=self._http.serve_forever, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._released.set()
        self._http.shutdown()
        self._http.server_close()

    def request_count(self):
        with self._lock:
            return len(self.requests)

    def _answer(self, handler):
        path = urllib.parse.urlsplit(handler.path).path
        listing = path.endswith("getInfo.do")
        with self._lock:
            self.requests.append(handler.path)
            mode = self.mode if listing or not self.page_mode else self.page_mode
            items = list(self.items)
            if self.request_log:
                with open(self.request_log, "a", encoding="utf-8") as log:
                    log.write(handler.path + "\n")
        if self.script and os.path.exists(self.script):
            with open(self.script, encoding="utf-8") as file:
                mode, _, rest = file.read().partition("\n")
            mode = mode.strip() or "good"
            items = json.loads(rest) if rest.strip() else []
        if mode == "silent":
            self._released.wait()
            return
        if mode == "noise":
            handler.wfile.write(wire.NOISE[:4096])
            handler.close_connection = True
            return
        if mode == "trickle":
            handler.body_output = _Trickle(handler.wfile, self.trickle_seconds, self._released)
        if mode == "many":
            items = many_items()
        if mode == "missing":
            self._send(handler, 404, b"not found", "text/plain")
        elif mode.startswith("big-") and not listing:
            self._send(handler, 200, *big_page(mode))
            with self._lock:
                self.pages_sent += 1
        elif listing:
            if mode == "malformed":
                body = b'{"STATUS":"0","DATAS":[{"KEYID":'
            else:
                body = json.dumps({"STATUS": "1" if mode == "refused" else "0", "DATAS": items},
                                  ensure_ascii=False).encode("utf-8")
            if mode == "cut":
                # The length of the whole list, and half of it.
                handler.send_response(200)
                handler.send_header("Content-Length", str(len(body)))
                handler.end_headers()
                handler.wfile.write(body[:len(body) // 2])
                handler.close_connection = True
            elif mode == "inflate":
                self._send(handler, 200, wire.NOT_ZLIB, "application/json; charset=utf-8",
                           {"Content-Encoding": "deflate"})
            else:
                self._send(handler, 200, body, "application/json; charset=utf-8")
        elif path.startswith("/file/txt/INFO/") and path.endswith(".HTML"):
            key = urllib.parse.unquote(path.split("/")[4])
            titles = [item["TITLE"] for item in items if item["KEYID"] == key]
            if not titles:
                self._send(handler, 404, b"not found", "text/plain")
            else:
                page = "<html><body><h1>%s</h1></body></html>" % titles[0]
                self._send(handler, 200, page.encode("utf-8"), "text/html; charset=utf-8")
        elif path.endswith("/agreement.html"):
            self._send(handler, 200, AGREEMENT.encode("utf-8"), "text/html; charset=utf-8")
        else:
            self._send(handler, 404, b"not found", "text/plain")

    @staticmethod
    def _send(handler, status, body, kind, headers=None):
        handler.send_response(status)
        handler.send_header("Content-Type", kind)
        for name, value in (headers or {}).items():
            handler.send_header(name, value)
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        getattr(handler, "body_output", handler.wfile).write(body)


class _Trickle:
    """Writes what it is given a byte at a time, a pause before each, until the server stops or the client goes;
    then it writes nothing more."""

    def __init__(self, output, pause, released):
        self._output = output
        self._pause = pause
        self._released = released
        self._ended = False

    def write(self, data):
        for i in range(len(data)):
            if self._ended or self._released.wait(self._pause):
                self._ended = True
                break
            try:
                self._output.write(data[i:i + 1])
                self._output.flush()
            except OSError:
                self._ended = True
        return len(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="0 takes any free port")
    parser.add_argument("--mode", default="good", choices=MODES,
                        help="the answer to every request: good, or a fault: malformed (a list that is not JSON), "
                        "refused (STATUS 1), missing (404), silent (no answer), cut (half the list, then the "
                        "connection closes), noise (bytes of no protocol), inflate (a list said to be deflated that "
                        "does not inflate), trickle (the body a byte at a time), many (a list of 5,000), "
                        "big-line, big-words, big-hanzi (pages of 4 MB less 4 KB of one line, of words, and 1.4 "
                        "million Chinese characters)")
    parser.add_argument("--page-mode", choices=MODES,
                        help="the answer to every request but the list's, when it is to differ from --mode")
    parser.add_argument("--trickle-seconds", type=float, default=3, help="the pause before each byte of a trickle")
    parser.add_argument("--script", help="read the mode and the announcements from this file at every request")
    parser.add_argument("--request-log", help="append the path of every request to this file")
    parser.add_argument("--until-killed", action="store_true", help="serve until the process is ended")
    args = parser.parse_args()
    server = NewsServer(args.port, script=args.script, request_log=args.request_log)
    server.mode = args.mode
    server.page_mode = args.page_mode
    server.trickle_seconds = args.trickle_seconds
    if args.until_killed:
        server.start()
        threading.Event().wait()
    with server:
        print("news server listening on 127.0.0.1:%d" % server.port, flush=True)
        try:
            sys.stdin.read()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

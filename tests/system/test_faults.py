"""The login sequence of the real module in QuorvelHost.exe when a server fails. One row of CASES for each server that
the sequence speaks to, at each step at which it does so, and each fault: nobody listens ("down"), the server takes
the connection and never answers ("silent"), closes it in the middle of its answer ("cut"), answers with bytes of no
protocol ("noise"), or with a body that does not inflate ("inflate"). The steps: the trade login ("trade"), the
market login after it ("market") and in the offline mode ("offline"), the check of the ware files' list ("list"),
the download of the changed ware files ("download"), the ware-file update in the offline mode, where it is not
needed ("offline_ware"), and the news poll that starts once the sequence is complete
("news").

Each case shows that the trader is told the cause (the host's trace has each text that the host was asked to show,
and the box on the screen is photographed), that the host neither ends nor hangs, that every data file is whole,
the old one or the new one, and that the next attempt succeeds once the fault is gone: in the same run where the
trader can try again without the check code (the offline login, the news), otherwise in a new start.

A second table, CLOSES, has the trader close the host while the sequence waits on a server: at each step at which it
speaks to one ("connect" is the trade connect itself, to a server that never takes the connection), with the server
silent and with it trickling (a byte every few seconds), Alt+F4 on the host's main window or on its wait window ends
the host within a few seconds, long before the channels' time-out; no error box comes, and every data file is whole.
Its rows are named "close-step-fault-window".

The cases run side by side, in groups, each group on a desktop of its own (scripts/desktop), with servers on ports of
their own and a host directory of its own. QUORVEL_FAULT_GROUPS sets the number of groups (8), and QUORVEL_FAULT_ONLY
runs only the cases that it names, as "step-fault" (or "close-step-fault-window") separated by commas. The table of what the trader saw is printed
at the end, and the screenshots are kept in build/windows/screenshots/faults.
"""

import contextlib
import json
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", ROOT / "build" / "windows"))
DIST = BUILD / "dist"
SHOTS = BUILD / "screenshots" / "faults"
sys.path.insert(0, str(ROOT / "demo"))
import file_server  # noqa: E402
import market_server  # noqa: E402
import news_server  # noqa: E402
import trade_server  # noqa: E402
from host_session import HostSession, make_host_directory  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from practice import ACCOUNT  # noqa: E402
from test_login import LOGIN_DONE, LOGIN_WINDOW, MODE2_BUTTON, OFFLINE_BUTTON  # noqa: E402

NEWS_WINDOW = "公告"
# The host's boxes bear the title of its main window.
BOX = "Quorvel 主程序.*"
# Short, so that the silent servers are given up quickly.
TIME_OUT_MS = 2000
GROUPS = int(os.environ.get("QUORVEL_FAULT_GROUPS", "8"))
NEWS_ITEM = {"KEYID": "F001", "TITLE": "关于调整交易时间的公告", "OPTDATE": "20260105083000"}

# What the trader must read: the whole text shown, markup removed; "…" stands for the system's own words. The news
# poll tells nobody: it runs in the background every interval, and the next one tries again.
TIMED_OUT = {"trade": "连接[交易服务器]超时", "market": "登录行情服务器失败!原因:登录应答超时",
             "offline": "连接[行情服务器]超时", "list": "下载文件列表失败!原因:等待类型 513 的应答超时",
             "download": "更新商品信息失败!原因:下载超时!"}
# The host ends a connection whose bytes are no packets.
NO_PACKET = "服务器发来的数据不是有效的包"
CASES = [
    ("trade", "down", "连接[交易服务器]失败!原因:…(10061)"),
    ("trade", "silent", TIMED_OUT["trade"]),
    ("trade", "cut", "连接被服务器关闭"),
    ("trade", "noise", NO_PACKET),
    ("trade", "inflate", "处理收到的包出错: 数据解压失败:数据已损坏"),
    ("market", "down", "登录行情服务器失败!原因:…(10061)"),
    ("market", "silent", TIMED_OUT["market"]),
    ("market", "cut", "登录行情服务器失败!原因:连接被服务器关闭"),
    ("market", "noise", "登录行情服务器失败!原因:" + NO_PACKET),
    ("market", "inflate", "登录行情服务器失败!原因:处理收到的包出错: 数据解压失败:数据已损坏"),
    ("offline", "down", "连接[行情服务器]失败!原因:…(10061)"),
    ("offline", "silent", TIMED_OUT["offline"]),
    ("offline", "cut", "连接被服务器关闭"),
    ("offline", "noise", NO_PACKET),
    ("offline", "inflate", "处理收到的包出错: 数据解压失败:数据已损坏"),
    ("list", "down", "登录FTP服务器失败!原因:…(10061)"),
    ("list", "silent", TIMED_OUT["list"]),
    ("list", "cut", "下载文件列表失败!原因:连接被服务器关闭"),
    ("list", "noise", "下载文件列表失败!原因:" + NO_PACKET),
    ("list", "inflate", "下载文件列表失败!原因:数据解压失败:数据已损坏"),
    ("download", "down", "连接FTP服务器失败!原因:…(10061)"),
    ("download", "silent", TIMED_OUT["download"]),
    ("download", "cut", "更新商品信息失败!原因:连接被断开!"),
    ("download", "noise", "更新商品信息失败!原因:连接被断开!"),
    ("download", "inflate", "更新商品信息失败!原因:下载文件[JJWare.Dat]失败:数据解压失败:数据已损坏"
                            "下载文件[Config.Dat]失败:数据解压失败:数据已损坏"),
    # Offline, the update is not needed: its failure is a notice, and the sequence goes on to its end.
    ("offline_ware", "down", "登录FTP服务器失败!原因:…(10061)"),
    ("news", "down", None),
    ("news", "silent", None),
    ("news", "cut", None),
    ("news", "noise", None),
    ("news", "inflate", None),
]


# The trader closes the host at each step at which the sequence waits on a server, on each window that takes the key.
# The channels' time-out is long, so that only the close can end the wait in time.
CLOSE_TIME_OUT_MS = 120000
# A few seconds, counted from the key.
CLOSE_PATIENCE = 8
# The host's wait window, shown while the sequence waits on a server.
WAIT_WINDOW = "请稍候"
CLOSE_STEPS = [("connect", "silent")] + [(step, fault) for step in ("trade", "market", "offline", "list", "download")
                                         for fault in ("silent", "trickle")]
CLOSES = [(step, fault, target) for step, fault in CLOSE_STEPS for target in ("main", "wait")]


def plain(markup):
    return re.sub(r"<[^>]*>", "", markup)


class DeadPort:
    """A port of 127.0.0.1 that is taken and where nobody listens: a connection is refused at once."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.socket.bind(("127.0.0.1", 0))
        self.port = self.socket.getsockname()[1]

    def release(self):
        """Gives the port back, for a server to listen on it."""
        self.socket.close()
        return self.port


def old_files(news_root):
    """The ware files as the client kept them from an earlier day, with their list."""
    block = market_server.data_block("TB_JJ_WARE", market_server.WARE_COLUMNS, market_server.WARES[:5])
    files = {"JJWare.Dat": len(block).to_bytes(4, "little") + block,
             "Config.Dat": file_server.config_block(news_root + "old/")}
    listing = "".join("%s=%s\r\n" % (name, file_server.digest(data)) for name, data in files.items())
    files["FileList.ini"] = ("[FileList]\r\n" + listing).encode("gbk")
    return files


class FullPort:
    """A port of 127.0.0.1 where a server listens and takes nobody: its queue of connections is full, so a connection
    neither succeeds nor fails until the client gives up."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(0)
        self.port = self.socket.getsockname()[1]
        self.fillers = []
        # The queue takes one more than its length; then the kernel drops what comes.
        while True:
            filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            filler.settimeout(0.5)
            self.fillers.append(filler)
            try:
                filler.connect(("127.0.0.1", self.port))
            except (socket.timeout, BlockingIOError):
                return

    def close(self):
        for filler in self.fillers:
            filler.close()
        self.socket.close()


class Case:
    """One row of the table: its servers, its host directory, and its road."""

    def __init__(self, test, stack, folder, step, fault, time_out_ms=TIME_OUT_MS):
        self.test, self.stack, self.step, self.fault = test, stack, step, fault
        self.name = "%s-%s" % (step, fault)
        self.dead = {}
        news_port = self.hold("News").port if (step, fault) == ("news", "down") else None
        self.news = None if news_port else self.serve(news_server.NewsServer(items=[NEWS_ITEM]))
        news_root = "http://127.0.0.1:%d/" % (news_port or self.news.port)
        self.news_port = news_port or self.news.port
        self.trade = self.serve(trade_server.TradeServer())
        self.market = market_server.MarketServer()
        self.market.interval = None
        self.serve(self.market)
        self.files = self.serve(file_server.FileServer(news_root=news_root))
        self.old = old_files(news_root)
        self.new = dict(file_server.default_files(news_root), **{"FileList.ini": self.files.file_list()})

        ports = self.ports()
        if fault == "down" and step in ("trade", "market", "offline", "list", "offline_ware"):
            section = {"trade": "Trade", "list": "WareParam", "offline_ware": "WareParam"}.get(step, "Market")
            ports[section] = self.hold(section).port
        if step == "connect":
            full = FullPort()
            self.stack.callback(full.close)
            ports["Trade"] = full.port
        self.arm(fault)
        overrides = {(section, "TimeOut"): time_out_ms for section in ("Trade", "Market", "WareParam", "Report")}
        # The last login's box would stand in the way of the next one.
        overrides["Host", "ShowLastLogin"] = 0
        self.directory = make_host_directory(folder / "host", ROOT / "demo" / "host", DIST, ports, overrides)
        # No agreement to accept, and a news pop-up at once.
        (self.directory / "Config.ini").write_text(
            "[System]\r\nDisyAgreementFlag=0\r\n[NEWS]\r\nDelayTimer=50\r\nInterval=1\r\n", encoding="gbk")
        self.data = self.directory / "Data"
        self.data.mkdir(exist_ok=True)
        for name, content in self.old.items():
            (self.data / name).write_bytes(content)

    def ports(self):
        """The servers' ports by section of Host.ini."""
        return {"Trade": self.trade.port, "Market": self.market.port, "WareParam": self.files.port,
                "Report": self.files.port}

    def serve(self, server):
        server.start()
        self.stack.callback(server.stop)
        return server

    def hold(self, section):
        self.dead[section] = DeadPort()
        self.stack.callback(self.dead[section].socket.close)
        return self.dead[section]

    def arm(self, fault):
        """Puts the fault in place at the case's step, or takes it away with None."""
        step = self.step
        # Down, the host is pointed at a dead port; only the file server goes down by itself, after the list.
        if fault == "down" and step != "download" or step == "connect":
            return
        if step == "trade":
            self.trade.faults = {trade_server.LOGIN: fault} if fault else {}
        elif step in ("market", "offline"):
            self.market.faults = {market_server.LOGIN: fault} if fault else {}
        elif step in ("list", "download"):
            self.files.faults = {"3" if step == "list" else "w": fault} if fault else {}
        elif step == "news":
            with self.news._lock:
                self.news.mode = fault or "good"

    def start(self, *arguments, trace="trace.txt"):
        session = HostSession(self.directory, *arguments, trace=trace)
        self.stack.callback(session.stop)
        return session

    def shot(self, session):
        SHOTS.mkdir(parents=True, exist_ok=True)
        session.screenshot(SHOTS / (self.name + ".png"))

    # What every case checks.

    def alive(self, session):
        self.test.assertIsNone(session.process.poll(), "the host ended")

    def files_whole(self, *, updated=False):
        """Every data file is the old one or the new one (only the new one once the update ran), and no draft is
        left behind. Gives the names of the files that are still the old ones."""
        kept = set()
        for name in self.old:
            content = (self.data / name).read_bytes()
            versions = [self.new[name]] if updated else [self.old[name], self.new[name]]
            self.test.assertIn(content, versions, "%s is neither the old file nor the new one" % name)
            if content == self.old[name]:
                kept.add(name)
        left = {path.name for path in self.data.iterdir()} - set(self.old) - {"Update.log", "News.dat"}
        self.test.assertEqual(left, set(), "files left in the data directory")
        for name, line in (("Config.ini", "DisyAgreementFlag=0"), ("QuorvelSystem.ini", "[Login]")):
            path = self.directory / name
            if path.exists():
                self.test.assertIn(line, path.read_text(encoding="gbk").splitlines(), name + " is damaged")
        return kept

    def message(self, session, expected, kind="error"):
        """The error (or notice) that the host was asked to show, once it has come; it names the cause."""
        line = plain(session.wait_for_line(kind + " ")[len(kind) + 1:])
        pattern = ".*".join(map(re.escape, expected.split("…")))
        self.test.assertRegex(line, "^%s$" % pattern, "the trace says:\n" + "\n".join(session.lines()))
        return line

    @staticmethod
    def dismiss(session):
        """Closes the host's box with Enter, as the trader does."""
        box = session.window(BOX, count=2)
        session.focus(box)
        session.key("Return")

    # The road of each kind of step.

    def run(self, expected):
        if self.step == "news":
            return self.run_news()
        if self.step == "offline":
            return self.run_offline(expected)
        if self.step == "offline_ware":
            return self.run_offline_ware(expected)
        return self.run_normal(expected)

    def run_normal(self, expected):
        session = self.start(*ACCOUNT)
        seen = self.message(session, expected)
        self.shot(session)
        self.alive(session)
        # The box goes with Enter, and the sequence starts again with the login window.
        self.dismiss(session)
        session.window(LOGIN_WINDOW)
        self.alive(session)
        kept = self.files_whole()
        if self.name == "download-cut":
            # The first file came whole and replaced the old one; the one cut off left the old one as it was.
            self.test.assertEqual(kept, {"Config.Dat"})
        session.stop()

        # The fault is gone: where a server was down, the host is pointed at it.
        self.arm(None)
        if self.fault == "down":
            self.repoint()
        session = self.start(*ACCOUNT, trace="retry.txt")
        session.wait_for_line(LOGIN_DONE)
        self.files_whole(updated=True)
        self.test.assertFalse(session.has_line("error "))
        session.stop()
        return seen, "a new start logs in"

    def repoint(self):
        """Host.ini with the ports of the running servers, and a new file server where the old one stopped."""
        if self.step == "download":
            self.files = self.serve(file_server.FileServer(news_root="http://127.0.0.1:%d/" % self.news_port))
        ports = self.ports()
        lines, section = [], None
        for line in (self.directory / "Host.ini").read_text(encoding="utf-8-sig").splitlines():
            if line.startswith("["):
                section = line.strip("[]")
            elif line.startswith("Port=") and section in ports:
                line = "Port=%d" % ports[section]
            lines.append(line)
        (self.directory / "Host.ini").write_text("\r\n".join(lines) + "\r\n", encoding="utf-8-sig")

    def run_offline(self, expected):
        session = self.start()
        self.log_in_offline(session)
        seen = self.message(session, expected)
        self.shot(session)
        self.alive(session)
        self.files_whole()
        self.arm(None)
        if self.dead:
            self.market = market_server.MarketServer(port=self.dead["Market"].release())
            self.market.interval = None
            self.serve(self.market)
        # The box goes with Enter, and a fresh login window comes for the next try.
        self.dismiss(session)
        self.log_in_offline(session)
        session.wait_for_line(LOGIN_DONE)
        self.alive(session)
        self.files_whole(updated=True)
        session.stop()
        return seen, "the offline login again in the same run"

    def log_in_offline(self, session):
        window = session.window(LOGIN_WINDOW)
        session.click(window, *MODE2_BUTTON)
        session.click(window, *OFFLINE_BUTTON)

    def run_offline_ware(self, expected):
        session = self.start()
        self.log_in_offline(session)
        seen = self.message(session, expected, "notice")
        session.wait_for_line(LOGIN_DONE)
        session.window(BOX, count=2)
        self.shot(session)
        self.alive(session)
        self.files_whole()
        self.test.assertFalse(session.has_line("error "))
        session.stop()

        self.repoint()
        session = self.start(trace="retry.txt")
        self.log_in_offline(session)
        session.wait_for_line(LOGIN_DONE)
        self.test.assertFalse(session.has_line("notice "))
        self.files_whole(updated=True)
        session.stop()
        return seen + " (a notice; the login completes)", "a new start updates the files"

    def run_news(self):
        session = self.start(*ACCOUNT)
        session.wait_for_line(LOGIN_DONE)
        if self.news is None:
            # Down until every object has handled the end of the sequence, the news starting its poll at once: the
            # host asks for the auction data only after that.
            session.wait_for_line("code E518")
            self.alive(session)
            self.news = self.serve(news_server.NewsServer(port=self.dead["News"].release(), items=[NEWS_ITEM]))
        else:
            session.wait_for(lambda: self.news.request_count() >= 1, "the first poll")
            self.alive(session)
            self.arm(None)
        session.wait_for(lambda: session.windows(NEWS_WINDOW), "the news window")
        self.shot(session)
        self.alive(session)
        self.test.assertGreaterEqual(self.news.request_count(), 1 if self.fault == "down" else 2)
        self.test.assertFalse(session.has_line("error "))
        self.files_whole(updated=True)
        session.stop()
        return "nothing (the next poll tries again)", "the next poll in the same run"


class CloseCase(Case):
    """One row of CLOSES: the sequence waits on a server at the step, and the trader closes the host."""

    def __init__(self, test, stack, folder, step, fault, target):
        super().__init__(test, stack, folder, step, fault, time_out_ms=CLOSE_TIME_OUT_MS)
        self.target = target
        self.name = "close-%s-%s-%s" % (step, fault, target)

    def waiting(self):
        """Whether the sequence has reached the step and waits there on the server."""
        if self.step == "connect":
            return any(line.startswith("wait ") and "交易服务器" in line for line in self.session.lines())
        if self.step == "trade":
            return any(kind == trade_server.LOGIN for kind, _, _ in self.trade.requests)
        if self.step in ("market", "offline"):
            return any(kind == market_server.LOGIN for kind, _ in self.market.requests)
        return any(request[0] == ("3" if self.step == "list" else "w") for request in self.files.requests)

    def run(self):
        self.session = session = self.start() if self.step == "offline" else self.start(*ACCOUNT)
        if self.step == "offline":
            self.log_in_offline(session)
        session.wait_for(self.waiting, "the sequence to wait on the server at " + self.step)
        window = session.window(WAIT_WINDOW if self.target == "wait" else BOX)
        session.focus(window)
        self.shot(session)
        subprocess.run(["xdotool", "key", "--window", window, "alt+F4"], check=True)
        try:
            code, _ = session.finish(patience=CLOSE_PATIENCE)
        except AssertionError:
            self.shot(session)
            raise
        self.test.assertEqual(code, 0)
        self.test.assertFalse(session.has_line("error "), "\n".join(session.lines()))
        self.files_whole()
        return "Alt+F4 on the %s window: the host ended, no box" % self.target, "the data files whole"


def chosen_cases():
    """The rows of both tables, or those that QUORVEL_FAULT_ONLY names, separated by commas, as "step-fault" and
    "close-step-fault-window"."""
    rows = [("%s-%s" % case[:2], case) for case in CASES] + [("close-%s-%s-%s" % case, case) for case in CLOSES]
    only = [name for name in os.environ.get("QUORVEL_FAULT_ONLY", "").split(",") if name]
    unknown = set(only) - {name for name, _ in rows}
    if unknown:
        raise ValueError("QUORVEL_FAULT_ONLY names no case %s" % ", ".join(sorted(unknown)))
    return [(name, case) for name, case in rows if not only or name in only]


def run_group(test, cases, report):
    for name, case in cases:
        with test.subTest(name), contextlib.ExitStack() as stack:
            folder = pathlib.Path(tempfile.mkdtemp(prefix="fault."))
            stack.callback(shutil.rmtree, folder, True)
            if name.startswith("close-"):
                seen, retry = CloseCase(test, stack, folder, *case).run()
            else:
                step, fault, expected = case
                seen, retry = Case(test, stack, folder, step, fault).run(expected)
            with open(report, "a", encoding="utf-8") as file:
                file.write(json.dumps({"case": name, "seen": seen, "retry": retry}, ensure_ascii=False) + "\n")


class Faults(unittest.TestCase):
    def test_every_fault_of_every_server_at_every_step(self):
        group = os.environ.get("QUORVEL_FAULT_GROUP")
        if group:
            index, count = map(int, group.split("/"))
            run_group(self, chosen_cases()[index::count], os.environ["QUORVEL_FAULT_REPORT"])
            return
        folder = pathlib.Path(tempfile.mkdtemp(prefix="faults."))
        self.addCleanup(shutil.rmtree, folder, True)
        report = folder / "report.jsonl"
        count = min(GROUPS, len(chosen_cases()))
        groups = []
        for index in range(count):
            environment = dict(os.environ, QUORVEL_FAULT_GROUP="%d/%d" % (index, count),
                               QUORVEL_FAULT_REPORT=str(report))
            groups.append(subprocess.Popen(
                [str(ROOT / "scripts" / "desktop"), "--limit", "220", sys.executable, __file__],
                env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                text=True))
        outputs = [(process.communicate()[0], process.returncode) for process in groups]
        if report.exists():
            rows = [json.loads(line) for line in report.read_text(encoding="utf-8").splitlines()]
            order = {name: n for n, (name, _) in enumerate(chosen_cases())}
            for row in sorted(rows, key=lambda row: order[row["case"]]):
                print("%-32s %s | %s" % (row["case"], row["seen"], row["retry"]))
        for index, (output, code) in enumerate(outputs):
            with self.subTest(group=index):
                self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()

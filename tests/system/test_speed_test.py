"""The speed test of the real module in QuorvelHost.exe, opened from the login window as a trader does: a live, a
refusing and a silent server tested directly, through a SOCKS 5 proxy with a password and through an HTTP proxy, all
on 127.0.0.1; closing the window while checks still run; the proxy page kept across a restart of the host, with
the password never in "Proxy.ini" in the clear; a "Proxy.ini" that cannot be written, told in words while the host
lives on and the file stays whole; and bad ports pasted into the port box, which keeps its port.

The grid only draws, so its rows are read off the display: each state has its colour, and a time of "---" is far
narrower than one of ">5000 ms"."""

import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from display import still_screenshot  # noqa: E402
from screen import Picture, text_colour  # noqa: E402
from test_host import windows_path  # noqa: E402
from test_login import BUILD, DIST, ROOT  # noqa: E402
from practice import LOGIN_WINDOW, SPEED_BUTTON as TEST_BUTTON  # noqa: E402
from host_session import HostSession, make_host_directory  # noqa: E402

SHOTS = pathlib.Path(os.environ.get("QUORVEL_BUILD", ROOT / "build" / "windows")) / "screenshots" / "speed_test"
SPEED_WINDOW = " *测速"
# The speed-test window's controls, in window coordinates.
TABS = [(40, 86 + round(28.2 * page)) for page in range(6)]
PROXY_PAGE = 5
CHK_PROXY = (117, 86)
PORT_EDIT = (430, 136)
RADIO = {"SOCK5": (305, 172), "HTTP": (400, 172)}
CHK_ID = (112, 203)
USER_EDIT = (248, 235)
PASSWORD_EDIT = (430, 235)
# Grid columns, in window coordinates: the response time and the state.
TIME_COLUMN = (377, 430)
STATE_COLUMN = (436, 514)
HEADER_COLOUR = (0x40, 0x80, 0x80)
ROW_HEIGHT = 22  # 21 and the line under it
PATIENCE = 60
USER, SECRET = "trader", "s3cret"
HOLDER = BUILD / "bin" / "file_holder.exe"
# The host's boxes bear the title of its main window.
BOX = "Quorvel 主程序.*"
STORED_PROXY = ("[SocksParam]\r\nUseSocks=0\r\nSocksType=2\r\nSocksHost=127.0.0.1\r\nSocksPort=1080\r\n"
                "SocksAuth=0\r\n").encode("ascii")


def free_port():
    with socket.create_server(("127.0.0.1", 0)) as probe:
        return probe.getsockname()[1]


def wait_for_port(port, process):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise AssertionError("the proxy ended at once")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise AssertionError("the proxy never listened on %d" % port)


class Listener:
    """A server that accepts every connection and keeps it until it is closed from the other end. It notes when
    each connection came and when it ended."""

    def __init__(self):
        self.socket = socket.create_server(("127.0.0.1", 0))
        self.port = self.socket.getsockname()[1]
        self.accepted = []
        self.ended = []
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            with self.lock:
                self.accepted.append(time.monotonic())
            threading.Thread(target=self._hold, args=(connection,), daemon=True).start()

    def _hold(self, connection):
        with connection:
            try:
                while connection.recv(256):
                    pass
            except OSError:
                pass
        with self.lock:
            self.ended.append(time.monotonic())

    def close(self):
        self.socket.close()


class SilentServer:
    """A server whose queue of connections is full: a further connect gets no answer at all."""

    def __init__(self, test):
        self.socket = socket.create_server(("127.0.0.1", 0), backlog=0)
        test.addCleanup(self.socket.close)
        self.port = self.socket.getsockname()[1]
        for _ in range(2):
            filler = socket.socket()
            test.addCleanup(filler.close)
            filler.setblocking(False)
            filler.connect_ex(("127.0.0.1", self.port))


class SpeedTest(unittest.TestCase):
    def setUp(self):
        SHOTS.mkdir(parents=True, exist_ok=True)
        self.live = Listener()
        self.addCleanup(self.live.close)
        self.refusing = free_port()
        self.silent = SilentServer(self)
        folder = pathlib.Path(tempfile.mkdtemp(prefix="speed."))
        self.addCleanup(shutil.rmtree, folder, True)
        self.directory = make_host_directory(folder / "host", ROOT / "demo" / "host", DIST, {"Market": self.live.port})
        # The market page: the live server by its host and port, then a refusing and a silent one, and the live one
        # again by a URL with a path.
        self.add_servers("Market", ["拒绝连接,127.0.0.1,%d" % self.refusing, "无应答,127.0.0.1,%d" % self.silent.port,
                                    "网址,,0,tcp://127.0.0.1:%d/quote" % self.live.port])

    def edit_section(self, section, change):
        """Replaces the lines of a section of "Host.ini" with what change() makes of them."""
        path = self.directory / "Host.ini"
        lines = path.read_text(encoding="utf-8-sig").splitlines()
        start = lines.index("[%s]" % section) + 1
        end = next((i for i in range(start, len(lines)) if lines[i].startswith("[")), len(lines))
        lines[start:end] = change(lines[start:end])
        path.write_text("\r\n".join(lines) + "\r\n", encoding="utf-8-sig")

    def add_servers(self, section, entries):
        self.edit_section(section, lambda lines: ["Server%d=%s" % (n, entry) for n, entry in enumerate(entries, 1)] +
                          lines)

    def start_proxy(self, command, port):
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

        def stop():
            process.terminate()
            process.wait(PATIENCE)
        self.addCleanup(stop)
        wait_for_port(port, process)

    def socks_proxy(self):
        port = free_port()
        self.start_proxy(["microsocks", "-i", "127.0.0.1", "-p", str(port), "-u", USER, "-P", SECRET], port)
        return port

    def http_proxy(self):
        port = free_port()
        config = self.directory.parent / "tinyproxy.conf"
        config.write_text("Port %d\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 100\n"
                          "LogLevel Critical\n" % port)
        self.start_proxy(["tinyproxy", "-d", "-c", str(config)], port)
        return port

    # The host and its windows.
    def open_speed_test(self):
        session = HostSession(self.directory)
        self.addCleanup(session.stop)
        login = session.window(LOGIN_WINDOW)
        session.click(login, *TEST_BUTTON)
        return session, session.focused(SPEED_WINDOW)

    def shot(self, session, name):
        session.screenshot(SHOTS / (name + ".png"))

    @staticmethod
    def retype(session, window, point, text):
        session.click(window, *point)
        session.key("End", "shift+Home", "BackSpace")
        if text:
            session.type(text)

    def rows(self, window, count):
        """(state colour, width of the time text) of the first `count` server rows; None before the grid is drawn."""
        picture = Picture(window)
        header = picture.first_row(STATE_COLUMN[0] + 30, HEADER_COLOUR, start=60)
        if header is None:
            return None
        result = []
        for row in range(1, count + 1):
            top = header + row * ROW_HEIGHT
            state = text_colour(picture, (STATE_COLUMN[0], top, STATE_COLUMN[1], top + ROW_HEIGHT - 1))
            width = picture.ink_width((TIME_COLUMN[0], top, TIME_COLUMN[1], top + ROW_HEIGHT - 1))
            result.append((state, width))
        return result

    def wait_for_states(self, session, window, states):
        def seen():
            found = self.rows(window, len(states))
            return found if found and [state for state, _ in found] == states else None
        return session.wait_for(seen, "the states %s" % states)

    def test_live_refusing_and_silent_servers_directly(self):
        session, window = self.open_speed_test()
        self.shot(session, "servers")
        session.key("alt+x")
        # The silent server is still being checked while the others have their results.
        during = self.wait_for_states(session, window, ["teal", "red", "navy", "teal"])
        self.shot(session, "during")
        live_width, checking_width = during[0][1], during[2][1]
        self.assertGreater(checking_width, 0)
        after = self.wait_for_states(session, window, ["teal", "red", "red", "teal"])
        self.shot(session, "after")
        # "---" while it ran, ">5000 ms" once it gave up: far wider than both, and than "N ms" of the live server.
        self.assertGreater(after[2][1], 2 * checking_width)
        self.assertGreater(after[2][1], live_width)
        # The system completes a connection before the listener's thread has taken it.
        session.wait_for(lambda: len(self.live.accepted) == 2, "two checks at the live server")

    def test_every_page_and_a_page_of_more_servers_than_the_grid_shows(self):
        # The trade page: nine servers that refuse, then three that answer.
        self.add_servers("Trade", ["拒绝%d,127.0.0.1,%d" % (n, self.refusing) for n in range(2, 10)] +
                                  ["应答%d,127.0.0.1,%d" % (n, self.live.port) for n in range(10, 13)])
        self.edit_section("Trade", lambda lines: ["Port=%d" % self.refusing if line.startswith("Port=") else line
                                                  for line in lines])
        session, window = self.open_speed_test()
        for page in range(6):
            session.click(window, *TABS[page])
            # The page paints a moment after the click.
            still_screenshot(SHOTS / ("page-%d.png" % page))

        session.click(window, *TABS[1])
        session.key("alt+x")
        # Six rows are on view: the first six servers, which refuse.
        self.wait_for_states(session, window, ["red"] * 6)
        self.shot(session, "long-list")
        # The keys take the current row down to the last server, and the rows follow it.
        first_row = (STATE_COLUMN[0] - 200, self.row_middle(window, 1))
        session.click(window, *first_row)
        session.key(*["Down"] * 11)
        self.wait_for_states(session, window, ["red"] * 3 + ["teal"] * 3)
        self.shot(session, "long-list-end")
        # The wheel brings the first ones back.
        left, top, _, _ = session.geometry(window)
        subprocess.run(["xdotool", "mousemove", str(left + first_row[0]), str(top + first_row[1]), "click",
                        "--repeat", "6", "4"], check=True, timeout=PATIENCE)
        self.wait_for_states(session, window, ["red"] * 6)

    def row_middle(self, window, row):
        header = Picture(window).first_row(STATE_COLUMN[0] + 30, HEADER_COLOUR, start=60)
        return header + row * ROW_HEIGHT + ROW_HEIGHT // 2

    def test_closing_the_window_in_mid_test_cuts_the_checks_short(self):
        # A proxy that takes every connection and never answers: the checks wait on it until they are cut.
        stalling = Listener()
        self.addCleanup(stalling.close)
        (self.directory / "Proxy.ini").write_text(
            "[SocksParam]\r\nUseSocks=1\r\nSocksType=2\r\nSocksHost=127.0.0.1\r\nSocksPort=%d\r\nSocksAuth=0\r\n"
            % stalling.port, encoding="ascii")
        session, window = self.open_speed_test()
        session.key("alt+x")
        session.wait_for(lambda: len(stalling.accepted) == 4, "four checks at the proxy")
        self.wait_for_states(session, window, ["navy"] * 4)
        session.key("Escape")
        session.window_gone(SPEED_WINDOW)
        session.wait_for(lambda: len(stalling.ended) == 4, "the proxy's connections to close")
        # Each check would have given up by itself no sooner than 5 s after it began: ending before that, they were cut.
        self.assertLess(max(stalling.ended) - min(stalling.accepted), 5)
        session.window(LOGIN_WINDOW)

    def test_the_proxy_page_through_socks_and_http_and_across_a_restart(self):
        socks = self.socks_proxy()
        http = self.http_proxy()
        session, window = self.open_speed_test()
        session.click(window, *TABS[PROXY_PAGE])
        session.click(window, *CHK_PROXY)
        session.click(window, *RADIO["SOCK5"])
        self.retype(session, window, PORT_EDIT, str(socks))
        session.click(window, *CHK_ID)
        self.retype(session, window, USER_EDIT, USER)
        self.retype(session, window, PASSWORD_EDIT, SECRET)
        self.shot(session, "proxy")
        # The proxy page has no test: the button is off there.
        session.click(window, *TABS[0])
        session.key("alt+x")
        self.wait_for_states(session, window, ["teal", "red", "red", "teal"])
        self.shot(session, "through-socks")

        ini = (self.directory / "Proxy.ini").read_text(encoding="ascii")
        keys = dict(line.split("=", 1) for line in ini.splitlines() if "=" in line)
        self.assertEqual({key: keys[key] for key in ["UseSocks", "SocksType", "SocksHost", "SocksPort", "SocksAuth",
                                                     "SocksUsername"]},
                         {"UseSocks": "1", "SocksType": "2", "SocksHost": "127.0.0.1", "SocksPort": str(socks),
                          "SocksAuth": "1", "SocksUsername": USER})
        self.assertNotIn(SECRET, ini)
        self.assertGreater(len(keys["SocksPassword"]), len(SECRET))
        session.key("Escape")
        session.window_gone(SPEED_WINDOW)
        session.stop()

        # After a restart the page shows what was stored, the password included: the proxy lets the checks through.
        session, window = self.open_speed_test()
        session.key("alt+x")
        self.wait_for_states(session, window, ["teal", "red", "red", "teal"])
        session.click(window, *TABS[PROXY_PAGE])
        self.shot(session, "proxy-restarted")

        # The HTTP proxy opens tunnels to the live server only.
        session.click(window, *RADIO["HTTP"])
        self.retype(session, window, PORT_EDIT, str(http))
        session.click(window, *TABS[0])
        session.key("alt+x")
        self.wait_for_states(session, window, ["teal", "red", "red", "teal"])
        self.shot(session, "through-http")
        # A proxy that is not there: every check fails, the live server's too.
        session.click(window, *TABS[PROXY_PAGE])
        self.retype(session, window, PORT_EDIT, str(self.refusing))
        session.click(window, *TABS[0])
        session.key("alt+x")
        self.wait_for_states(session, window, ["red"] * 4)
        session.key("Escape")
        session.window_gone(SPEED_WINDOW)
        keys = dict(line.split("=", 1) for line in (self.directory / "Proxy.ini").read_text(encoding="ascii")
                    .splitlines() if "=" in line)
        self.assertEqual((keys["SocksType"], keys["SocksPort"]), ("3", str(self.refusing)))


    # A "Proxy.ini" that cannot be written.
    def blockers(self):
        """How the file is kept from being written, and let go again: (name, block, free, the cause that the trader
        reads)."""
        path = self.directory / "Proxy.ini"
        holder = {}

        def hold():
            path.write_bytes(STORED_PROXY)
            process = subprocess.Popen(["wine", str(HOLDER), windows_path(path)], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True)
            holder["process"] = process
            self.addCleanup(process.wait, PATIENCE)
            self.addCleanup(process.stdin.close)
            self.addCleanup(process.stdout.close)
            self.assertEqual(process.stdout.readline().strip(), "holding")

        def let_go():
            holder["process"].stdin.close()
            holder["process"].wait(PATIENCE)

        def attrib(flag):
            subprocess.run(["wine", "attrib", flag, windows_path(path)], check=True, timeout=PATIENCE)

        def read_only():
            path.write_bytes(STORED_PROXY)
            attrib("+r")

        def folder():
            path.mkdir()
            (path / "inside.txt").write_text("x")

        return path, [("read-only", read_only, lambda: attrib("-r"), ":文件只读"),
                      ("a folder in its place", folder, lambda: shutil.rmtree(path), ":此处已有同名的文件夹"),
                      ("held open by another program", hold, let_go, ":文件正被另一程序使用")]

    def errors(self, session):
        return [line[len("error "):] for line in session.lines() if line.startswith("error ")]

    def dismiss(self, session):
        """Closes the host's box with Enter, as the trader does."""
        box = session.window(BOX, count=2)
        session.focus(box)
        session.key("Return")
        session.wait_for(lambda: len(session.windows(BOX)) < 2, "the box to go")

    def test_a_proxy_file_that_cannot_be_written_is_told_in_words_and_the_host_lives_on(self):
        """Each way the file refuses, with each way of leaving the page: the trader reads which file and why, once;
        "测速" still tests with what the page shows; the window closes; the host answers and ends when asked; the
        file is as it was. A window whose page the trader left alone stores nothing, where the file holds the page."""
        path, blockers = self.blockers()
        seen = []
        for name, block, free, cause in blockers:
            for action in ["unchanged", "Escape", "alt+F4", "测速"]:
                with self.subTest(fault=name, action=action):
                    block()
                    try:
                        told = self.leave_speed_test(action, name, path.is_dir())
                        seen.append((name, action, told))
                        if told:
                            self.assertTrue(told.endswith(cause), told)
                        if path.is_dir():
                            self.assertEqual([item.name for item in path.iterdir()], ["inside.txt"])
                        else:
                            self.assertEqual(path.read_bytes(), STORED_PROXY)
                    finally:
                        free()
                        if path.exists():
                            path.unlink()
        for row in seen:
            print("%-30s %-10s %s" % row, file=sys.stderr)

    def leave_speed_test(self, action, fault, folder):
        """Leaves the speed test by the action, with the page changed unless it is "unchanged", and gives what the
        trader read; checks that the host lives, and ends when the trader leaves the login window."""
        session, window = self.open_speed_test()
        if action != "unchanged":
            # The page sends the checks to a proxy that is not there; the file sends them straight to the servers.
            session.click(window, *TABS[PROXY_PAGE])
            session.click(window, *CHK_PROXY)
            self.retype(session, window, PORT_EDIT, str(self.refusing))
        if action == "测速":
            session.click(window, *TABS[0])
            session.key("alt+x")
        elif action == "alt+F4":
            subprocess.run(["xdotool", "key", "--window", window, "alt+F4"], check=True, timeout=PATIENCE)
        else:
            session.key("Escape")
        told = None
        if action != "unchanged" or folder:
            line = session.wait_for(lambda: self.errors(session), "the failure to be told")
            told = line[0]
            self.assertIn("Proxy.ini", told)
            self.shot(session, "unwritable-%s-%s" % (fault.split()[0], action))
            self.dismiss(session)
        if action == "测速":
            # Through the page's proxy, which refuses: the live servers fail too.
            self.wait_for_states(session, window, ["red"] * 4)
            session.key("Escape")
        session.window_gone(SPEED_WINDOW)
        self.assertEqual(len(self.errors(session)), 1 if told else 0, "told once: %s" % self.errors(session))
        self.assertIsNone(session.process.poll(), "the host ended")
        # The host answers: the login window opens the speed test again, and its exit ends the host.
        login = session.window(LOGIN_WINDOW)
        session.click(login, *TEST_BUTTON)
        again = session.window(SPEED_WINDOW)
        session.focus(again)
        session.key("Escape")
        if folder:
            # The page holds the defaults again, which a folder still cannot take.
            self.dismiss(session)
        session.window_gone(SPEED_WINDOW)
        session.focus(login)
        session.key("Escape")
        session.wait_for(lambda: session.process.poll() is not None, "the host to end")
        # Its output is not read: the programs that Wine starts beside it may keep the pipe open long after.
        session.process.stdout.close()
        # Not the code of a host that an exception ended ("terminate called after throwing ...").
        self.assertNotEqual(session.process.returncode, 3)
        return told

    def test_bad_ports_pasted_into_the_port_box_leave_the_stored_port(self):
        (self.directory / "Proxy.ini").write_bytes(STORED_PROXY)
        session, window = self.open_speed_test()
        session.click(window, *TABS[PROXY_PAGE])
        session.click(window, *CHK_PROXY)
        session.click(window, *CHK_ID)

        def paste(text):
            """Copied from the user name's box, pasted over the whole port."""
            self.retype(session, window, USER_EDIT, text)
            session.key("End", "shift+Home", "ctrl+c")
            session.click(window, *PORT_EDIT)
            session.key("End", "shift+Home", "ctrl+v")

        def stored():
            session.key("Escape")
            session.window_gone(SPEED_WINDOW)
            keys = dict(line.split("=", 1) for line in (self.directory / "Proxy.ini").read_text(encoding="ascii")
                        .splitlines() if "=" in line)
            return keys["UseSocks"], keys["SocksPort"]

        for bad in ["abc", "-5", "99999999999999999999", "65536", "10 80"]:
            paste(bad)
        self.shot(session, "pasted-ports")
        self.assertEqual(stored(), ("1", "1080"))
        # A port with blanks around it is taken: the pastes above did reach the box.
        session.click(session.window(LOGIN_WINDOW), *TEST_BUTTON)
        window = session.window(SPEED_WINDOW)
        session.click(window, *TABS[PROXY_PAGE])
        paste(" 3128 ")
        self.assertEqual(stored(), ("1", "3128"))

if __name__ == "__main__":
    unittest.main()

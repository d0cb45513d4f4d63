"""The ware update of the real module in the stand-in host when its files get in the way: a ware file that another
program holds open or that is read-only, and a host that is killed in the middle of a download. Each time the files
stay whole, old or new, nothing is left behind that could confuse the next start, and that start updates cleanly."""

import os
import pathlib
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_notice import wait_until  # noqa: E402
from test_host import BUILD, DIST, PATIENCE, Host, windows_path  # noqa: E402
import market_server  # noqa: E402

HOLDER = BUILD / "bin" / "file_holder.exe"
WARE_FILE = "JJWare.Dat"
LIST = "FileList.ini"
# What the data directory holds after an update: the files, their list, the update's log, the read news.
KNOWN_FILES = {"JJWare.Dat", "Config.Dat", "FileList.ini", "Update.log", "News.dat"}


def ware_file(rows):
    """A ware file of the practice wares' first rows, so that each count is a different version."""
    block = market_server.data_block("TB_JJ_WARE", market_server.WARE_COLUMNS, market_server.WARES[:rows])
    return len(block).to_bytes(4, "little") + block


class FileFaults(unittest.TestCase):
    def setUp(self):
        self.servers = practice.start_servers(self)
        self.host = Host(self, module=DIST / "QuorvelSystem.dll")
        self.data = self.host.directory / "Data"
        # The first start fetches every file.
        self.log_in()
        self.finish()

    def log_in(self):
        self.host.trace_path.unlink(missing_ok=True)
        practice.log_in(self.host, self.servers)

    def finish(self):
        self.host.close_window()
        self.host.finish()

    def start_failing(self):
        """Starts the host and gives the error that the update's failure showed."""
        self.host.trace_path.unlink(missing_ok=True)
        practice.start(self.host, self.servers)
        return self.host.wait_for("error ")

    def assert_clean(self):
        """Only the update's own files: no draft or other stray file beside them."""
        self.assertLessEqual(set(os.listdir(self.data)), KNOWN_FILES)

    def serve_new_version(self, rows):
        content = ware_file(rows)
        self.servers["Files"].set_file(WARE_FILE, content)
        return content

    def test_a_ware_file_that_cannot_be_replaced(self):
        holder = None

        def hold(path):
            nonlocal holder
            holder = subprocess.Popen(["wine", str(HOLDER), windows_path(path)], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)
            self.addCleanup(holder.wait)
            self.addCleanup(holder.stdin.close)
            self.assertEqual(holder.stdout.readline().strip(), "holding")

        def let_go(_):
            holder.stdin.close()
            holder.wait(timeout=PATIENCE)

        def attrib(flag):
            return lambda path: subprocess.run(["wine", "attrib", flag, windows_path(path)], check=True,
                                               timeout=PATIENCE)

        # The list is stored before the files, and a list that cannot be stored stops the update before them.
        cases = [("held open by another program", WARE_FILE, hold, let_go, "正被使用"),
                 ("read-only", WARE_FILE, attrib("+r"), attrib("-r"), "只读"),
                 ("the list held open", LIST, hold, let_go, "正被使用")]
        for rows, (name, blocked, block, free, cause) in enumerate(cases, 2):
            with self.subTest(name):
                # The blocked file stays as it was, and so does the ware file behind a list that was not stored.
                old = {path: path.read_bytes() for path in {self.data / WARE_FILE, self.data / blocked}}
                new = self.serve_new_version(rows)
                block(self.data / blocked)
                error = self.start_failing()
                # The trader reads which file could not be stored, and why.
                self.assertIn(blocked, error)
                self.assertIn(cause, error)
                self.host.stop()
                for path, content in old.items():
                    self.assertEqual(path.read_bytes(), content, path.name)
                self.assert_clean()
                # Once the file is free, the next start replaces it.
                free(self.data / blocked)
                self.log_in()
                self.finish()
                self.assertEqual((self.data / WARE_FILE).read_bytes(), new)
                self.assert_clean()

    def test_the_host_killed_in_the_middle_of_a_download(self):
        names = list(self.servers["Files"].files())
        old = {name: (self.data / name).read_bytes() for name in names + [LIST]}
        new = {names[0]: self.serve_new_version(3), names[1]: b"\0\0\0\0" + old[names[1]]}
        self.servers["Files"].set_file(names[1], new[names[1]])
        # The first file comes whole, the second stops in its middle: the host is killed while it waits for the rest.
        files = self.servers["Files"]
        files.stall_after = 1
        log = self.data / "Update.log"
        logged = log.stat().st_size
        practice.start(self.host, self.servers)
        self.assertTrue(files.stalled.wait(PATIENCE))
        stored = ("下载文件[%s]成功" % names[0]).encode("gbk")
        wait_until(lambda: stored in log.read_bytes()[logged:], "the first file stored")
        self.host.stop()
        self.assertEqual(self.host.process.returncode, -signal.SIGKILL)
        wait_until(lambda: not self.servers["Trade"].sessions(), "the killed host's connection to end")
        # The first is new, the second old: each whole, and nothing else beside them.
        self.assertEqual((self.data / names[0]).read_bytes(), new[names[0]])
        self.assertEqual((self.data / names[1]).read_bytes(), old[names[1]])
        self.assertNotEqual((self.data / LIST).read_bytes(), old[LIST])
        self.assert_clean()

        # The next start fetches what is missing.
        files.stall_after = None
        self.log_in()
        self.finish()
        for name, content in new.items():
            self.assertEqual((self.data / name).read_bytes(), content)
        self.assert_clean()


if __name__ == "__main__":
    unittest.main()

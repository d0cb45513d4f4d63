"""The real module in the stand-in host when its files get in the way: a ware file or the files' list that another
program holds open, a ware file that is read-only, a folder in place of a file and a file in place of a folder (of the
list, a ware file, the data folder, the trader's report folder, the report), and a host that is killed in the middle
of a download. The trader reads which file and why; a failed report is announced to the host without a box; the host
lives; the files stay whole, old or new; nothing is left behind that could confuse the next start; and that start
updates cleanly once the file is free."""

import datetime
import os
import pathlib
import re
import shutil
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
# The day's report of the practice account, in the trader's folder of the temporary directory.
REPORT_NAME = "JSToday"
REPORT = REPORT_NAME + ".xls"
# The kinds of line in the host's trace that stand for a box on the screen.
BOXES = ("error ", "message ", "notice ")


def plain(markup):
    return re.sub(r"<[^>]*>", "", markup)


def temporary_directory():
    """The temporary directory of the Wine prefix that the host runs in, and its name for the module."""
    prefix = pathlib.Path(os.environ["WINEPREFIX"])
    found = sorted(prefix.glob("drive_c/users/*/Temp"))
    if not found:
        raise AssertionError("no temporary directory in " + str(prefix))
    return found[0], "C:\\" + str(found[0].relative_to(prefix / "drive_c")).replace("/", "\\")


def put_folder(path):
    """A folder in place of the file, with a file in it that must stay."""
    if path.is_dir():
        shutil.rmtree(path)
    path.unlink(missing_ok=True)
    path.mkdir(parents=True)
    (path / "kept").write_bytes(b"kept")


def put_file(path):
    """A file in place of the folder, which must stay as it is."""
    if path.is_dir():
        shutil.rmtree(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"kept")


def remove(path):
    if path.is_dir():
        shutil.rmtree(path)
    else:
        path.unlink(missing_ok=True)


def contents(path):
    """What is at the path: a file's bytes, or a folder's files with theirs."""
    if path.is_dir():
        return {str(item.relative_to(path)): item.read_bytes() for item in sorted(path.rglob("*")) if item.is_file()}
    return path.read_bytes() if path.exists() else None


def ware_file(rows):
    """A ware file of the practice wares' first rows, so that each count is a different version."""
    block = market_server.data_block("TB_JJ_WARE", market_server.WARE_COLUMNS, market_server.WARES[:rows])
    return len(block).to_bytes(4, "little") + block


class FileFaults(unittest.TestCase):
    def setUp(self):
        self.servers = practice.start_servers(self)
        # The trading day is the trade server's today, which may turn while the test runs.
        today = datetime.date.today()
        for day in (today - datetime.timedelta(days=1), today, today + datetime.timedelta(days=1)):
            self.servers["Files"].reports[day.strftime("%Y%m%d")] = (REPORT_NAME, "结算单".encode("gbk"))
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

    def test_what_is_in_the_way_is_named_and_harms_no_file(self):
        temp, temp_name = temporary_directory()
        trader = temp / practice.TRADER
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

        def data_as_file(path):
            path.rename(path.with_name("Data.saved"))
            put_file(path)

        def data_back(path):
            path.unlink()
            path.with_name("Data.saved").rename(path)

        ware = lambda: self.data / WARE_FILE  # noqa: E731
        files_list = lambda: self.data / LIST  # noqa: E731
        cannot_write = "无法写入文件[{path}]:"
        cannot_make = "无法创建目录[{path}]:"
        update_failed = "更新商品信息失败!原因:下载文件[%s]失败:" % WARE_FILE + cannot_write
        list_failed = "下载文件列表失败!原因:" + cannot_write
        # What is in the way, how, and what the trader reads: in a box of the login ("box"), in the host's refusal
        # to start ("start"), or, for the report that comes by itself after the login, nowhere on the screen but in
        # the host's log, with HM_REPORT_FAILED ("report"). The list is stored before the files,
        # and a list that cannot be stored stops the update before them.
        cases = [("a ware file held open by another program", ware, hold, let_go,
                  update_failed + "文件正被另一程序使用", "box"),
                 ("a read-only ware file", ware, attrib("+r"), attrib("-r"), update_failed + "文件只读", "box"),
                 ("the list held open", files_list, hold, let_go, list_failed + "文件正被另一程序使用", "box"),
                 ("a folder in place of the list", files_list, put_folder, remove,
                  list_failed + "此处已有同名的文件夹", "box"),
                 ("a folder in place of a ware file", ware, put_folder, remove,
                  update_failed + "此处已有同名的文件夹", "box"),
                 ("a file in place of the data folder", lambda: self.data, data_as_file, data_back,
                  cannot_make + "此处已有同名的文件", "start"),
                 ("a file in place of the report folder", lambda: trader, put_file, remove,
                  cannot_make + "此处已有同名的文件", "report"),
                 ("a folder in place of the report", lambda: trader / REPORT, put_folder, remove,
                  cannot_write + "此处已有同名的文件夹", "report")]
        for rows, (name, where, block, free, reads, way) in enumerate(cases, 2):
            with self.subTest(name):
                blocked = where()
                shown_path = (temp_name + "\\" + str(blocked.relative_to(temp)).replace("/", "\\")
                              if blocked.is_relative_to(temp) else windows_path(blocked))
                expected = reads.format(path=shown_path)
                # A box comes only from the login's update, which fetches a new version of the ware file.
                new = self.serve_new_version(rows) if way == "box" else (self.data / WARE_FILE).read_bytes()
                block(blocked)
                try:
                    # What is in the way stays as it was, and so does the ware file behind it.
                    old = {path: contents(path) for path in {self.data / WARE_FILE, blocked}}
                    if way == "report":
                        self.assert_report_failed(expected)
                    else:
                        error = self.start_failing()
                        self.assertEqual(plain(error[len("error "):]), expected)
                        if way == "start":
                            self.assertNotEqual(self.host.finish()[0], 0)
                        self.host.stop()
                    for path, content in old.items():
                        self.assertEqual(contents(path), content, path.name)
                finally:
                    self.host.stop()
                    free(blocked)
                # Once the way is free, the next start replaces the file and fetches the report.
                self.log_in()
                self.host.wait_for("code E565")
                self.finish()
                self.assertEqual((self.data / WARE_FILE).read_bytes(), new)
                # Nothing is left behind: no draft beside the files, nor beside the report.
                self.assert_clean()
                self.assertEqual(os.listdir(trader), [REPORT])

    def assert_report_failed(self, reason):
        """The day's report fails after a login that succeeds: no box, the host's log says why, the host
        hears HM_REPORT_FAILED, and it lives on until the trader closes it."""
        self.log_in()
        self.host.wait_for("code E566")
        self.assertIn("log " + reason, self.host.trace())
        # The login's own boxes come, the last login's details among them, but none of the report.
        boxes = [line for line in self.host.trace() if line.startswith(BOXES)]
        self.assertEqual([line for line in boxes if line.startswith("error ") or reason in line], [])
        self.assertIsNone(self.host.process.poll())
        self.host.close_window()
        self.assertEqual(self.host.finish()[0], 0)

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

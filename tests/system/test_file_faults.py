"""The real module in the stand-in host when its files get in the way: a ware file or the files' list that another
program holds open, a ware file that is read-only, a folder in place of a file and a file in place of a folder (of the
list, a ware file, the data folder, the trader's report folder, the report), and a host that is killed in the middle
of a download; a disk that fills or is read-only, the drafts that a killed host left, another client writing in the
same folder, and listed names that no file packet carries or that name one file twice. The trader reads which file
and why; a failed report is announced to the host without a box; the host lives; the files stay whole, old or new;
nothing is left behind that could confuse the next start; and that start updates cleanly once the file is free."""

import datetime
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import time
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
# The names that the module gives its drafts.
DRAFT = re.compile(r"\.[0-9a-f]{16}\.qvdraft$")
# A line of "Update.log", whole.
LOG_LINE = re.compile(rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [^\r\n]*")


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


def drafts(folder):
    return sorted(name for name in os.listdir(folder) if DRAFT.search(name))


def hold(test, path, *mode):
    """Another program that holds the file open until `let_go` is called, or the test ends."""
    holder = subprocess.Popen(["wine", str(HOLDER), windows_path(path), *mode], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    test.addCleanup(holder.wait)
    test.addCleanup(holder.stdin.close)
    test.assertEqual(holder.stdout.readline().strip(), "holding")
    return holder


def let_go(holder):
    holder.stdin.close()
    holder.wait(timeout=PATIENCE)


class SmallDisk:
    """A file system of its own in place of a folder, holding the files that the folder held, and small enough to
    fill: a tmpfs, which only root may mount. The folder is back as it was once `remove` has run, which the test's
    clean-up does too, also when it fails."""

    SIZE = 256 * 1024

    def __init__(self, test, folder):
        if os.geteuid() != 0:
            raise unittest.SkipTest("a small disk is a tmpfs mount, which only root may make")
        self.folder = folder
        self.filler = folder / "filler"
        saved = {item.name: item.read_bytes() for item in folder.iterdir() if item.is_file()}
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % self.SIZE, "tmpfs", str(folder)],
                                 capture_output=True, text=True, timeout=PATIENCE)
        if mounted.returncode != 0:
            raise unittest.SkipTest("no tmpfs could be mounted here: " + mounted.stderr.strip())
        test.addCleanup(self.remove)
        self.mounted = True
        for name, content in saved.items():
            (folder / name).write_bytes(content)

    def fill(self, leave):
        """Leaves `leave` bytes free."""
        free = os.statvfs(self.folder).f_bavail * os.statvfs(self.folder).f_frsize
        self.filler.write_bytes(bytes(max(0, free - leave)))

    def free(self):
        self.filler.unlink(missing_ok=True)

    def set_read_only(self, read_only):
        subprocess.run(["mount", "-o", "remount," + ("ro" if read_only else "rw"), str(self.folder)], check=True,
                       timeout=PATIENCE)

    def remove(self):
        if not self.mounted:
            return
        if subprocess.run(["umount", str(self.folder)], timeout=PATIENCE).returncode != 0:
            subprocess.run(["umount", "-l", str(self.folder)], check=True, timeout=PATIENCE)
        self.mounted = False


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

    def test_a_full_disk_a_kill_or_another_client_leave_every_file_whole_and_nothing_behind(self):
        temp, temp_name = temporary_directory()
        trader = temp / practice.TRADER
        files = self.servers["Files"]
        ware = self.data / WARE_FILE
        update_failed = ("更新商品信息失败!原因:下载文件[%s]失败:无法写入文件[%s]:"
                         % (WARE_FILE, windows_path(ware)))
        report_failed = "无法写入文件[%s\\%s\\%s]:" % (temp_name, practice.TRADER, REPORT)
        list_failed = "下载文件列表失败!原因:无法写入文件[%s]:" % windows_path(self.data / LIST)
        # A draft of the kind that the module makes, and a file of the trader's that looks like one of an older kind.
        planted = "%s.0123456789abcdef.qvdraft" % WARE_FILE
        traders_own = "Big.bin.300.tmp"
        too_long = "W" * 33 + ".Dat"
        very_long = "L" * 300
        refusals = ["文件名[%s]无效,不予下载." % name for name in (too_long, "CASE.bin", very_long)]
        row = {}
        # The day's report is there too.
        self.log_in()
        self.host.wait_for("code E565")
        self.finish()

        def big_ware(rows):
            """A new ware file too large for the room left: empty blocks after the wares."""
            return ware_file(rows) + bytes(4 * 16_000)

        def serve_report(content):
            for day in list(files.reports):
                files.reports[day] = (REPORT_NAME, content)

        def full_data():
            row["disk"] = SmallDisk(self, self.data)
            row["disk"].fill(leave=12 * 1024)

        def full_report_folder():
            row["disk"] = SmallDisk(self, trader)
            # Much for the disk, little for the packet.
            serve_report(("结算单 %d\t" % rows).encode("gbk") * 20_000)
            row["disk"].fill(leave=8 * 1024)

        def read_only_data():
            row["disk"] = SmallDisk(self, self.data)
            row["disk"].set_read_only(True)

        # What frees the way again also runs when what blocked it never came, as when no disk could be mounted.
        def free_disk():
            if "disk" in row:
                row["disk"].free()

        def writable_again():
            if "disk" in row:
                row["disk"].set_read_only(False)

        def kill_at_first_draft():
            """Kills the host while it writes: at the first draft it makes, whichever file that is for. A draft
            planted beside stands for one whose kill came in time."""
            files.set_file("Big.bin", bytes(20 * 1024 * 1024))
            self.host.trace_path.unlink(missing_ok=True)
            practice.start(self.host, self.servers)
            deadline, polls = time.monotonic() + PATIENCE, 0
            while not drafts(self.data) and self.host.process.poll() is None and time.monotonic() < deadline:
                polls += 1
                if polls % 100 == 0 and "code E001" in self.host.trace():
                    break
                time.sleep(0.001)
            self.host.stop()
            self.assertEqual(self.host.process.returncode, -signal.SIGKILL)
            wait_until(lambda: not self.servers["Trade"].sessions(), "the killed host's connection to end")

        def drafts_of_a_killed_host():
            kill_at_first_draft()
            (self.data / planted).write_bytes(bytes(27 * 1024))
            (trader / (REPORT + ".fedcba9876543210.qvdraft")).write_bytes(b"half a report")
            (self.data / traders_own).write_bytes(b"the trader's")
            row["kept"] = [traders_own]

        def remove_traders_own():
            (self.data / traders_own).unlink(missing_ok=True)

        def another_client_writing_a_draft():
            (self.data / planted).write_bytes(b"being written")
            row["holder"] = hold(self, self.data / planted)
            row["kept"] = [planted]

        def another_client_writing_the_file():
            row["holder"] = hold(self, ware, "write")

        def report_open_elsewhere():
            serve_report("新结算单".encode("gbk"))
            row["holder"] = hold(self, trader / REPORT)

        def stop_holding():
            if "holder" in row:
                let_go(row["holder"])

        def names_no_packet_carries():
            files.set_file("Case.bin", b"the first twin")
            files.set_file("CASE.bin", b"the second twin")
            files.set_file(too_long, b"would be stored cut")
            files.extra_names.append(very_long)

        # What is done, how the start reads it: a box of the login ("box"), the host's log and HM_REPORT_FAILED
        # ("report"), or a login that succeeds ("login"), with the text; then what frees the way again.
        cases = [("a nearly full disk under the ware files", full_data, "box", update_failed + "磁盘空间不足",
                  free_disk),
                 ("a nearly full disk under the report", full_report_folder, "report", report_failed + "磁盘空间不足",
                  free_disk),
                 # Wine answers a write on a read-only file system as access denied, Windows as write-protected.
                 ("a read-only disk under the ware files", read_only_data, "box", list_failed + "没有访问权限",
                  writable_again),
                 ("the drafts of a killed host", drafts_of_a_killed_host, "login", None, remove_traders_own),
                 ("another client's draft that it still writes", another_client_writing_a_draft, "login", None,
                  stop_holding),
                 ("another client writing the ware file", another_client_writing_the_file, "box",
                  update_failed + "文件正被另一程序使用", stop_holding),
                 ("the report open in another program", report_open_elsewhere, "report",
                  report_failed + "文件正被另一程序使用", stop_holding),
                 ("names that no file packet carries, and two for one file", names_no_packet_carries, "login", None,
                  lambda: None)]
        for rows, (name, arrange, way, reads, release) in enumerate(cases, 2):
            with self.subTest(name):
                row.clear()
                row["kept"] = []
                old = {path: contents(path) for path in (ware, self.data / "Config.Dat", trader / REPORT)}
                old_list = (self.data / LIST).read_bytes()
                new = big_ware(rows) if way == "box" or "disk" in name else ware_file(rows)
                self.servers["Files"].set_file(WARE_FILE, new)
                try:
                    self.check_file_fault(arrange, way, reads)
                    # Every file whole, old or new; no draft but the one another client still holds.
                    self.assertIn(contents(ware), (old[ware], new))
                    self.assertEqual(contents(self.data / "Config.Dat"), old[self.data / "Config.Dat"])
                    self.assertIn((self.data / LIST).read_bytes(), (old_list, files.file_list()))
                    self.assert_log_whole()
                    self.assertEqual(drafts(self.data) + drafts(trader),
                                     [item for item in row["kept"] if DRAFT.search(item)])
                    for item in row["kept"]:
                        self.assertTrue((self.data / item).exists(), item)
                    if way == "report":
                        self.assertEqual(contents(trader / REPORT), old[trader / REPORT])
                    if way == "login":
                        self.assertEqual(contents(ware), new)
                finally:
                    self.host.stop()
                    release()
                try:
                    # The next start, with the way free, is fine: new files, whole, nothing left over.
                    self.log_in()
                    self.host.wait_for("code E565")
                    self.finish()
                    self.assertEqual(contents(ware), new)
                    self.assertEqual(contents(trader / REPORT), files.reports[max(files.reports)][1])
                    self.assert_log_whole()
                    self.assertEqual(drafts(self.data) + drafts(trader), [])
                    self.assertEqual(os.listdir(trader), [REPORT])
                finally:
                    self.host.stop()
                    if "disk" in row:
                        row["disk"].remove()
                    serve_report("结算单".encode("gbk"))
        # The names that a file packet cannot carry were left out at both starts, and the second asked for nothing.
        log = (self.data / "Update.log").read_bytes().decode("gbk")
        for refusal in refusals:
            self.assertEqual(log.count(refusal), 2, refusal)
        self.assertEqual(contents(self.data / "Case.bin"), b"the first twin")
        self.assertFalse((self.data / too_long[:32]).exists())
        self.assertEqual(files.requests[-2][0], "3")
        self.assertEqual(files.requests[-1][0], "report")

    def check_file_fault(self, arrange, way, reads):
        """Makes the fault and starts the host, which tells it as the way says."""
        arrange()
        if way == "box":
            error = self.start_failing()
            self.assertEqual(plain(error[len("error "):]), reads)
            self.host.stop()
        elif way == "report":
            self.assert_report_failed(reads)
        else:
            self.log_in()
            self.host.wait_for("code E565")
            self.finish()

    def assert_log_whole(self):
        """Every line of "Update.log" whole, ended by CR LF."""
        lines = (self.data / "Update.log").read_bytes().split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        for line in lines[:-1]:
            self.assertTrue(LOG_LINE.fullmatch(line), line)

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

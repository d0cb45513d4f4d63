"""The news window of the real module in the stand-in host, against the practice news server: it pops up by itself
for an unread announcement, takes in a new one while it is open, and what the trader read stays read after a
restart, so that it pops up no more."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_host import DIST, Host  # noqa: E402
from test_notice import PATIENCE, geometry, screenshot, wait_until, windows, xdotool  # noqa: E402
import news_server  # noqa: E402

NEWS = "公告"
FIRST = {"KEYID": "K001", "TITLE": "关于元旦后开市安排的公告", "OPTDATE": "20260105083000"}
# The thickness of the bar between the list and the page.
BAR = 4
SECOND = {"KEYID": "K002", "TITLE": "交割仓库变更通知", "OPTDATE": "20260106120000"}


def bar_top(left, top, height):
    """The first screen row of the bar between the list and the page, found down a column of the window as the
    first run of exactly as many rows of one colour, other than the panes' white, as the bar is thick; None while
    there is none."""
    column = subprocess.run(["import", "-window", "root", "-crop", "1x%d+%d+%d" % (height, left, top), "-depth", "8",
                             "txt:-"], capture_output=True, text=True, timeout=PATIENCE).stdout.splitlines()[1:]
    colours = [line.split("#")[1][:6] for line in column]
    for row in range(1, len(colours) - BAR - 1):
        run = colours[row:row + BAR]
        if run[0] != "FFFFFF" and run.count(run[0]) == BAR and run[0] not in (colours[row - 1], colours[row + BAR]):
            return top + row
    return None


class News(unittest.TestCase):
    def test_pops_up_once_takes_in_a_new_item_and_remembers_what_was_read(self):
        news = news_server.NewsServer(items=[FIRST])
        news.start()
        self.addCleanup(news.stop)
        # The ware files' configuration table names the news server, over what "Config.ini" says.
        servers = practice.start_servers(self, news_root="http://127.0.0.1:%d/" % news.port)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        (host.directory / "Config.ini").write_text(
            "[NEWS]\r\nRootNode=http://127.0.0.1:%d/\r\nDelayTimer=50\r\nInterval=1\r\n" % news.port, encoding="gbk")
        practice.log_in(host, servers)

        window = wait_until(lambda: windows(NEWS), "the news window")[0]
        # A second announcement while it is open: the window takes it in, and no second window comes.
        with news._lock:
            news.items = [FIRST, SECOND]
        seen = news.request_count()
        wait_until(lambda: news.request_count() >= seen + 3, "three more polls")
        self.assertEqual(windows(NEWS), [window])

        # The trader drags the bar between the list and the page 80 pixels down.
        left, top, width, height = geometry(window)
        column = left + width // 2
        bar = wait_until(lambda: bar_top(column, top, height // 2), "the bar under the list")
        screenshot("news.png")
        xdotool("mousemove", "--sync", str(column), str(bar + 2), "mousedown", "1")
        for step in (20, 40, 60, 80):
            xdotool("mousemove", "--sync", str(column), str(bar + 2 + step))
        xdotool("mouseup", "1")
        wait_until(lambda: bar_top(column, top, height // 2 + 100) == bar + 80, "the bar 80 pixels lower")
        screenshot("news_dragged.png")
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--window", window, "Escape")
        wait_until(lambda: not windows(NEWS), "the news window to close")
        # The second is still unread: the window comes again for it, and showing it reads it.
        window = wait_until(lambda: windows(NEWS), "the news window for the unread one")[0]
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--window", window, "Escape")
        wait_until(lambda: not windows(NEWS), "the news window to close again")
        read = host.directory / "Data" / "News.dat"
        wait_until(lambda: read.exists() and read.read_text(encoding="gbk").split() == ["K001", "K002"],
                   "both keys read")
        host.close_window()
        host.finish()

        # Started again over the same files: everything is read, so nothing pops up.
        host.trace_path.unlink()
        practice.log_in(host, servers)
        seen = news.request_count()
        wait_until(lambda: news.request_count() >= seen + 3, "three polls after the restart")
        self.assertEqual(windows(NEWS), [])
        host.close_window()
        host.finish()


if __name__ == "__main__":
    unittest.main()

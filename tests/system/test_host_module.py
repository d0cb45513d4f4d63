"""QuorvelHost.exe with the real module beside it and the practice trade server behind its "Trade" channel: the
module starts inside the host, the login sequence runs through the objects that it registers, and the trader's
Alt+F4 ends the host at once, also while the notices of the login are shown."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_host import DIST, Host  # noqa: E402
from test_notice import NOTICE, wait_until, windows, xdotool  # noqa: E402
from trade_server import LOGOUT  # noqa: E402


class RealModule(unittest.TestCase):
    def test_the_login_sequence_runs_through_the_modules_objects_until_the_host_is_closed(self):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        # The login window logs in by itself with the start parameters, and the sequence runs to its end.
        practice.log_in(host, servers)
        host.close_window()
        code, _ = host.finish()
        self.assertEqual(code, 0)
        trace = host.trace()
        self.assertIn("log 模块接口版本 1.0.20", trace)
        # Closing sends the log-off code, on which the trade login object sends its log-off request.
        self.assertIn("code E002", trace)
        self.assertTrue(any(kind == LOGOUT for kind, _, _ in servers["Trade"].requests))
        self.assertNotIn("888888", host.trace_path.read_text(encoding="utf-8"))

    def test_alt_f4_while_the_notices_are_shown_ends_the_host_at_once(self):
        servers = practice.start_servers(self)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        (host.directory / "Config.ini").write_text("[NEWS]\r\nTimeFlag=0\r\n", encoding="gbk")
        practice.log_in(host, servers)
        main = wait_until(lambda: windows("Quorvel .*"), "the main window")[0]
        xdotool("windowfocus", "--sync", main)
        # The trade server's two notices slide in at the login and close themselves eight seconds later.
        wait_until(lambda: len(windows(NOTICE)) == 2, "the two notices")
        # A notice that took the keyboard as it slid in kept this one key from the main window, which then never
        # ended; now the key reaches it while the notices are still shown.
        ended = host.alt_f4_once(main, focus=False)
        self.assertTrue(ended, "the host is still running after Alt+F4:\n" + "\n".join(host.trace()))
        self.assertEqual(host.process.returncode, 0)
        self.assertEqual(host.trace().count("code E002"), 1)

if __name__ == "__main__":
    unittest.main()

"""QuorvelHost.exe with the real module beside it and the practice trade server behind its "Trade" channel: the
module starts inside the host, and the login sequence runs through the objects that it registers."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402
from test_host import DIST, Host  # noqa: E402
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


if __name__ == "__main__":
    unittest.main()

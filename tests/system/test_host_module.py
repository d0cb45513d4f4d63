"""QuorvelHost.exe with the real module beside it and the practice trade server behind its "Trade" channel: the
module starts inside the host, and the login sequence runs through the objects that it registers."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_host import DIST, ROOT, Host  # noqa: E402

sys.path.insert(0, str(ROOT / "demo"))
import file_server  # noqa: E402
import market_server  # noqa: E402
import trade_server  # noqa: E402


class RealModule(unittest.TestCase):
    def test_the_login_sequence_runs_through_the_modules_objects_until_the_host_is_closed(self):
        server = trade_server.TradeServer().start()
        self.addCleanup(server.stop)
        market = market_server.MarketServer()
        market.interval = None
        market.start()
        self.addCleanup(market.stop)
        files = file_server.FileServer()
        files.start()
        self.addCleanup(files.stop)
        host = Host(self, module=DIST / "QuorvelSystem.dll")
        host.write_settings({"Trade": {"Port": server.port}, "Market": {"Port": market.port},
                             "Report": {"Port": files.port}, "WareParam": {"Port": files.port}})
        host.start("--unattended", "--user", "8888000001", "--password", "888888")
        # The login window logs in by itself with the start parameters, and the sequence runs to its end.
        host.wait_for("code E001")
        host.close_window()
        code, _ = host.finish()
        self.assertEqual(code, 0)
        trace = host.trace()
        self.assertIn("log 模块接口版本 1.0.20", trace)
        # Closing sends the log-off code, on which the trade login object sends its log-off request.
        self.assertIn("code E002", trace)
        self.assertTrue(any(kind == trade_server.LOGOUT for kind, _, _ in server.requests))
        self.assertNotIn("888888", host.trace_path.read_text(encoding="utf-8"))


if __name__ == "__main__":
    unittest.main()

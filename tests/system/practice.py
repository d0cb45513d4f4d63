"""The practice servers behind every channel, and the stand-in host logged in through them with the practice account,
as the system tests that need a whole login set them up."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_host import ROOT  # noqa: E402

sys.path.insert(0, str(ROOT / "demo"))
import file_server  # noqa: E402
import market_server  # noqa: E402
import trade_server  # noqa: E402

TRADER, PASSWORD = "8888000001", "888888"
ACCOUNT = ("--user", TRADER, "--password", PASSWORD)
# The login window, and where the sample layout puts its speed-test button and the password field's keyboard button,
# in the window's client coordinates.
LOGIN_WINDOW = "登录"
SPEED_BUTTON = (231, 230)
KEYBOARD_BUTTON = (296, 142)


def start_servers(test, news_root=None):
    """Starts the trade, market (without its trickle) and file servers, each stopped when the test ends."""
    servers = {"Trade": trade_server.TradeServer(), "Market": market_server.MarketServer(),
               "Files": file_server.FileServer(**({"news_root": news_root} if news_root else {}))}
    servers["Market"].interval = None
    for server in servers.values():
        server.start()
        test.addCleanup(server.stop)
    return servers


def log_in(host, servers, *arguments):
    """Points the host's channels at the servers and starts it, with further arguments; returns once the login
    sequence has completed."""
    start(host, servers, *arguments)
    host.wait_for("code E001")


def log_in_inspected(test):
    """The servers, with no notice after the login, and the host with the real module logged in through them and
    answering inspection: (servers, host, inspector)."""
    from inspection import Inspector
    from test_host import DIST, Host
    servers = start_servers(test)
    servers["Trade"].push_after_firm_info = False
    host = Host(test, module=DIST / "QuorvelSystem.dll")
    inspector = Inspector(host.directory, host.trace_path)
    log_in(host, servers, *inspector.arguments())
    return servers, host, inspector


def start(host, servers, *arguments, attended=False):
    """Points the host's channels at the servers and starts it to log in by itself, with further arguments;
    attended, it shows its boxes."""
    host.write_settings({"Trade": {"Port": servers["Trade"].port}, "Market": {"Port": servers["Market"].port},
                         "Report": {"Port": servers["Files"].port}, "WareParam": {"Port": servers["Files"].port}})
    host.start(*([] if attended else ["--unattended"]), *ACCOUNT, *arguments)

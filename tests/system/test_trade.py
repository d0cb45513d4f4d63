"""The module's trade objects, on the stand-in host's TCP channel, against the practice trade server: the login
under the base key, what follows under the connection key, a refusal and a good login, compressed replies that
arrive a byte at a time, and the report of a second login."""

import os
import pathlib
import subprocess
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("QUORVEL_BUILD", ROOT / "build" / "windows"))
CLIENT = BUILD / "bin" / "trade_client.exe"
sys.path.insert(0, str(ROOT / "demo"))
import trade_server  # noqa: E402
from trade_server import FIRM_INFO, LOGIN, LOGOUT, SECTIONS  # noqa: E402

PATIENCE = 120


class Trade(unittest.TestCase):
    def converse(self, test, compress=False, chunk=None):
        """Runs one test of the client against a fresh server and gives the server afterwards."""
        server = trade_server.TradeServer().start()
        self.addCleanup(server.stop)
        server.compress = compress
        server.chunk = chunk
        environment = dict(os.environ, QUORVEL_TRADE_PORT=str(server.port))
        result = subprocess.run(["wine", str(CLIENT), "--gtest_brief=1", "--gtest_filter=Conversation." + test],
                                env=environment, stdin=subprocess.DEVNULL, capture_output=True, timeout=PATIENCE)
        output = result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("1 test", output)
        self.assertNotIn("SKIPPED", output)
        return server

    def check_conversation(self, server):
        refused, accepted = server.logins
        self.assertFalse(refused["accepted"])
        self.assertTrue(accepted["accepted"])
        # The server read the trader, the identity and the version out of both logins, so both were scrambled with
        # the base key, also the one after the refusal had changed the key.
        for login in server.logins:
            self.assertEqual((login["trader"], login["ident"], login["size"]), ("8888000001", "HOST-1", 96))
            self.assertEqual(login["version"], "1.0.0.1")
        kinds = [kind for kind, _, _ in server.requests if kind != 0]
        self.assertEqual(kinds, [LOGIN, LOGIN, SECTIONS, FIRM_INFO, LOGOUT])
        # Each query was understood, so it came under the connection key; a wrong key gets "10004".
        answers = [(kind, result) for kind, result in server.replies if kind in (SECTIONS, FIRM_INFO, LOGOUT)]
        self.assertEqual(answers, [(SECTIONS, "00000"), (FIRM_INFO, "00000"), (LOGOUT, "00000")])
        for kind, trader, _ in server.requests:
            self.assertEqual(trader, "8888000001", kind)

    def test_a_refusal_a_login_and_the_queries(self):
        self.check_conversation(self.converse("ARefusedLoginThenAGoodOneThenTheQueriesAndTheNotices"))

    def test_compressed_replies_that_arrive_a_byte_at_a_time(self):
        self.check_conversation(self.converse("ARefusedLoginThenAGoodOneThenTheQueriesAndTheNotices",
                                              compress=True, chunk=1))

    def test_a_second_login_ends_the_first_client(self):
        server = self.converse("ASecondLoginOfTheAccountEndsTheFirstClient")
        self.assertEqual([login["login_id"] for login in server.logins], [3000000001, 3000000002])


if __name__ == "__main__":
    unittest.main()

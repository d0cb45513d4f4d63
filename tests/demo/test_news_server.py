"""The practice news server over HTTP: the list, the pages, and the faults that a test scripts."""

import json
import os
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "demo"))
import news_server  # noqa: E402


class NewsServerTest(unittest.TestCase):
    def setUp(self):
        self.server = news_server.NewsServer().start()
        self.addCleanup(self.server.stop)

    def get(self, path):
        with urllib.request.urlopen("http://127.0.0.1:%d/%s" % (self.server.port, path), timeout=10) as answer:
            return answer.read()

    def test_the_list_and_a_page(self):
        answer = json.loads(self.get("getInfo.do?TABLE=TB_FB_INFO&IDX=1&SIZE=10").decode("utf-8"))
        self.assertEqual(answer["STATUS"], "0")
        self.assertEqual([item["KEYID"] for item in answer["DATAS"]], ["20260105001", "20260106002"])
        page = self.get("file/txt/INFO/20260105001/20260105001.HTML").decode("utf-8")
        self.assertIn(news_server.ITEMS[0]["TITLE"], page)
        with self.assertRaises(urllib.error.HTTPError):
            self.get("file/txt/INFO/none/none.HTML")

    def test_faults(self):
        self.server.mode = "malformed"
        with self.assertRaises(ValueError):
            json.loads(self.get("getInfo.do"))
        self.server.mode = "refused"
        self.assertEqual(json.loads(self.get("getInfo.do"))["STATUS"], "1")
        self.server.mode = "missing"
        with self.assertRaises(urllib.error.HTTPError):
            self.get("getInfo.do")

    def test_many_items_and_large_pages(self):
        self.server.mode = "many"
        items = json.loads(self.get("getInfo.do"))["DATAS"]
        self.assertEqual(len(items), news_server.MANY)
        self.assertEqual(len({item["KEYID"] for item in items}), news_server.MANY)
        self.assertIn(items[-1]["TITLE"].encode("utf-8"), self.get("file/txt/INFO/M04999/M04999.HTML"))
        self.server.mode = "good"
        for mode, kind, check in [("big-line", "utf-8", "x" * 1000), ("big-words", "utf-8", "word " * 200),
                                  ("big-hanzi", "gbk", "交易商应当仔细阅读本协议。" * 50)]:
            self.server.page_mode = mode
            with urllib.request.urlopen("http://127.0.0.1:%d/agreement.html" % self.server.port, timeout=30) as page:
                body = page.read()
                self.assertIn("charset=" + kind, page.headers["Content-Type"])
            self.assertLessEqual(len(body), news_server.BIG, mode)
            self.assertIn(check, body.decode(kind), mode)
            self.assertEqual(self.get("file/txt/INFO/any/any.HTML"), body, mode)
        self.assertGreaterEqual(body.decode("gbk").count("交"), 100_000)
        self.assertEqual(len(json.loads(self.get("getInfo.do"))["DATAS"]), 2)

    def test_a_script_file_sets_the_mode_and_the_items_at_every_request(self):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "script")
            server = news_server.NewsServer(script=script, request_log=os.path.join(folder, "log")).start()
            self.addCleanup(server.stop)
            with open(script, "w", encoding="utf-8") as file:
                file.write('good\n[{"KEYID": "K", "TITLE": "标题", "OPTDATE": "20260105"}]')
            url = "http://127.0.0.1:%d/getInfo.do" % server.port
            with urllib.request.urlopen(url, timeout=10) as answer:
                self.assertEqual(json.loads(answer.read())["DATAS"][0]["TITLE"], "标题")
            with open(os.path.join(folder, "log"), encoding="utf-8") as log:
                self.assertEqual(log.read(), "/getInfo.do\n")


if __name__ == "__main__":
    unittest.main()

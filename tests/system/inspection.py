"""Asks the stand-in host what it holds (the --inspect option): its visible windows, the rows of their list views,
and how many GDI objects, windows and threads the process has."""

import os
import re
import time

PATIENCE = 60


class Inspector:
    def __init__(self, directory, trace_path):
        self.request = directory / "Inspect.ask"
        self.trace_path = trace_path
        self.asked = 0

    def arguments(self):
        return ["--inspect", "Z:" + str(self.request).replace("/", "\\")]

    def _trace(self):
        try:
            return self.trace_path.read_text(encoding="utf-8", errors="replace").splitlines()
        except FileNotFoundError:
            return []

    def ask(self, request=None):
        """The trace lines of one answer, without its closing line."""
        self.asked += 1
        request = request or str(self.asked)
        marker = "inspected " + request
        # Written whole under another name first: the host takes the request as soon as the file is there, and one
        # that it found empty would never be answered.
        draft = self.request.with_suffix(".draft")
        draft.write_text(request)
        os.replace(draft, self.request)
        deadline = time.monotonic() + PATIENCE
        while marker not in (lines := self._trace()):
            if time.monotonic() > deadline:
                raise AssertionError("the host did not answer inspection %d" % self.asked)
            time.sleep(0.05)
        end = lines.index(marker)
        start = max((i for i in range(end) if lines[i].startswith("inspected ")), default=-1) + 1
        return lines[start:end]

    def rows(self, title):
        """The list rows of the window with that title, each as its texts."""
        prefix = "list %s|" % title
        return [line[len(prefix):].split("|")[1:] for line in self.ask() if line.startswith(prefix)]

    def resources(self):
        """(GDI objects, windows, threads) of the host's process."""
        for line in self.ask():
            found = re.fullmatch(r"resources gdi=(\d+) windows=(\d+) threads=(\d+)", line)
            if found:
                return tuple(int(value) for value in found.groups())
        raise AssertionError("the answer had no resource counts")

    def address_control_remains(self):
        """How many GDI objects the system keeps of each address control made and destroyed; once per host."""
        for line in self.ask("ipaddress"):
            found = re.fullmatch(r"ipaddress remains (\d+) of 4", line)
            if found:
                return int(found.group(1)) / 4
        raise AssertionError("the answer had no address control count")


RESOURCES = ("GDI objects", "windows", "threads")


def settled(inspector):
    """The counts once two readings in a row agree."""
    last = inspector.resources()
    for _ in range(50):
        current = inspector.resources()
        if current == last:
            break
        last = current
    return last


def check_round_trips(test, inspector, name, round_trip, rounds=6, warm_up=2, allowance=(0, 0, 0)):
    """Opens and closes a window `rounds` times after `warm_up` times and fails the test when the process then holds
    more than before, beyond `allowance` per round for what the platform itself keeps. A count that grew once, by
    what the platform makes at a time of its own (later on a busy machine, so within the rounds), is told from a leak
    by a second set of rounds: a leak grows again."""
    with test.subTest(window=name):
        for _ in range(warm_up):
            round_trip()
        for _ in range(2):
            before = settled(inspector)
            for _ in range(rounds):
                round_trip()
            limit = tuple(b + round(a * rounds) for b, a in zip(before, allowance))
            # What a window frees late (a thread that ends, a deferred free) is waited for; what it leaks never goes.
            deadline = time.monotonic() + 20
            while True:
                after = inspector.resources()
                if all(a <= b for a, b in zip(after, limit)) or time.monotonic() > deadline:
                    break
                time.sleep(0.2)
            grown = {what: (b, a) for what, b, a in zip(RESOURCES, limit, after) if a > b}
            if not grown:
                return
        test.assertEqual(grown, {}, "%s, twice %d times opened and closed: (limit, after) %s" % (name, rounds, grown))

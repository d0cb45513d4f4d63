"""How the stand-in host answers while it works: a pinger program in the host's Wine prefix sends WM_NULL to the
host's main window every 200 ms and times each answer, and the host process's resident memory is read from the
system. A window that does not answer within a bound is frozen, whatever it is doing. What the desktop itself holds
after a top-level window is hidden or closed (about 2 s in any program, without a window manager) is left out."""

import os
import subprocess
import threading
import time

from test_host import BUILD

PINGER = BUILD / "bin" / "window_pinger.exe"
HOST_WINDOW = "QuorvelHostWindow"
PATIENCE = 90


class Pinger:
    """Times the answers of the host's main window from the moment it is made until stop()."""

    def __init__(self, test):
        self._lock = threading.Condition()
        self._longest = 0.0
        self._answers = 0
        self._sent_at = None  # when the message that is still waiting for its answer went out
        self._found = False
        self._gone = False
        self.process = subprocess.Popen(["wine", str(PINGER), HOST_WINDOW], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        test.addCleanup(self.stop)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.process.stdout:
            word, _, value = line.strip().partition(" ")
            with self._lock:
                if word == "found":
                    self._found = True
                elif word == "sent":
                    self._sent_at = time.monotonic()
                elif word in ("answered", "silent"):
                    # The part of the wait that the desktop itself holds a thread after a window went is left out.
                    waited, excused = (float(number) / 1000 for number in value.split())
                    waited = max(0.0, waited - excused)
                    # A wait that began before the last reset counts only from the reset.
                    if self._sent_at is not None:
                        waited = min(waited, time.monotonic() - self._sent_at)
                    self._sent_at = None
                    self._answers += 1
                    self._longest = max(self._longest, waited)
                elif word == "gone":
                    self._gone = True
                self._lock.notify_all()
        with self._lock:
            self._gone = True
            self._lock.notify_all()

    def wait_for_window(self):
        """Waits until the pinger has found the host's main window and had a first answer, and forgets that answer:
        the window is made before the host loads the module, so the first one waits for the host's own start."""
        self._wait(lambda: self._answers > 0, "the host's main window to answer a first time")
        self.reset()

    def _wait(self, condition, what):
        deadline = time.monotonic() + PATIENCE
        with self._lock:
            while not condition():
                if self._gone or time.monotonic() > deadline:
                    raise AssertionError("waited in vain for " + what)
                self._lock.wait(0.2)

    def reset(self):
        """Forgets the answers so far: longest() then covers only what comes after."""
        with self._lock:
            self._longest = 0.0
            # A message already waiting counts from now on.
            if self._sent_at is not None:
                self._sent_at = time.monotonic()

    def longest(self):
        """The longest wait for an answer, in seconds, since the start or the last reset, up to now: it waits for an
        answer to a message sent after this call, so a window that is frozen now counts however long it stays so."""
        with self._lock:
            wanted = self._answers + (2 if self._sent_at is not None else 1)
        self._wait(lambda: self._answers >= wanted, "an answer of the host's main window")
        with self._lock:
            return self._longest

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def _status_mb(host, key):
    with open("/proc/%d/status" % host.process.pid) as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024
    raise AssertionError("the host's process has no %s count" % key)


def memory_mb(host):
    """The resident memory of the host's process now, in MB (1,048,576 bytes)."""
    return _status_mb(host, "VmRSS")


def peak_memory_mb(host):
    """The highest resident memory that the host's process has had, in MB."""
    return _status_mb(host, "VmHWM")

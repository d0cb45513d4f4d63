"""Runs QuorvelHost.exe on a host directory and plays the trader on its display: finds its windows, types and
clicks with xdotool, follows its trace as it grows, and takes screenshots.

It needs a display and Wine, as scripts/desktop gives them; scripts/run and the system tests use it.
"""

import os
import pathlib
import shutil
import signal
import subprocess
import time

PATIENCE = 60


class HostSession:
    def __init__(self, directory, *arguments, trace="trace.txt"):
        self.directory = pathlib.Path(directory)
        self.trace_path = self.directory / trace
        if self.trace_path.exists():
            self.trace_path.unlink()
        command = ["wine", str(self.directory / "QuorvelHost.exe"), "--trace", str(self.trace_path), *arguments]
        # A group of its own, so that stopping it also ends what Wine started for it.
        self.process = subprocess.Popen(command, cwd=self.directory, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        self.read = 0

    # The trace.
    def lines(self):
        try:
            return self.trace_path.read_text(encoding="utf-8", errors="replace").splitlines()
        except FileNotFoundError:
            return []

    def new_lines(self):
        """The lines written since the last call."""
        lines = self.lines()
        fresh = lines[self.read:]
        self.read = len(lines)
        return fresh

    def wait_for(self, condition, what, patience=PATIENCE):
        """Waits until condition() gives something true and returns it; fails with `what` when it never does."""
        deadline = time.monotonic() + patience
        while True:
            found = condition()
            if found:
                return found
            if time.monotonic() > deadline:
                raise AssertionError("waited in vain for %s; the trace says:\n%s" % (what, "\n".join(self.lines())))
            time.sleep(0.05)

    def wait_for_line(self, text, patience=PATIENCE):
        return self.wait_for(lambda: next((line for line in self.lines() if text in line), None), repr(text),
                             patience)

    def has_line(self, text):
        return any(text in line for line in self.lines())

    # Windows of the display.
    @staticmethod
    def windows(name):
        """The mapped X windows whose title is `name`, a regular expression of the whole title."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name],
                                capture_output=True, text=True, timeout=PATIENCE)
        return result.stdout.split()

    def window(self, name, count=1, patience=PATIENCE):
        """The last of the windows with the title, once `count` of them are mapped."""
        def search():
            found = self.windows(name)
            return found[-1] if len(found) >= count else None
        return self.wait_for(search, "the window " + name, patience)

    def focused(self, name, count=1, patience=PATIENCE):
        """The window as window() finds it, once it has the keyboard focus: without a window manager a window that has
        just come up takes the focus a moment later, and keys typed before then are lost."""
        window = self.window(name, count, patience)
        self.focus(window)
        return window

    def window_gone(self, name, patience=PATIENCE):
        self.wait_for(lambda: not self.windows(name), "the window %s to go" % name, patience)

    @staticmethod
    def geometry(window):
        output = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                                text=True, check=True).stdout
        values = dict(line.split("=", 1) for line in output.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, window, x, y):
        left, top, _, _ = self.geometry(window)
        subprocess.run(["xdotool", "mousemove", str(left + x), str(top + y), "click", "1"], check=True)

    @staticmethod
    def focus(window):
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=PATIENCE)

    @staticmethod
    def type(text):
        # "--" ends the options: a text may begin with "-". A character that the keyboard has no key for is typed on
        # a key that xdotool lends it and takes back after the delay: a program that reads the key later, on a busy
        # machine, reads another character. Such characters get a delay that leaves the program time to read them.
        delay = "30" if text.isascii() else "400"
        subprocess.run(["xdotool", "type", "--delay", delay, "--", text], check=True, timeout=PATIENCE)

    @staticmethod
    def key(*names):
        subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)

    @staticmethod
    def screenshot(path):
        subprocess.run(["import", "-window", "root", str(path)], check=True, timeout=PATIENCE)

    @staticmethod
    def still_screenshot(path, patience=PATIENCE):
        """A screenshot once two pictures of the display in a row are the same: a window that has just come up or
        changed paints a moment later."""
        def picture():
            return subprocess.run(["import", "-window", "root", "ppm:-"], capture_output=True, check=True,
                                  timeout=PATIENCE).stdout
        last = picture()
        deadline = time.monotonic() + patience
        while (current := picture()) != last:
            if time.monotonic() > deadline:
                raise AssertionError("the display did not hold still")
            last = current
            time.sleep(0.1)
        pathlib.Path(path).parent.mkdir(parents=True, exist_ok=True)
        pathlib.Path(path).write_bytes(subprocess.run(["convert", "ppm:-", "png:-"], input=current,
                                                      capture_output=True, check=True, timeout=PATIENCE).stdout)

    # The end.
    def finish(self, patience=PATIENCE):
        """Waits for the host to end and gives its exit code and output."""
        try:
            output, _ = self.process.communicate(timeout=patience)
        except subprocess.TimeoutExpired:
            self.stop()
            raise AssertionError("the host did not end; the trace says:\n" + "\n".join(self.lines()))
        return self.process.returncode, output.decode("utf-8", "replace")

    def stop(self):
        """Ends the host that this session started, with the processes that Wine started for it."""
        if self.process.returncode is not None:
            return
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.communicate()
        # Wine may run the program in a process of its own that outlives the one started here. On a desktop of its
        # own (scripts/desktop), every program of the prefix is this session's, so they all go.
        if os.environ.get("QUORVEL_DESKTOP"):
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)


def make_host_directory(target, sample, dist, ports, overrides=None):
    """Copies the sample directory and the shipped programs into `target`, with the servers' ports in Host.ini and
    the values of `overrides`, a dict of (section, key) -> value."""
    overrides = dict(overrides or {})
    target = pathlib.Path(target)
    shutil.copytree(sample, target, dirs_exist_ok=True)
    for item in pathlib.Path(dist).iterdir():
        shutil.copy(item, target)
    lines, section = [], None
    for line in (target / "Host.ini").read_text(encoding="utf-8-sig").splitlines():
        if line.startswith("["):
            section = line.strip("[]")
        elif "=" in line and section is not None and (section, line.split("=", 1)[0]) in overrides:
            line = "%s=%s" % (line.split("=", 1)[0], overrides.pop((section, line.split("=", 1)[0])))
        elif line.startswith("Port=") and section in ports:
            line = "Port=%d" % ports[section]
        lines.append(line)
    for (section, key), value in overrides.items():
        lines += ["[%s]" % section, "%s=%s" % (key, value)]
    (target / "Host.ini").write_text("\r\n".join(lines) + "\r\n", encoding="utf-8-sig")
    return target

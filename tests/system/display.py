"""What the system tests do on the display as the trader does: find the host's windows by their titles, wait for a
condition, press keys and click on a window, take a screenshot once the display holds still.

A window can go at any moment: the host ends a few seconds after the key that ends it, later on a busy machine, and
a notice closes by itself. So an action on a window says whether the window was still there, instead of failing
with the window's error or waiting in vain for it, and a wait is for a condition, never for a fixed time."""

import pathlib
import subprocess
import sys
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "demo"))
from host_session import HostSession  # noqa: E402

# Only a bound for a fault: every wait ends as soon as its condition holds.
PATIENCE = 60


def xdotool(*arguments):
    """What xdotool printed; an error (a window that went) leaves it empty."""
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=PATIENCE).stdout


def done(*arguments):
    """Whether xdotool did it: false when its window was gone."""
    return subprocess.run(["xdotool", *arguments], capture_output=True, timeout=PATIENCE).returncode == 0


def windows(name):
    """The mapped windows whose whole title matches the regular expression `name`, in the stacking order."""
    return xdotool("search", "--onlyvisible", "--name", "^%s$" % name).split()


def wait_until(condition, what, patience=PATIENCE):
    """What condition() gives once it is true; it is asked at least once and once more at the end of the patience,
    however long each asking takes on a busy machine."""
    deadline = time.monotonic() + patience
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise AssertionError("waited in vain for " + what)
        time.sleep(0.1)


def geometry(window):
    """(x, y, width, height) of the window on the screen; None when it is gone."""
    values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split())
    if not {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
        return None
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def press_on(window, *keys, focus=True):
    """Focuses the window (unless told not to) and sends it the keys; false when it went before the keys reached
    it."""
    if focus and not done("windowfocus", "--sync", window):
        return False
    return done("key", "--window", window, *keys)


def press(name, *keys, focus=True):
    """Presses the keys on the last window with that title; false when there is none, or it went meanwhile."""
    found = windows(name)
    return bool(found) and press_on(found[-1], *keys, focus=focus)


def click_on(window, x, y, *buttons):
    """Clicks at (x, y) of the window (button 1 unless named); false when the window is gone."""
    place = geometry(window)
    if place is None:
        return False
    return done("mousemove", "--sync", str(place[0] + x), str(place[1] + y), "click", *(buttons or ["1"]))


def key_until_ended(process, name, key, patience=PATIENCE, again=3):
    """Presses the key on the window with that title until the process ends, as a trader does whose first key the
    window did not take (without a window manager the focus may still be on its way to it). Gives the seconds from
    the first key that reached the window (or from the call, when none did) to the end; None when the process did
    not end within `patience` of that moment. A window that has gone, or has not yet come, is not pressed. The key
    comes again after `again` seconds, longer than the host takes to end after a key that it took (about two).

    The keys come from a thread of their own, so that the end is seen the moment it comes, also while xdotool waits
    for the focus on a window that is on its way out."""
    start = time.monotonic()
    first = []
    stop = threading.Event()

    def keys():
        while not stop.is_set():
            if press(name, key) and not first:
                first.append(time.monotonic())
            stop.wait(again)

    presser = threading.Thread(target=keys, daemon=True)
    presser.start()
    try:
        while True:
            try:
                process.wait(timeout=0.05)
                return time.monotonic() - (first[0] if first else start)
            except subprocess.TimeoutExpired:
                if time.monotonic() > (first[0] if first else start) + patience:
                    return None
    finally:
        stop.set()
        # No key may come after the return, on a window of the next host with the same title.
        presser.join(PATIENCE)


# A screenshot once the display holds still, for a window that has just come up or changed.
still_screenshot = HostSession.still_screenshot

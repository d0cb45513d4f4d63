"""Logs in by itself: runs the host on a prepared host directory, says each step of the login as the host's trace
records it, and keeps screenshots of the login window and of the host's main window.

usage: python3 demo/log_in.py HOST_DIRECTORY SCREENSHOT_FOLDER ACCOUNT PASSWORD   (on a display, with Wine)
Ends with 0 only when the login sequence completed.
"""

import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from host_session import HostSession  # noqa: E402

LOGIN_WINDOW = "登录"
MAIN_WINDOW = "Quorvel 主程序.*"
AGREEMENT_WINDOW = " *入市协议"
LOGIN_DONE = "code E001"
STEP_KINDS = ("wait", "message", "error", "notice", "log", "code")


def say(text):
    print(text, flush=True)


def say_step(line):
    """Says a line of the trace; a packet by its channel, type and size, as its bytes tell a reader nothing."""
    parts = line.split(" ", 3)
    if parts[0] == "packet" and len(parts) == 4:
        line = "packet %s %s (%d 字节)" % (parts[1], parts[2], len(parts[3]) // 2)
    say("   " + line)


def screen_pixels(left, top, width, height):
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, left, top),
                           "+repage", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def page_drawn(session, window):
    """Whether the agreement's page is drawn and holds still: the page's area, between the title bar and the
    buttons, white for the most part and with text on it, the same in two pictures running."""
    left, top, width, height = session.geometry(window)
    box = (left + 40, top + 60, max(width - 80, 1), max(height - 140, 1))
    pixels = screen_pixels(*box)
    channels = list(zip(pixels[0::3], pixels[1::3], pixels[2::3]))
    white = sum(1 for pixel in channels if min(pixel) > 240)
    ink = sum(1 for pixel in channels if max(pixel) < 110)
    return white > len(channels) // 2 and ink > 100 and screen_pixels(*box) == pixels


def main():
    directory, shots, account, password = sys.argv[1:5]
    shots = pathlib.Path(shots)
    shots.mkdir(parents=True, exist_ok=True)

    # First the login window as the trader sees it, with the account filled in; Esc then leaves the host.
    say("1. 登录窗口")
    first = HostSession(directory, "--user", account, trace="login-window.txt")
    try:
        # The window paints after it is mapped, and takes the keys once it has the focus.
        first.focused(LOGIN_WINDOW)
        first.still_screenshot(shots / "login.png")
        say("   截图: %s" % (shots / "login.png"))
        first.key("Escape")
        first.finish()
    finally:
        first.stop()

    # Then the automatic login with the start parameters.
    say("2. 自动登录 %s" % account)
    session = HostSession(directory, "--user", account, "--password", password)
    try:
        deadline = time.monotonic() + 120
        agreed = False
        while not session.has_line(LOGIN_DONE):
            if not agreed and session.windows(AGREEMENT_WINDOW):
                # The sample asks for the market-entry agreement before the first login; Enter agrees. The window
                # maps before its page is drawn, so the picture waits for the page.
                window = session.window(AGREEMENT_WINDOW)
                session.wait_for(lambda: page_drawn(session, window), "the agreement's page to be drawn")
                session.screenshot(shots / "agreement.png")
                say("   入市协议: 同意 (截图: %s)" % (shots / "agreement.png"))
                session.focus(window)
                session.key("Return")
                agreed = True
            for line in session.new_lines():
                if line.split(" ", 1)[0] in STEP_KINDS:
                    say_step(line)
            if session.process.poll() is not None or time.monotonic() > deadline:
                for line in session.new_lines():
                    say_step(line)
                say("登录没有完成。")
                return 1
            time.sleep(0.05)
        for line in session.new_lines():
            say_step(line)
        say("3. 登录完成")
        session.window(MAIN_WINDOW)
        # Only a picture for looking at: the quotes that keep coming never let the display hold still.
        time.sleep(1)
        session.screenshot(shots / "main.png")
        say("   截图: %s" % (shots / "main.png"))
        return 0
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())

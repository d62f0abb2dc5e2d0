#!/usr/bin/env python3
"""End-to-end test of show-viewer on native Wayland, under weston.

Usage: xvfb-run -s "-screen 0 1024x768x24" e2e_wayland_test.py <show-viewer
built for 127.0.0.1:PORT> <samples folder> <PORT>

Starts weston with its x11 backend inside the X server that DISPLAY names (a
private Xvfb): weston's output fills that screen, so the screen read back from
the X server is weston's, and xdotool's input on it reaches weston's clients.
The program runs as a pure Wayland client: QT_QPA_PLATFORM=wayland, a private
XDG_RUNTIME_DIR, no DISPLAY. Weston places windows where it likes, so the test
finds the window on the screen; Qt draws its title bar itself, 3 pixels of
frame on the sides and below and 30 above the client area (at scale 1).
A picture server in this process serves the sample folder on 127.0.0.1:PORT
(for the account "stall": the headers and the first bytes of the animated
sample, then only what the test releases). Checked:
  1. the window has the form's outer size;
  2. each still picture format shows at the box's top-left corner, pixel for
     pixel as the sample decodes, on the button face, cut off where the window
     ends; the animated sample shows;
  3. the animation keeps moving while the next lookup's download is stalled
     mid-body (the event loop is blocked in a read meanwhile): the box draws
     from its own thread;
  4. a click on the title bar's maximise button, a double-click on the title
     bar and weston's own maximise key (super+shift+M) leave the program
     running, with the form at its place and the picture in the box;
  5. Esc ends the program with exit code 0;
  6. under weston --scale=2 a picture shows twice its size, each pixel a 2x2
     block, and Esc ends the program with 0.
Exit code 77 means weston, a tool or the display is missing (the test is skipped).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from e2e_support import (BALL, GREEN, SHIRT, SKIPPED, STILL_FORMATS, PictureServer, decode_sample,
                         expect_animation_during_stall, expect_exit_zero, fail, find_run,
                         missing_prerequisite, pixel,
                         region_differences, save_screen_on_failure, say, scaled_box_rows,
                         screen_pixels, wait_for, wait_until, xdotool)

SCREEN = (1024, 768)  # the size the test's CMakeLists.txt gives the X server
OUTER = (334, 298)  # the form's outer size, Qt's title bar included
FRAME, TITLE = 3, 30  # Qt's title bar around the client area, at scale 1
BOX = (72, 40, 208, 288)  # the picture box in the client area
EDIT = (56 + 60, 8 + 12)
BUTTON = (200 + 48, 8 + 12)
MAXIMISE_FROM_RIGHT = 39  # the title bar's maximise button, from the window's right edge
SOCKET = "show-viewer-e2e"


class Weston:
    """Weston on the X server that DISPLAY names, with a runtime folder of its own."""

    def __init__(self, scale):
        self.runtime = tempfile.mkdtemp(prefix="show-viewer-wayland-")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        env.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(self.runtime, "weston.log"), "w+")
        # Its output fills the X screen: the size is given in surface units.
        # --idle-time=0: no screen lock after five idle minutes.
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--socket={SOCKET}",
             f"--width={SCREEN[0] // scale}", f"--height={SCREEN[1] // scale}",
             f"--scale={scale}", "--idle-time=0"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        socket = os.path.join(self.runtime, SOCKET)
        if not wait_until(lambda: os.path.exists(socket) or self.process.poll() is not None, 30) \
                or self.process.poll() is not None:
            self.log.seek(0)
            fail("weston did not start:\n" + self.log.read())

    def client_env(self):
        """A pure Wayland client's environment: no X display."""
        env = dict(os.environ, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET,
                   XDG_RUNTIME_DIR=self.runtime)
        for name in ("DISPLAY", "QT_SCALE_FACTOR", "QT_WAYLAND_DISABLE_WINDOWDECORATION"):
            env.pop(name, None)
        return env

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Window:
    """Where the window is on the screen: its outer rectangle and its client
    area's top-left corner, at `scale`."""

    def __init__(self, outer, scale):
        self.outer = outer
        self.scale = scale
        self.client = (outer[0] + FRAME * scale, outer[1] + TITLE * scale)

    def at(self, spot):
        """A spot of the client area (form units) on the screen."""
        return (self.client[0] + spot[0] * self.scale, self.client[1] + spot[1] * self.scale)

    def box_seen(self):
        """The part of the box that the window shows, in screen pixels."""
        bottom = self.outer[1] + self.outer[3] - FRAME * self.scale
        return (BOX[2] * self.scale,
                min(BOX[3] * self.scale, bottom - self.at(BOX)[1]))


def find_window(shot, face, scale):
    """The window, found from the edit box's white inside: the rows just above
    it run in the button face from the window's left edge to its right one,
    the title bar goes up from there (in a column clear of its icon and
    title), and the client area goes down in a column clear of every control."""
    width, rgb = shot
    height = len(rgb) // (width * 3)
    edit = find_run(shot, (255, 255, 255), 120 * scale)
    if not edit or edit[1] < 8 * scale:
        return None
    x, y = edit[0] - 8 * scale, edit[1] - 5 * scale
    if pixel(shot, x, y) != face:
        return None
    left, right = x, x
    while left > 0 and pixel(shot, left - 1, y) == face:
        left -= 1
    while right < width - 1 and pixel(shot, right + 1, y) == face:
        right += 1
    top = y
    while top > 0 and pixel(shot, left + 40 * scale, top - 1) == face:
        top -= 1
    bottom = y
    column = left + (FRAME + 310) * scale
    while bottom < height - 1 and pixel(shot, column, bottom + 1) == face:
        bottom += 1
    return Window((left, top, right - left + 1, bottom - top + 1), scale)


def point(env, at):
    """Moves weston's pointer to `at`: weston turns the X pointer's moves into
    relative motion, so the pointer goes to the corner first."""
    xdotool(env, "mousemove", 0, 0)
    time.sleep(0.1)
    xdotool(env, "mousemove", *at)
    time.sleep(0.1)


def click(env, at, repeat=1):
    point(env, at)
    xdotool(env, "click", "--repeat", repeat, "--delay", 80, "1")


class Session:
    """One run of the program under one weston."""

    def __init__(self, program, weston, scale, face):
        self.x_env = dict(os.environ)
        self.scale = scale
        self.face = face
        self.program = subprocess.Popen([program], env=weston.client_env())
        self.window = None

    def settle(self, what, outer_size=None):
        """Waits until the window stands still on the screen (weston animates
        its windows in) and, when given, has `outer_size`."""
        last = [None]

        def still():
            if self.program.poll() is not None:
                fail(f"the program ended (exit code {self.program.returncode}) {what}")
            found = find_window(screen_pixels(self.x_env), self.face, self.scale)
            if found and found.outer == (last[0].outer if last[0] else None) and \
                    (outer_size is None or found.outer[2:] == outer_size):
                return True
            last[0] = found
            time.sleep(0.3)
            return False

        wait_for(still, 30, f"the window {what}" +
                 (f" at {outer_size}, last seen at {last[0] and last[0].outer}" if outer_size else ""))
        self.window = last[0]
        return self.window

    def look_up(self, account):
        click(self.x_env, self.window.at(EDIT), repeat=3)
        xdotool(self.x_env, "key", "End", *["BackSpace"] * 10)
        xdotool(self.x_env, "type", "--delay", "30", account)
        click(self.x_env, self.window.at(BUTTON))

    def box_pixel(self, spot):
        at = self.window.at(BOX)
        return pixel(screen_pixels(self.x_env),
                     at[0] + spot[0] * self.scale, at[1] + spot[1] * self.scale)

    def expect_picture(self, samples, account):
        rows = scaled_box_rows(decode_sample(samples, account), self.window.box_seen(), self.face,
                               self.scale)
        differences = [None]

        def shown():
            differences[0] = region_differences(screen_pixels(self.x_env),
                                                self.window.at(BOX), rows)
            return differences[0][0] == 0

        if not wait_until(shown, 20):
            fail(f"the box does not show {account} ({STILL_FORMATS[account]}) at scale "
                 f"{self.scale}: {differences[0][0]} pixels differ; the first: {differences[0][1]}")
        # The window's bottom edge cuts the box off, and nothing of it shows on
        # the frame below: a subsurface is not clipped by its window.
        box = self.window.at(BOX)
        frame = [bytes(self.face) * (len(rows[0]) // 3)] * (FRAME * self.scale)
        outside = region_differences(screen_pixels(self.x_env),
                                     (box[0], box[1] + len(rows)), frame)
        if outside[0]:
            fail(f"{account}: the box shows beyond the window's client area: {outside[1]}")
        say(f"{account} ({STILL_FORMATS[account]}) shown pixel for pixel at scale {self.scale}")

    def expect_form(self, what):
        """The program runs, and the window shows the form with the animated
        sample in the box."""
        self.settle(what)
        wait_for(lambda: self.box_pixel(SHIRT) == GREEN, 20, f"the picture in the box {what}")
        edit = self.window.at((EDIT[0], EDIT[1] - 6))
        if pixel(screen_pixels(self.x_env), *edit) != (255, 255, 255):
            fail(f"no edit box at its place {what}")
        say(f"the program runs and shows the form {what}")

    def end_with_escape(self):
        click(self.x_env, self.window.at(EDIT))
        xdotool(self.x_env, "key", "Escape")
        expect_exit_zero(self.program, "Esc")

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def run_at_scale_1(program, samples, server):
    weston = Weston(1)
    session = None
    try:
        save_screen_on_failure(dict(os.environ))
        session = Session(program, weston, 1, FACE)
        session.settle("after the start", OUTER)
        say(f"the window has its outer size {OUTER} at {session.window.outer[:2]}")

        for account in STILL_FORMATS:
            session.look_up(account)
            session.expect_picture(samples, account)

        session.look_up("10006")
        wait_for(lambda: session.box_pixel(SHIRT) == GREEN, 20, "the animated picture")
        say("the animated picture shows")
        session.look_up("stall")
        expect_animation_during_stall(server, lambda: session.box_pixel(BALL))
        server.stall.finish()
        wait_for(lambda: session.box_pixel(SHIRT) == GREEN, 20, "the picture after the stall")

        # The title bar and weston's maximise key: the program lives on.
        outer = session.window.outer
        click(session.x_env, (outer[0] + outer[2] - MAXIMISE_FROM_RIGHT, outer[1] + TITLE // 2))
        session.expect_form("after a click on the maximise button")
        if session.window.outer[2] <= OUTER[0]:
            fail(f"the maximise button did not maximise the window: {session.window.outer}")
        outer = session.window.outer
        click(session.x_env, (outer[0] + outer[2] // 2, outer[1] + TITLE // 2), repeat=2)
        session.expect_form("after a double-click on the title bar")
        xdotool(session.x_env, "key", "super+shift+m")
        session.expect_form("after super+shift+M")
        xdotool(session.x_env, "key", "super+shift+m")
        session.expect_form("after super+shift+M once more")

        session.end_with_escape()
    finally:
        if session:
            session.close()
        weston.close()


def run_at_scale_2(program, samples):
    weston = Weston(2)
    session = None
    try:
        session = Session(program, weston, 2, FACE)
        session.settle("at scale 2", (OUTER[0] * 2, OUTER[1] * 2))
        say("the window has twice its outer size at scale 2")
        session.look_up("10005")
        session.expect_picture(samples, "10005")
        session.end_with_escape()
    finally:
        if session:
            session.close()
        weston.close()


FACE = (239, 239, 239)  # Qt's button face, which the window and the box show


def main():
    program, samples, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    missing = missing_prerequisite(("weston", "xdotool", "import", "convert", "identify"))
    if missing:
        print(f"e2e: {missing}; skipped")
        return SKIPPED
    server = PictureServer(samples, port)
    try:
        run_at_scale_1(program, samples, server)
        run_at_scale_2(program, samples)
        return 0
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())

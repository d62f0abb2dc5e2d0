#!/usr/bin/env python3
"""End-to-end test of show-viewer on native Wayland, under a real compositor
at a display scale.

Usage: xvfb-run -s "-screen 0 WxHx24" e2e_wayland_test.py <show-viewer-e2e>
<samples folder> <weston|kwin|mutter> <per cent> <Qt version>

The X screen is the compositor's output in device pixels (1024 x 768 logical
pixels times the scale). The compositor (wayland_compositors.py) runs nested
in that X server, so the screen read back from it is the compositor's, and
xdotool's input on it reaches the program, a pure Wayland client
(QT_QPA_PLATFORM=wayland, no DISPLAY). mutter 50, which cannot nest, runs
headless with a monitor of the X screen's size, read and driven through its
ScreenCast and RemoteDesktop interfaces (mutter_headless.py). Compositors place windows where they
like, so the test finds the window on the screen: Qt draws its title bar
itself (3 units of frame on the sides and below and 30 above the client area)
where the compositor does not offer to frame windows (weston, mutter, KWin 6
without a decoration theme); KWin 5 without one leaves the window bare. The
pointer is parked outside the
window before every screenshot. A picture server in this process serves the
sample folder on 127.0.0.1, on a free port (for the account "stall": the headers and the
first bytes of the animated sample, then only what the test releases).
Checked:
  1. the window has the form's outer size at the scale;
  2. each still picture format shows from the box's top-left corner in device
     pixels, each device pixel showing the picture pixel under its centre
     (nearest neighbour), on the button face, cut off where the window ends;
  3. nothing outside the box changes when a picture shows: not the other
     controls, not the rest of the window, not the screen around it (a
     subsurface is not clipped by its window);
  4. the animation keeps moving while the next lookup's download is stalled
     mid-body (the event loop is blocked in a read meanwhile): the box draws
     from its own thread (where the build has the box's Wayland surface);
  5. under weston at 100 %: a click on the title bar's maximise button, a
     double-click on the title bar and weston's own maximise key
     (super+shift+M) leave the program running, with the form at its place
     and the picture in the box;
  6. Esc ends the program with exit code 0.
At 125 % the window is 417.5 x 372.5 device pixels, and the compositor draws
Qt's buffer of whole pixels that fraction smaller: each screen pixel may then
blend the expected one with its right and lower neighbours. Where mutter shows
a fractional scale shrunk to logical pixels, 2 is checked on the picture's
areas of one colour at that size, and 3 on the screen around the window.
Exit code 77 means that the compositor, a tool or the display is missing, or
that the compositor or Qt cannot do the scale (the test is skipped).
"""
import os
import subprocess
import sys
import time

from e2e_support import (BALL, GREEN, PAPER, RED, SHIRT, SKIPPED, STILL_FORMATS, PictureServer,
                         blended_differences, decode_sample, device_length, differences_outside,
                         expect_animation_during_stall, expect_exit_zero, fail, find_run,
                         missing_prerequisite, pixel, region_differences, save_screen_on_failure,
                         say, scaled_box_rows, uniform_differences, wait_for, wait_until)
from wayland_compositors import CompositorError, CompositorLacks, make_compositor

OUTER = (334, 298)  # the form's outer size
FRAME, TITLE = 3, 30  # Qt's title bar around the client area, in form units
BOX = (72, 40, 208, 288)  # the picture box in the client area
EDIT_RECT = (56, 8, 136, 24)
BUTTON_RECT = (200, 8, 96, 24)
EDIT = (56 + 60, 8 + 12)
BUTTON = (200 + 48, 8 + 12)
MAXIMISE_FROM_RIGHT = 39  # the title bar's maximise button, from the window's right edge
FACE = (239, 239, 239)  # Qt's button face, which the window and the box show


class Window:
    """Where the window is on the screen at `percent` per cent. `outer` is
    the button-face rectangle found on the screen: the whole window where Qt
    draws its title bar (its frame has the face's colour), the client area
    where it does not. Its top-left corner is exact. Its right and bottom
    edges are at a whole scale; at a fractional one the compositor blends the
    window's last half pixel into the screen, and Qt's title bar may leave a
    pixel between the client area and the frame unpainted, so the client
    area's size there is the one Qt gives it: each of the window's sizes and
    title-bar margins rounded to device pixels, the client area what the
    margins leave of the window."""

    def __init__(self, outer, percent, qt_title_bar):
        self.outer = outer
        self.percent = percent
        frame = (self.d(FRAME), self.d(TITLE)) if qt_title_bar else (0, 0)
        self.client = (outer[0] + frame[0], outer[1] + frame[1])
        if percent % 100 == 0:
            size = outer[2:]
        else:
            size = (self.d(OUTER[0]), self.d(OUTER[1]))
        bottom = self.d(FRAME) if qt_title_bar else 0
        self.client_end = (outer[0] + size[0] - frame[0], outer[1] + size[1] - bottom)
        # The window is a fraction of a device pixel wide or high: the
        # compositor draws its buffer that fraction smaller, blending.
        self.blended = bool(OUTER[0] * percent % 100 or OUTER[1] * percent % 100)

    def d(self, length):
        return device_length(length, self.percent)

    def at(self, spot):
        """A spot of the client area (form units) on the screen."""
        return (self.client[0] + self.d(spot[0]), self.client[1] + self.d(spot[1]))

    def rect(self, rect):
        """A rectangle of the client area (form units) on the screen, each
        edge scaled."""
        left, top = self.at(rect[:2])
        right, bottom = self.at((rect[0] + rect[2], rect[1] + rect[3]))
        return (left, top, right - left, bottom - top)

    def box_seen(self):
        """The part of the box that the window shows, in screen pixels."""
        left, top, width, height = self.rect(BOX)
        return (min(width, self.client_end[0] - left), min(height, self.client_end[1] - top))

    def box_spot(self, spot):
        """The screen pixel that shows picture pixel `spot` of the box: the
        one whose centre is nearest the picture pixel's centre."""
        box = self.at(BOX)
        return tuple(box[i] + (2 * spot[i] + 1) * self.percent // 200 for i in (0, 1))


def find_window(shot, percent):
    """The window, found from the edit box's white inside: the rows just above
    it run in the button face from the window's left edge to its right one,
    the window goes up from there (in a column clear of Qt's title-bar icon
    and title), and down in a column clear of every control. Qt draws a title
    bar of the face's colour where the compositor offers to decorate no
    window (weston, mutter, KWin without a decoration theme): the edit box
    then lies a title bar's height further down in the face."""
    width, rgb = shot
    height = len(rgb) // (width * 3)
    d = lambda length: device_length(length, percent)
    edit = find_run(shot, (255, 255, 255), d(120))
    if not edit or edit[1] < d(8):
        return None
    x, y = edit[0] - d(8), edit[1] - d(5)
    if pixel(shot, x, y) != FACE:
        return None
    left, right = x, x
    while left > 0 and pixel(shot, left - 1, y) == FACE:
        left -= 1
    while right < width - 1 and pixel(shot, right + 1, y) == FACE:
        right += 1
    top = y
    while top > 0 and pixel(shot, left + d(40), top - 1) == FACE:
        top -= 1
    bottom = y
    column = left + d(FRAME + 310)
    while bottom < height - 1 and pixel(shot, column, bottom + 1) == FACE:
        bottom += 1
    qt_title_bar = edit[1] - top > d(TITLE // 2)
    return Window((left, top, right - left + 1, bottom - top + 1), percent, qt_title_bar)


class Session:
    """One run of the program under one compositor. `percent` is the scale
    that the screen shows: the compositor's, or 100 where the compositor
    shrinks its output to logical pixels."""

    def __init__(self, program, compositor):
        self.compositor = compositor
        self.percent = compositor.percent if compositor.shows_device_pixels else 100
        self.program = subprocess.Popen([program], env=compositor.client_env())
        self.window = None
        self.baseline = None

    def settle(self, what, outer_size=None):
        """Waits until the window stands still on the screen (compositors
        animate windows in) and, when given, has `outer_size` (give or take a
        pixel at a fractional scale, where the compositor rounds)."""
        last = [None]
        # At a fractional scale (or shrunk to logical pixels) the window's
        # right and bottom edges are found up to a frame's width short (see
        # Window).
        slack = 0
        if self.compositor.percent % 100:
            slack = device_length(FRAME, self.percent) + 1

        def still():
            if self.program.poll() is not None:
                fail(f"the program ended (exit code {self.program.returncode}) {what}")
            self.park()
            found = find_window(self.compositor.screen(), self.percent)
            if found and found.outer == (last[0].outer if last[0] else None) and \
                    (outer_size is None or all(-slack <= found.outer[2 + i] - outer_size[i] <= 1
                                               for i in (0, 1))):
                return True
            last[0] = found
            time.sleep(0.3)
            return False

        wait_for(still, 60, f"the window {what}" +
                 (f" at {outer_size}, last seen at {last[0] and last[0].outer}" if outer_size else ""))
        self.window = last[0]
        return self.window

    def park(self):
        """Moves the pointer to the screen's corner farthest from the window,
        away from the button's hover look and the box."""
        width, height = self.screen_size()
        window = self.window.outer if self.window else (0, 0, width // 2, height // 2)
        x = 2 if window[0] + window[2] // 2 > width // 2 else width - 3
        y = 2 if window[1] + window[3] // 2 > height // 2 else height - 3
        self.compositor.point((x, y))

    def screen_size(self):
        if not hasattr(self, "_screen_size"):
            shot = self.compositor.screen()
            self._screen_size = (shot[0], len(shot[1]) // (shot[0] * 3))
        return self._screen_size

    def take_baseline(self):
        """The screen with the form as it is now, for expect_picture's check
        that nothing outside the box changes."""
        self.park()
        time.sleep(0.5)
        self.baseline = self.compositor.screen()

    def look_up(self, account):
        self.compositor.click(self.window.at(EDIT), repeat=3)
        self.compositor.key("End", *["BackSpace"] * 10)
        self.compositor.type(account)
        self.compositor.click(self.window.at(BUTTON))
        self.park()

    def box_pixel(self, spot):
        return self.compositor.pixel(*self.window.box_spot(spot))

    def expect_picture(self, samples, account):
        seen = self.window.box_seen()
        box = self.window.at(BOX)
        image = decode_sample(samples, account)
        rows = scaled_box_rows(image, seen, FACE, self.percent)
        result = [None]
        if not self.compositor.shows_device_pixels:
            # The output is shrunk to logical pixels, blending neighbours:
            # the picture's areas of one colour must show in it at their
            # place, the window's corner found to a pixel.
            how = f"at {self.compositor.percent} % shrunk to logical pixels"

            def shown():
                shot = self.compositor.screen()
                result[0] = min((uniform_differences(shot, (box[0] + dx, box[1] + dy), rows)
                                 for dx in (-1, 0, 1) for dy in (-1, 0, 1)),
                                key=lambda found: found[0])
                return result[0][0] == 0 and result[0][2] > 0
        elif self.window.blended:
            how = f"at {self.percent} %, blended by the compositor's fraction of a pixel"

            def shown():
                result[0] = blended_differences(self.compositor.screen(), box, rows, FACE)
                return result[0][0] == 0
        else:
            how = f"pixel for pixel at {self.percent} %"

            def shown():
                result[0] = region_differences(self.compositor.screen(), box, rows)
                return result[0][0] == 0

        if not wait_until(shown, 20):
            fail(f"the box does not show {account} ({STILL_FORMATS[account]}) {how}: "
                 f"{result[0][0]} of {seen[0] * seen[1]} pixels differ; the first: {result[0][1]}")
        say(f"{account} ({STILL_FORMATS[account]}) shown {how}")
        # The controls change (the text typed, the button's focus), and the
        # box is checked above: anything else that changed since the form
        # stood empty is the box drawn where it must not be. A blending
        # compositor carries the box's edge a pixel further.
        grow = 0 if self.compositor.shows_device_pixels and not self.window.blended else 2
        if not self.compositor.shows_device_pixels:
            # Shrunk, the window's last rows blend the box's edge with Qt's
            # frame below it.
            seen = (seen[0], self.window.outer[1] + self.window.outer[3] + grow - box[1])
        excluded = [(x - grow, y - grow, width + 2 * grow, height + 2 * grow)
                    for x, y, width, height in ((*box, *seen), self.window.rect(EDIT_RECT),
                                                self.window.rect(BUTTON_RECT))]
        outside = differences_outside(self.compositor.screen(), self.baseline, excluded)
        if outside[0]:
            fail(f"{account}: {outside[0]} pixels outside the box changed; the first: {outside[1]}")

    def expect_form(self, what):
        """The program runs, and the window shows the form with the animated
        sample in the box."""
        self.settle(what)
        wait_for(lambda: self.box_pixel(SHIRT) == GREEN, 20, f"the picture in the box {what}")
        edit = self.window.at((EDIT[0], EDIT[1] - 6))
        if pixel(self.compositor.screen(), *edit) != (255, 255, 255):
            fail(f"no edit box at its place {what}")
        say(f"the program runs and shows the form {what}")

    def end_with_escape(self):
        self.compositor.click(self.window.at(EDIT))
        self.compositor.key("Escape")
        expect_exit_zero(self.program, "Esc")

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def has_wayland_surface(program):
    """Whether the program was built with the box's Wayland surface (it then
    links the Wayland client library); without it Qt paints the box, and the
    animation stands still while a download blocks the event loop."""
    out = subprocess.run(["readelf", "-d", program], text=True, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, timeout=60).stdout
    return "libwayland-client" in out


def expect_maximise_keeps_form(session):
    """Qt's title bar and weston's maximise key: the program lives on."""
    compositor = session.compositor
    outer = session.window.outer
    compositor.click((outer[0] + outer[2] - MAXIMISE_FROM_RIGHT, outer[1] + TITLE // 2))
    session.expect_form("after a click on the maximise button")
    if session.window.outer[2] <= OUTER[0]:
        fail(f"the maximise button did not maximise the window: {session.window.outer}")
    outer = session.window.outer
    compositor.click((outer[0] + outer[2] // 2, outer[1] + TITLE // 2), repeat=2)
    session.expect_form("after a double-click on the title bar")
    compositor.key("super+shift+m")
    session.expect_form("after super+shift+M")
    compositor.key("super+shift+m")
    session.expect_form("after super+shift+M once more")


def run(program, samples, server, compositor):
    started = time.monotonic()
    try:
        compositor.start()
    except CompositorLacks as error:
        print(f"e2e: {compositor.name} at {compositor.percent} %: {error}; skipped")
        return SKIPPED
    except CompositorError as error:
        fail(str(error))
    say(f"{compositor.name} ready at {compositor.percent} % in {time.monotonic() - started:.1f} s")
    session = None
    try:
        save_screen_on_failure(dict(os.environ),
                               f"e2e-failure-{compositor.name}-{compositor.percent}.png",
                               compositor.save_screen)
        session = Session(program, compositor)
        size = tuple(device_length(length, session.percent) for length in OUTER)
        session.settle("after the start", size)
        say(f"the window has its outer size {session.window.outer[2:]} at "
            f"{session.window.outer[:2]}")
        session.take_baseline()

        for account in STILL_FORMATS:
            session.look_up(account)
            session.expect_picture(samples, account)

        session.look_up("10006")
        wait_for(lambda: session.box_pixel(SHIRT) == GREEN, 20, "the animated picture")
        say("the animated picture shows")
        session.look_up("stall")
        if has_wayland_surface(program):
            expect_animation_during_stall(server, lambda: session.box_pixel(BALL))
        else:
            say("built without the box's Wayland surface: the animation is not checked during "
                "the stall")
        server.stall.finish()
        wait_for(lambda: session.box_pixel(SHIRT) == GREEN, 20, "the picture after the stall")
        if session.box_pixel(BALL) not in (PAPER, RED):
            fail(f"the animation's ball shows {session.box_pixel(BALL)}")

        if compositor.name == "weston" and compositor.percent == 100:
            expect_maximise_keeps_form(session)

        session.end_with_escape()
    finally:
        if session:
            session.close()
        compositor.stop()
    say(f"{compositor.name} at {compositor.percent} %: {time.monotonic() - started:.1f} s")
    return 0


def main():
    program, samples = sys.argv[1], sys.argv[2]
    name, percent = sys.argv[3], int(sys.argv[4])
    qt_version = tuple(int(part) for part in sys.argv[5].split(".")[:2])
    missing = missing_prerequisite(("xdotool", "import", "convert", "identify", "xdpyinfo",
                                    "readelf", "dbus-daemon"))
    if missing:
        print(f"e2e: {missing}; skipped")
        return SKIPPED
    compositor = make_compositor(name, percent)
    reason = compositor.unsupported(qt_version)
    if reason:
        print(f"e2e: {name} at {percent} %: {reason}; skipped")
        return SKIPPED
    server = PictureServer(samples)
    try:
        return run(program, samples, server, compositor)
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())

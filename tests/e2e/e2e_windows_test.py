#!/usr/bin/env python3
"""End-to-end test of show-viewer.exe under Wine and Xvfb.

Usage: xvfb-run -s "-screen 0 1024x768x24" e2e_windows_test.py <show-viewer.exe
built for 127.0.0.1:PORT> <samples folder> <PORT> <wine64> <Wine prefix> <maker account>

Runs on the X server that DISPLAY names, a private one without a window
manager whose screen is SCREEN; Wine then shows a window's client area only,
as an X window of its own. The test takes the prefix's Wine session for
itself: it ends the running wineserver (whose desktop may be bound to no
display or to another one), starts its own, and at the end stops it and, if
one was running, starts a server again as it found it. It links a CJK font
into the prefix's UI fonts once, so that the Chinese texts show.
A picture server in this process serves the sample folder on 127.0.0.1:PORT
(for the account "stall": the headers and the first bytes of the animated
sample, then only what the test releases). The test types with xdotool,
clicks, and reads the screen back:
  1. the window's client area sits where Wine's frame puts it in a 334x298
     window centred on the screen, and the caption reads as it should;
  2. wininet.dll is not mapped into the process before the first lookup, and
     it is after it; that first request goes out as the fixed rules say;
  3. the focus starts in the edit box, Tab moves it to the button and back,
     Shift+Tab to the button, Space presses the button, Enter does nothing;
  4. each picture format shows at the box's top-left corner, pixel for pixel
     as the sample decodes (with ImageMagick; the 1-bit PCX here), on the
     button-face colour;
  5. an animated GIF keeps changing while the next lookup's download is
     stalled mid-body (Wine's InternetReadFile waits for a whole block, so the
     window's thread is blocked meanwhile);
  6. Esc pressed during that download closes the window at the download's
     next event pass, and the process ends with exit code 0 once the
     download is over; Esc in a fresh window ends the process with 0 as well.
Exit code 77 means a tool, Wine or the display is missing (the test is skipped).
"""
import os
import re
import shutil
import struct
import subprocess
import sys

from e2e_support import (ACCEPT, BALL, GREEN, SHIRT, STALL_HEAD, USER_AGENT, PictureServer,
                         expect_animation_during_stall, expect_exit_zero, fail, is_mapped, pixel,
                         save_screen_on_failure, say, screen_pixels, wait_for, wait_until,
                         window_shown, xdotool)

SCREEN = (1024, 768)  # the size the test's CMake code gives the X server
OUTER = (334, 298)
LEFT, TOP = (SCREEN[0] - OUTER[0]) // 2, (SCREEN[1] - OUTER[1]) // 2
# Wine's metrics for a fixed frame with a caption bar: the dialog frame
# (SM_CXDLGFRAME, SM_CYDLGFRAME) on every side and the caption bar
# (SM_CYCAPTION) above. Without a window manager nothing draws them; the X
# window is the client area, inside the outer rectangle.
FRAME, CAPTION = 3, 19
CLIENT = (LEFT + FRAME, TOP + FRAME + CAPTION, OUTER[0] - 2 * FRAME, OUTER[1] - 2 * FRAME - CAPTION)
EDIT = (CLIENT[0] + 56 + 68, CLIENT[1] + 8 + 12)
BUTTON = (CLIENT[0] + 200 + 48, CLIENT[1] + 8 + 12)
IDLE = (CLIENT[0] + 304, CLIENT[1] + 150)  # on the client area, off every control
BOX = (CLIENT[0] + 72, CLIENT[1] + 40)
BOX_SEEN = (208, CLIENT[3] - 40)  # the window's bottom edge cuts the box off
BLOCK = 512  # what one InternetReadFile of the download waits for under Wine
# The still samples and ImageMagick's name for each format.
STILLS = {"10001": "jpeg", "10002": "bmp", "10003": "ico", "10004": "cur", "10005": "gif",
          "10007": "pcx", "10008": "pcx"}
# The CJK font that scripts/wine-cjk-fonts.reg links to the UI fonts.
LINKED_FONT = "wqy-microhei.ttc,WenQuanYi Micro Hei"


class WineSession:
    """The prefix's wineserver, owned by the test while it runs."""

    def __init__(self, wine, prefix, env):
        self.wine = wine
        self.server = os.path.join(os.path.dirname(wine), "wineserver")
        self.prefix = prefix
        self.env = dict(env, WINEPREFIX=prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.found_running = False

    def run(self, *args, env=None):
        # Wine's background processes inherit the standard streams: never
        # the ones of ctest's pipe.
        return subprocess.run(args, env=env or self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=60).returncode

    def start(self):
        # Stopping the server also writes the registry out to the prefix's
        # files, which the test reads.
        self.found_running = self.run(self.server, "-k") == 0
        if not os.path.isfile(os.path.join(self.prefix, "user.reg")):
            self.run(self.wine, "wineboot", "-i")
            self.run(self.server, "-k")
        self.run(self.server, "-p", "5")

    def stop(self):
        self.run(self.server, "-k")
        if self.found_running:
            # As the test scripts start it: lingering a few seconds, with the
            # prefix booted without a display.
            bare = {k: v for k, v in self.env.items() if k != "DISPLAY"}
            self.run(self.server, "-p", "5", env=bare)
            self.run(self.wine, "wineboot", env=bare)

    def registry(self, name):
        with open(os.path.join(self.prefix, name), encoding="utf-8", errors="replace") as hive:
            return hive.read()

    def link_cjk_font(self):
        """Links the CJK font into the UI fonts (scripts/wine-cjk-fonts.reg), once."""
        if LINKED_FONT in self.registry("system.reg"):
            return
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                            "wine-cjk-fonts.reg")
        windows_path = "Z:" + os.path.normpath(path).replace("/", "\\")
        if self.run(self.wine, "regedit", "/S", windows_path) != 0:
            fail("regedit could not link the CJK font")

    def button_face(self):
        """The system's button-face colour, from the prefix's user settings."""
        match = re.search(r'\[Control Panel\\\\Colors\][^[]*?"ButtonFace"="(\d+) (\d+) (\d+)"',
                          self.registry("user.reg"))
        if not match:
            fail("the Wine prefix names no ButtonFace colour; is it booted?")
        return tuple(int(part) for part in match.groups())


def decode_pcx1(data):
    """A PCX of 1 bit per pixel as (width, height, RGBA bytes): set bits are
    white, clear bits black. (ImageMagick 6 reads these the other way round.)"""
    x0, y0, x1, y1 = struct.unpack_from("<4H", data, 4)
    stride = struct.unpack_from("<H", data, 66)[0]
    width, height = x1 - x0 + 1, y1 - y0 + 1
    lines, at = bytearray(), 128
    while len(lines) < stride * height:
        byte = data[at]
        if byte >= 0xC0:
            lines += data[at + 1:at + 2] * (byte & 0x3F)
            at += 2
        else:
            lines.append(byte)
            at += 1
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            bit = lines[y * stride + x // 8] >> (7 - x % 8) & 1
            rgba += b"\xff\xff\xff\xff" if bit else b"\x00\x00\x00\xff"
    return width, height, rgba


def decode(samples, account):
    """The sample's first image as (width, height, RGBA bytes)."""
    path = os.path.join(samples, account, "10", "00", "00.gif")
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:4] == b"\x0a\x03\x01\x01":
        return decode_pcx1(data)
    named = f"{STILLS[account]}:{path}[0]"
    size = subprocess.run(["identify", "-format", "%w %h", named], check=True, text=True,
                          stdout=subprocess.PIPE, timeout=20).stdout
    rgba = subprocess.run(["convert", named, "-depth", "8", "rgba:-"], check=True,
                          stdout=subprocess.PIPE, timeout=20).stdout
    return (*map(int, size.split()), rgba)


def expected_box(samples, account, face):
    """The visible part of the box showing the sample, as rows of RGB bytes:
    the picture at the top-left corner (its transparent pixels showing the
    box), the button face around it."""
    width, height, rgba = decode(samples, account)
    rows = []
    for y in range(BOX_SEEN[1]):
        row = bytearray()
        for x in range(BOX_SEEN[0]):
            at = (y * width + x) * 4
            if x < width and y < height and rgba[at + 3] != 0:
                row += rgba[at:at + 3]
            else:
                row += bytes(face)
        rows.append(bytes(row))
    return rows


def box_differences(env, rows):
    """The pixels of the box on screen that differ from `rows`: a count and the first."""
    shot = screen_pixels(env)
    width, rgb = shot
    count, first = 0, None
    for y, row in enumerate(rows):
        at = ((BOX[1] + y) * width + BOX[0]) * 3
        if rgb[at:at + len(row)] == row:
            continue
        for x in range(len(row) // 3):
            got = pixel(shot, BOX[0] + x, BOX[1] + y)
            if got != tuple(row[x * 3:x * 3 + 3]):
                count += 1
                if first is None:
                    first = f"({x}, {y}) is {got}, expected {tuple(row[x * 3:x * 3 + 3])}"
    return count, first


def expect_picture(env, samples, account, face):
    rows = expected_box(samples, account, face)
    differences = [None]

    def shown():
        differences[0] = box_differences(env, rows)
        return differences[0][0] == 0

    if not wait_until(shown, 20):
        fail(f"the box does not show {account} ({STILLS[account]}): {differences[0][0]} pixels "
             f"differ; the first: {differences[0][1]}")
    say(f"{account} ({STILLS[account]}) shown pixel for pixel")


def box_pixel(env, spot):
    return pixel(screen_pixels(env), BOX[0] + spot[0], BOX[1] + spot[1])


def the_window(env):
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Vistrel"], env=env,
                         stdout=subprocess.PIPE, text=True, timeout=20).stdout.split()
    if len(ids) != 1:
        fail(f"expected one window named Vistrel..., found {len(ids)}")
    return ids[0]


def placement(env, window):
    info = subprocess.run(["xwininfo", "-id", window], env=env, stdout=subprocess.PIPE,
                          text=True, timeout=20).stdout
    field = {key.strip(): value.strip() for key, _, value in
             (line.partition(":") for line in info.splitlines())}
    return tuple(int(field[key]) for key in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def caption(env, window):
    text = subprocess.run(["xprop", "-id", window, "-notype", "_NET_WM_NAME"],
                          env=dict(env, LC_ALL="C.UTF-8"), stdout=subprocess.PIPE,
                          timeout=20).stdout.decode("utf-8", "replace")
    return text.partition(" = ")[2].strip()[1:-1]


def enter_account(env, account):
    """Clicks into the edit box, empties it, types the account and clicks the button."""
    xdotool(env, "mousemove", *EDIT, "click", "1")
    xdotool(env, "key", "End", *["BackSpace"] * 10)
    xdotool(env, "type", "--delay", "30", account)
    xdotool(env, "mousemove", *BUTTON, "click", "1")


def main():
    program, samples, port, wine, prefix, maker = sys.argv[1:7]
    port = int(port)
    for tool in ("xdotool", "xwininfo", "xprop", "import", "convert", "identify"):
        if not shutil.which(tool):
            print(f"e2e: {tool} not found; skipped")
            return 77
    if not os.path.isfile(wine) or not os.path.isfile(os.path.join(os.path.dirname(wine),
                                                                   "wineserver")):
        print(f"e2e: no Wine ({wine}); skipped")
        return 77
    if not os.environ.get("DISPLAY"):
        print("e2e: no X server (DISPLAY is not set); skipped")
        return 77

    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    save_screen_on_failure(env)
    wine_session = WineSession(wine, prefix, env)
    server, tool = None, None

    def start_program():
        process = subprocess.Popen([wine, program], env=wine_session.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        wait_for(lambda: window_shown(env, "Vistrel"), 30, "the window")
        return process

    try:
        wine_session.start()
        wine_session.link_cjk_font()
        face = wine_session.button_face()
        server = PictureServer(samples, port)
        tool = start_program()

        # 1. Where the window is, and its caption.
        window = the_window(env)
        where = [None]

        def placed():
            where[0] = placement(env, window)
            return where[0] == CLIENT

        if not wait_until(placed, 5):
            fail(f"the client area is at {where[0]} (x, y, width, height), expected {CLIENT}: "
                 f"inside a {OUTER[0]}x{OUTER[1]} window at {(LEFT, TOP)}")
        expected_caption = "Vistrel Ombrun制作 " + maker
        if caption(env, window) != expected_caption:
            fail(f"the caption is {caption(env, window)!r}, expected {expected_caption!r}")
        say("the window is centred at its size, with its caption")

        # 2. No wininet.dll before the first lookup.
        if is_mapped(tool.pid, "wininet.dll"):
            fail("wininet.dll is mapped before the first lookup")
        say("no wininet.dll before the first lookup")

        # 3. Keys: the focus starts in the edit box; Enter does nothing there
        # nor on the button; Tab and Shift+Tab move the focus; Space presses
        # the button. Keys go to the window under the pointer.
        xdotool(env, "mousemove", *IDLE)
        xdotool(env, "type", "--delay", "30", "10005")
        xdotool(env, "key", "Return", "Tab", "space")
        expect_picture(env, samples, "10005", face)
        host = f"127.0.0.1:{port}"
        line, headers = server.requests[0]
        ours = [(name, value) for name, value in headers
                if name.lower() not in ("host", "user-agent", "connection", "cache-control",
                                        "pragma")]
        agents = [value for name, value in headers if name.lower() == "user-agent"]
        expected = ("GET /10005/10/00/00.gif HTTP/1.1", [USER_AGENT],
                    [("Accept", ACCEPT), ("Referer", f"{host}/10005/10/00/00.gif"),
                     ("Accept-Language", "zh-cn")])
        if (line, agents, ours) != expected:
            fail(f"the request on the wire was {server.requests[0]}, expected {expected} "
                 "(request line, user agent, our header lines)")
        say("the request went out as expected")
        if not is_mapped(tool.pid, "wininet.dll"):
            fail("wininet.dll is not mapped after the first lookup")
        say("wininet.dll mapped after the first lookup")

        xdotool(env, "key", "Return", "Tab", "End", *["BackSpace"] * 10)
        xdotool(env, "type", "--delay", "30", "10007")
        xdotool(env, "key", "Return", "shift+Tab", "space")
        expect_picture(env, samples, "10007", face)
        keyed = ["/10005/10/00/00.gif", "/10007/10/00/00.gif"]
        if server.paths() != keyed:
            fail(f"the keys made the requests {server.paths()}, expected {keyed}")
        say("Tab, Shift+Tab and Space work, Enter does nothing")

        # 4. The other formats, looked up with the mouse.
        for account in ("10001", "10002", "10003", "10004", "10008"):
            enter_account(env, account)
            expect_picture(env, samples, account, face)

        # 5. The animation moves while the next download is stalled mid-body.
        enter_account(env, "10006")
        wait_for(lambda: box_pixel(env, SHIRT) == GREEN, 20, "the animated picture")
        enter_account(env, "stall")
        expect_animation_during_stall(server, lambda: box_pixel(env, BALL))

        # 6. Esc during the download: the window closes at the download's next
        # event pass, which the next block of the body lets come; the process
        # ends when the rest has come.
        xdotool(env, "mousemove", *IDLE, "key", "Escape")
        server.stall.send(BLOCK)
        wait_for(lambda: not window_shown(env, "Vistrel"), 20,
                 f"the window to close after Esc, once {STALL_HEAD + BLOCK} bytes had come")
        server.stall.finish()
        expect_exit_zero(tool, "Esc during a download")

        tool = start_program()
        xdotool(env, "mousemove", *IDLE, "key", "Escape")
        expect_exit_zero(tool, "Esc")
        return 0
    finally:
        if tool and tool.poll() is None:
            tool.kill()
            tool.wait()
        if server:
            server.close()
        wine_session.stop()


if __name__ == "__main__":
    sys.exit(main())

"""What the end-to-end tests share: the picture server, screen reading and
xdotool driving, on the X server that DISPLAY names.

The picture server serves the sample folder on 127.0.0.1 and records every
request; the account "stall" gets the headers and the first bytes of the
animated sample, and then only what the test releases (Stall).
"""
import ctypes
import http.server
import os
import queue
import shutil
import socketserver
import struct
import subprocess
import sys
import threading
import time

USER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"
ACCEPT = ("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
          "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*")
STALLED_PICTURE = "10006"  # what the stalled answer carries: the animated sample
STALL_HEAD = 100  # body bytes sent before the stall
# Spots in the animated sample (STALLED_PICTURE): the shirt, and the first ball,
# which frame 0 paints over with paper and frame 1 draws in red.
SHIRT = (70, 130)
BALL = (20, 48)
GREEN, PAPER, RED = (40, 150, 60), (236, 233, 216), (220, 40, 40)

_screenshot_env = None


# The exit code with which a test tells CTest that it was skipped.
SKIPPED = 77


def missing_prerequisite(tools):
    """Why the test cannot run on this machine (a tool not found, no X
    server), or None when it can."""
    for tool in tools:
        if not shutil.which(tool):
            return f"{tool} not found"
    if not os.environ.get("DISPLAY"):
        return "no X server (DISPLAY is not set)"
    return None

def say(message):
    print("e2e: " + message, flush=True)


def fail(message):
    """Ends the test as failed; the screen goes to e2e-failure.png (or the
    name given) when save_screen_on_failure was called. It is written next to
    the program under test (the first argument), in the build folder, so that
    a run started from the source folder leaves nothing there."""
    print("e2e: FAIL: " + message, file=sys.stderr, flush=True)
    if _screenshot_env is not None:
        env, name, save = _screenshot_env
        name = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), name)
        try:
            if save:
                save(name)
            else:
                subprocess.run(["import", "-silent", "-window", "root", name], env=env,
                               timeout=60, check=False)
            print(f"e2e: the screen is in {os.path.abspath(name)}", file=sys.stderr)
        except Exception as error:  # the failure itself matters more
            print(f"e2e: the screen could not be read: {error}", file=sys.stderr)
    sys.exit(1)


def save_screen_on_failure(env, name="e2e-failure.png", save=None):
    """On failure, the screen of the X server in `env` goes to the file
    `name`; or save(name) writes it, where the screen is not an X server's."""
    global _screenshot_env
    _screenshot_env = (env, name, save)


def wait_until(predicate, limit):
    """Whether the predicate came true within `limit` seconds."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.1)
    return False


def wait_for(predicate, limit, what):
    if not wait_until(predicate, limit):
        fail("waited in vain for " + what)


class Stall:
    """The stalled answer: headers and STALL_HEAD bytes of the body, then only
    what send and finish release (all of it, should nothing come for 60 s)."""

    def __init__(self):
        self.started = threading.Event()
        self._orders = queue.Queue()

    def send(self, count):
        """Releases `count` more bytes of the body."""
        self._orders.put(count)

    def finish(self):
        """Releases the rest of the body."""
        self._orders.put(None)

    def answer(self, out, body):
        try:
            out.write(body[:STALL_HEAD])
            out.flush()
            sent = STALL_HEAD
            self.started.set()
            while sent < len(body):
                try:
                    count = self._orders.get(timeout=60)
                except queue.Empty:
                    count = None
                count = len(body) - sent if count is None else count
                out.write(body[sent:sent + count])
                out.flush()
                sent += count
        except ConnectionError:
            pass  # the program went away mid-answer


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


# The test build of the program (show-viewer-e2e) asks the picture host that
# this variable names; the real program reads nothing at run time.
PICTURE_HOST_VARIABLE = "SHOW_VIEWER_TEST_PICTURE_HOST"


class PictureServer:
    """Serves `samples` on 127.0.0.1, on a free port that the system picks, so
    that two test runs on one machine never meet; `requests` holds the request
    line and the header lines of every GET, in order of arrival. Its address
    (`host`) goes into this process's environment, which every program that
    the test starts afterwards inherits: make the server before the
    environments that start the program."""

    def __init__(self, samples):
        self.requests = []
        self.stall = Stall()
        handler = _make_handler(samples, self.stall, self.requests)
        try:
            self._server = _Server(("127.0.0.1", 0), handler)
        except OSError as error:
            fail(f"cannot serve on 127.0.0.1: {error}")
        self.host = f"127.0.0.1:{self._server.server_address[1]}"
        os.environ[PICTURE_HOST_VARIABLE] = self.host
        threading.Thread(target=self._server.serve_forever, daemon=True).start()

    def paths(self):
        return [line.split(" ")[1] for line, _ in self.requests]

    def close(self):
        self.stall.finish()
        self._server.shutdown()
        self._server.server_close()


def _make_handler(samples, stall, requests):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            requests.append((self.requestline, list(self.headers.items())))
            parts = self.path.split("/")
            if len(parts) == 5 and parts[1] == "stall":
                self.answer_stalled()
                return
            path = os.path.join(samples, *parts[1:])
            if not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as picture:
                body = picture.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def answer_stalled(self):
            with open(os.path.join(samples, STALLED_PICTURE, "10", "00", "00.gif"), "rb") as picture:
                body = picture.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            stall.answer(self.wfile, body)
            self.close_connection = True

    return Handler


def screen_pixels(env):
    """The whole screen as (width, rows of RGB bytes), read through Xlib."""
    return _x().screen(env["DISPLAY"])


def pixel(shot, x, y):
    width, rgb = shot
    i = (y * width + x) * 3
    return tuple(rgb[i:i + 3])


class _XImage(ctypes.Structure):
    """The head of Xlib's XImage, up to what is read of it."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _Xlib:
    """The X screen read through Xlib's XGetImage: one pixel in a fraction of
    a millisecond, the whole screen in tens of milliseconds, where ImageMagick's
    import takes seconds on a busy machine (and an animation moves meanwhile).
    The test servers are 24-bit TrueColor: 32 bits a pixel, least significant
    byte first, so B, G, R, X in memory."""

    ZPIXMAP = 2
    ALL_PLANES = 0xFFFFFFFF
    LSB_FIRST = 0

    def __init__(self):
        lib = ctypes.CDLL("libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.lib = lib
        self.displays = {}

    def _display(self, name):
        display = self.displays.get(name)
        if display is None:
            display = self.lib.XOpenDisplay(name.encode())
            if not display:
                fail(f"cannot open the X display {name}")
            self.displays[name] = display
        return display

    def _grab(self, name, x, y, width, height):
        """BGRX bytes of the area, row after row."""
        display = self._display(name)
        image = self.lib.XGetImage(display, self.lib.XDefaultRootWindow(display), x, y, width,
                                   height, self.ALL_PLANES, self.ZPIXMAP)
        if not image:
            fail(f"cannot read the screen's area {width}x{height} at {x},{y}")
        try:
            head = image.contents
            if head.bits_per_pixel != 32 or head.byte_order != self.LSB_FIRST:
                fail(f"the X screen is not 32 bits a pixel, LSB first ({head.bits_per_pixel})")
            data = ctypes.string_at(head.data, head.bytes_per_line * height)
            if head.bytes_per_line != width * 4:
                data = b"".join(data[row * head.bytes_per_line:row * head.bytes_per_line + width * 4]
                                for row in range(height))
            return data
        finally:
            self.lib.XDestroyImage(image)

    def pixel(self, name, x, y):
        blue, green, red, _ = self._grab(name, x, y, 1, 1)
        return red, green, blue

    def screen(self, name):
        display = self._display(name)
        width, height = self.lib.XDisplayWidth(display, 0), self.lib.XDisplayHeight(display, 0)
        bgrx = self._grab(name, 0, 0, width, height)
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
        return width, bytes(rgb)


_xlib = None


def _x():
    global _xlib
    if _xlib is None:
        _xlib = _Xlib()
    return _xlib


def screen_pixel(env, x, y):
    """The pixel at x, y of the screen of env's DISPLAY."""
    return _x().pixel(env["DISPLAY"], x, y)


def expect_animation_during_stall(server, ball_colour):
    """Waits until the stalled lookup has reached `server`, then until the
    first ball of the animated sample, read by `ball_colour()`, has shown both
    paper and red: the animation went on while the download was stalled. The
    ball is paper in one frame of five (300 ms of every 1.5 s): the ball is
    read one pixel at a time (screen_pixel), many times a second, for up to
    20 s of the stall (the server holds it for 60 s), so that a busy machine
    cannot make a moving animation look still."""
    if not server.stall.started.wait(20):
        fail("the stalled lookup never reached the server")
    seen = set()
    end = time.monotonic() + 20
    while time.monotonic() < end and not {PAPER, RED} <= seen:
        seen.add(ball_colour())
        time.sleep(0.02)
    if not {PAPER, RED} <= seen:
        fail(f"the animation did not move during the stalled download; saw {sorted(seen)}")
    say("the animation kept moving during a stalled download")


def xdotool(env, *args):
    subprocess.run(["xdotool", *map(str, args)], env=env, check=True, timeout=20)


def window_shown(env, name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                          stdout=subprocess.DEVNULL, timeout=20).returncode == 0


def mapped_files(pid):
    """Names of the files mapped into the process, from /proc/<pid>/maps."""
    with open(f"/proc/{pid}/maps") as maps:
        return {os.path.basename(line.split(None, 5)[5].strip())
                for line in maps if len(line.split(None, 5)) == 6}


def is_mapped(pid, prefix):
    return any(name.startswith(prefix) for name in mapped_files(pid))


def expect_exit_zero(process, what):
    try:
        code = process.wait(20)
    except subprocess.TimeoutExpired:
        fail(f"{what} did not end the program")
    if code != 0:
        fail(f"exit code {code} after {what}")
    say(f"{what} ended the program with 0")


# The still samples and ImageMagick's name for each format; 10009 is larger
# than the box.
STILL_FORMATS = {"10001": "jpeg", "10002": "bmp", "10003": "ico", "10004": "cur",
                 "10005": "gif", "10007": "pcx", "10008": "pcx", "10009": "jpeg"}


def _decode_pcx1(data):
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


def decode_sample(samples, account):
    """The still sample's image as (width, height, RGBA bytes), decoded with
    ImageMagick told its format (the 1-bit PCX here)."""
    path = os.path.join(samples, account, "10", "00", "00.gif")
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:4] == b"\x0a\x03\x01\x01":
        return _decode_pcx1(data)
    named = f"{STILL_FORMATS[account]}:{path}[0]"
    size = subprocess.run(["identify", "-format", "%w %h", named], check=True, text=True,
                          stdout=subprocess.PIPE, timeout=20).stdout
    rgba = subprocess.run(["convert", named, "-depth", "8", "rgba:-"], check=True,
                          stdout=subprocess.PIPE, timeout=20).stdout
    return (*map(int, size.split()), rgba)


def box_rows(image, seen, face, picture_pixel):
    """What a box of `seen` screen pixels shows for `image` (width, height,
    RGBA), as rows of RGB bytes: the picture from the top-left corner, screen
    pixel d showing picture pixel picture_pixel(d) (nearest neighbour), its
    transparent pixels and the rest of the box in the button face."""
    width, height, rgba = image
    rows = []
    for y in range(seen[1]):
        py = picture_pixel(y)
        row = bytearray()
        for x in range(seen[0]):
            px = picture_pixel(x)
            at = (py * width + px) * 4
            if px < width and py < height and rgba[at + 3] != 0:
                row += rgba[at:at + 3]
            else:
                row += bytes(face)
        rows.append(bytes(row))
    return rows


def device_length(length, percent):
    """A length of the form (96-DPI units) in device pixels at `percent` per
    cent, rounded half up as the program's views round it."""
    return (2 * length * percent + 100) // 200


def picture_pixel_at(device, percent):
    """The picture pixel that nearest-neighbour sampling shows at device pixel
    `device` of the box at `percent` per cent: the one under its centre. At a
    whole scale s each picture pixel becomes an s x s block."""
    return (2 * device + 1) * 100 // (2 * percent)


def scaled_box_rows(image, seen, face, percent):
    """box_rows at `percent` per cent, in nearest neighbour."""
    return box_rows(image, seen, face, lambda device: picture_pixel_at(device, percent))


def blended_differences(shot, origin, rows, face):
    """Like region_differences, for a compositor that draws the window a
    fraction of a pixel smaller than its buffer (a window of half a device
    pixel at the scale): each screen pixel may blend the expected pixel with
    its right and lower neighbours (the face beyond the last row and column),
    so each channel must lie within theirs, give or take one."""
    width = len(rows[0]) // 3
    beyond = bytes(face) * (width + 1)
    grid = [row + bytes(face) for row in rows] + [beyond]
    count, first = 0, None
    for y in range(len(rows)):
        at = ((origin[1] + y) * shot[0] + origin[0]) * 3
        if shot[1][at:at + len(rows[y])] == rows[y]:
            continue
        for x in range(width):
            got = pixel(shot, origin[0] + x, origin[1] + y)
            near = [grid[y + dy][(x + dx) * 3:(x + dx) * 3 + 3] for dy in (0, 1) for dx in (0, 1)]
            if any(not min(n[c] for n in near) - 1 <= got[c] <= max(n[c] for n in near) + 1
                   for c in range(3)):
                count += 1
                if first is None:
                    first = f"({x}, {y}) is {got}, expected a blend of {[tuple(n) for n in near]}"
    return count, first


def uniform_differences(shot, origin, rows, tolerance=2):
    """For a screen that shows the window shrunk from device pixels to
    logical ones (blending neighbours): the pixels of `rows` whose 3 x 3
    neighbourhood has one colour must show that colour on `shot` from
    `origin`, give or take `tolerance` per channel. A count of those that
    differ, a description of the first, and how many were checked."""
    count, first, checked = 0, None, 0
    width = len(rows[0]) // 3
    for y in range(1, len(rows) - 1):
        for x in range(1, width - 1):
            colour = rows[y][x * 3:x * 3 + 3]
            if any(rows[y + dy][(x + dx) * 3:(x + dx) * 3 + 3] != colour
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                continue
            checked += 1
            got = pixel(shot, origin[0] + x, origin[1] + y)
            if any(abs(got[c] - colour[c]) > tolerance for c in range(3)):
                count += 1
                if first is None:
                    first = f"({x}, {y}) is {got}, expected {tuple(colour)}"
    return count, first, checked


def differences_outside(shot, baseline, excluded, tolerance=2):
    """The pixels of `shot` that differ from `baseline` (the same screen
    earlier) outside the rectangles `excluded` ((x, y, width, height)) by more
    than `tolerance` in a channel: a count and a description of the first.
    mutter draws its own background a level lighter or darker in places once
    the scene changes; a picture drawn out of place differs by far more."""
    width, rgb = shot
    old = baseline[1]
    count, first = 0, None
    for y in range(min(len(rgb), len(old)) // (width * 3)):
        start = y * width * 3
        row, before = bytearray(rgb[start:start + width * 3]), bytearray(old[start:start + width * 3])
        if row == before:
            continue
        for x0, y0, w, h in excluded:
            if y0 <= y < y0 + h:
                left, right = max(0, x0) * 3, min(width, x0 + w) * 3
                if left < right:
                    row[left:right] = before[left:right]
        if row == before:
            continue
        for x in range(width):
            if any(abs(row[x * 3 + c] - before[x * 3 + c]) > tolerance for c in range(3)):
                count += 1
                if first is None:
                    first = (f"({x}, {y}) is {tuple(row[x * 3:x * 3 + 3])}, "
                             f"was {tuple(before[x * 3:x * 3 + 3])}")
    return count, first


def region_differences(shot, origin, rows):
    """The pixels of `shot` from `origin` on that differ from `rows` (RGB
    bytes): a count and a description of the first."""
    width, rgb = shot
    count, first = 0, None
    for y, row in enumerate(rows):
        at = ((origin[1] + y) * width + origin[0]) * 3
        if rgb[at:at + len(row)] == row:
            continue
        for x in range(len(row) // 3):
            got = pixel(shot, origin[0] + x, origin[1] + y)
            if got != tuple(row[x * 3:x * 3 + 3]):
                count += 1
                if first is None:
                    first = f"({x}, {y}) is {got}, expected {tuple(row[x * 3:x * 3 + 3])}"
    return count, first


def find_run(shot, colour, length, top=0):
    """The first place (x, y), from row `top` down, where `length` pixels of
    `colour` follow each other in a row; None when there is none."""
    width, rgb = shot
    run = bytes(colour) * length
    height = len(rgb) // (width * 3)
    for y in range(top, height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        at = row.find(run)
        while at >= 0 and at % 3:
            at = row.find(run, at + 1)
        if at >= 0:
            return at // 3, y
    return None

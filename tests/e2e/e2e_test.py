#!/usr/bin/env python3
"""End-to-end test of show-viewer under Xvfb.

Usage: xvfb-run -s "-screen 0 1024x768x24" e2e_test.py <show-viewer built for
127.0.0.1:PORT> <samples folder> <PORT>

Runs on the X server that DISPLAY names, a private one without a window
manager whose screen is SCREEN. Starts a picture server on 127.0.0.1:PORT (in
this process: it serves the sample folder, and for the account "stall" sends
the headers and the first bytes of a picture, then nothing until told to close).
Runs the program, types with xdotool, clicks, and reads the screen back:
  1. the window sits centred at its size, the request goes out as the fixed
     rules say, and its picture shows after a lookup; the HTTP
     client library (and with it libcurl) is not mapped into the process
     before that first lookup, and the client library is mapped after it;
  2. an animated GIF keeps changing while the next lookup's download is
     stalled mid-body (the event loop is blocked in a read meanwhile);
  3. Esc ends the process with exit code 0, and so does Alt+F4.
Exit code 77 means a tool or the display is missing (the test is skipped).
"""
import http.server
import os
import shutil
import socketserver
import subprocess
import sys
import threading
import time

SCREEN = (1024, 768)  # the size the test's CMakeLists.txt gives the X server
OUTER = (334, 298)
LEFT, TOP = (SCREEN[0] - OUTER[0]) // 2, (SCREEN[1] - OUTER[1]) // 2  # no window manager: no frame
EDIT = (LEFT + 56 + 60, TOP + 8 + 12)
BUTTON = (LEFT + 200 + 48, TOP + 8 + 12)
BOX = (LEFT + 72, TOP + 40)
# Spots in the animated sample (samples/10006): the shirt, and the first ball,
# which frame 0 paints over with paper and frame 1 draws in red.
SHIRT = (70, 130)
BALL = (20, 48)
GREEN, PAPER, RED = (40, 150, 60), (236, 233, 216), (220, 40, 40)


def fail(message):
    print("e2e: FAIL: " + message, file=sys.stderr)
    sys.exit(1)


class PictureServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_handler(samples, stall_started, stall_release, requests):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            requests.append((self.requestline, list(self.headers.items())))
            parts = self.path.split("/")
            if len(parts) == 5 and parts[1] == "stall":
                body = open(os.path.join(samples, "10006", "10", "00", "00.gif"), "rb").read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[:100])
                self.wfile.flush()
                stall_started.set()
                stall_release.wait(60)
                self.close_connection = True
                return
            path = os.path.join(samples, *parts[1:])
            if not os.path.isfile(path):
                self.send_error(404)
                return
            body = open(path, "rb").read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    return Handler


def screen_pixels(env):
    """The whole screen as (width, rows of RGB bytes), through import as PPM."""
    data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                          env=env, check=True, stdout=subprocess.PIPE).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maxval; whitespace separated
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width = int(fields[1])
    return width, data[at + 1:]


def pixel(shot, x, y):
    width, rgb = shot
    i = (y * width + x) * 3
    return tuple(rgb[i:i + 3])


def box_pixel(env, spot):
    return pixel(screen_pixels(env), BOX[0] + spot[0], BOX[1] + spot[1])


def wait_for(predicate, limit, what):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.1)
    fail("waited in vain for " + what)


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=True)


def mapped_files(pid):
    """Names of the files mapped into the process, from /proc/<pid>/maps."""
    with open(f"/proc/{pid}/maps") as maps:
        return {os.path.basename(line.split(None, 5)[5].strip())
                for line in maps if len(line.split(None, 5)) == 6}


def is_mapped(pid, prefix):
    return any(name.startswith(prefix) for name in mapped_files(pid))


def main():
    program, samples, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    for tool in ("xdotool", "import"):
        if not shutil.which(tool):
            print(f"e2e: {tool} not found; skipped")
            return 77
    if not os.environ.get("DISPLAY"):
        print("e2e: no X server (DISPLAY is not set); skipped")
        return 77

    stall_started, stall_release = threading.Event(), threading.Event()
    requests = []  # (request line, header lines) of every GET, in order
    try:
        server = PictureServer(("127.0.0.1", port),
                               make_handler(samples, stall_started, stall_release, requests))
    except OSError as error:
        fail(f"cannot serve on 127.0.0.1:{port}: {error}")
    threading.Thread(target=server.serve_forever, daemon=True).start()

    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    tool = None
    try:
        def window_shown():
            return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Vistrel"],
                                  env=env, stdout=subprocess.DEVNULL).returncode == 0

        def expect_exit_zero(key):
            try:
                code = tool.wait(20)
            except subprocess.TimeoutExpired:
                fail(f"{key} did not end the program")
            if code != 0:
                fail(f"exit code {code} after {key}")
            print(f"e2e: {key} ended the program with 0")

        tool = subprocess.Popen([program], env=env)
        wait_for(window_shown, 20, "the window")
        time.sleep(0.5)
        geometry = subprocess.run(["xdotool", "search", "--name", "Vistrel", "getwindowgeometry",
                                   "--shell"], env=env, stdout=subprocess.PIPE, text=True).stdout
        placed = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        where = (int(placed["X"]), int(placed["Y"]), int(placed["WIDTH"]), int(placed["HEIGHT"]))
        if where != (LEFT, TOP) + OUTER:
            fail(f"the window is at {where}, expected {(LEFT, TOP) + OUTER}")
        print("e2e: the window is centred at its size")

        # 1. The picture shows after a lookup; the client library is loaded by
        # that lookup, not at start.
        for library in ("libwininet", "libcurl"):
            if is_mapped(tool.pid, library):
                fail(f"{library} is mapped before the first lookup")
        print("e2e: no libwininet or libcurl before the first lookup")
        empty = box_pixel(env, SHIRT)
        xdotool(env, "mousemove", *map(str, EDIT), "click", "1")
        xdotool(env, "type", "--delay", "30", "10006")
        xdotool(env, "mousemove", *map(str, BUTTON), "click", "1")
        wait_for(lambda: box_pixel(env, SHIRT) == GREEN, 20, f"the picture (box showed {empty})")
        print("e2e: picture shown")
        host = f"127.0.0.1:{port}"
        expected = ("GET /10006/10/00/00.gif HTTP/1.1", [
            ("Host", host),
            ("User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"),
            ("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                       "application/x-shockwave-flash, application/vnd.ms-excel, "
                       "application/vnd.ms-powerpoint, application/msword, */*"),
            ("Referer", f"{host}/10006/10/00/00.gif"),
            ("Accept-Language", "zh-cn")])
        if requests[:1] != [expected]:
            fail(f"the request on the wire was {requests[:1]}, expected {expected}")
        print("e2e: the request went out as expected")
        if not is_mapped(tool.pid, "libwininet"):
            fail("libwininet is not mapped after the first lookup")
        print("e2e: libwininet mapped after the first lookup")

        # 2. The animation keeps moving while the next download is stalled mid-body.
        xdotool(env, "mousemove", *map(str, EDIT), "click", "--repeat", "3", "1")
        xdotool(env, "type", "--delay", "30", "stall")
        xdotool(env, "mousemove", *map(str, BUTTON), "click", "1")
        if not stall_started.wait(20):
            fail("the stalled lookup never reached the server")
        seen = set()
        end = time.monotonic() + 6
        while time.monotonic() < end and not {PAPER, RED} <= seen:
            seen.add(box_pixel(env, BALL))
        stall_release.set()
        if not {PAPER, RED} <= seen:
            fail(f"the animation did not move during the stalled download; saw {sorted(seen)}")
        print("e2e: animation kept moving during a stalled download")

        # 3. Esc ends the process with 0.
        time.sleep(0.5)
        xdotool(env, "mousemove", *map(str, EDIT), "click", "1")
        xdotool(env, "key", "Escape")
        expect_exit_zero("Esc")

        # 4. So does Alt+F4, which reaches the window here: no window manager
        # takes it first.
        tool = subprocess.Popen([program], env=env)
        wait_for(window_shown, 20, "the window, started again")
        time.sleep(0.5)
        xdotool(env, "mousemove", *map(str, EDIT), "click", "1")
        xdotool(env, "key", "alt+F4")
        expect_exit_zero("Alt+F4")
        return 0
    finally:
        stall_release.set()
        if tool and tool.poll() is None:
            tool.kill()
            tool.wait()
        server.shutdown()


if __name__ == "__main__":
    sys.exit(main())

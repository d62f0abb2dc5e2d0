#!/usr/bin/env python3
"""End-to-end test of show-viewer under Xvfb.

Usage: xvfb-run -s "-screen 0 1024x768x24" e2e_test.py <show-viewer-e2e>
<samples folder>

Runs on the X server that DISPLAY names, a private one without a window
manager whose screen is SCREEN. Starts a picture server on 127.0.0.1, on a free port (in
this process: it serves the sample folder, and for the account "stall" sends
the headers and the first bytes of a picture, then the rest when told to).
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
import os
import subprocess
import sys
import time

from e2e_support import (ACCEPT, BALL, GREEN, SHIRT, SKIPPED, USER_AGENT, PictureServer,
                         expect_animation_during_stall, expect_exit_zero, fail, is_mapped,
                         missing_prerequisite, save_screen_on_failure, say, screen_pixel, wait_for,
                         window_shown, xdotool)

SCREEN = (1024, 768)  # the size the test's CMakeLists.txt gives the X server
OUTER = (334, 298)
LEFT, TOP = (SCREEN[0] - OUTER[0]) // 2, (SCREEN[1] - OUTER[1]) // 2  # no window manager: no frame
EDIT = (LEFT + 56 + 60, TOP + 8 + 12)
BUTTON = (LEFT + 200 + 48, TOP + 8 + 12)
BOX = (LEFT + 72, TOP + 40)


def box_pixel(env, spot):
    return screen_pixel(env, BOX[0] + spot[0], BOX[1] + spot[1])


def main():
    program, samples = sys.argv[1], sys.argv[2]
    missing = missing_prerequisite(("xdotool", "import"))
    if missing:
        print(f"e2e: {missing}; skipped")
        return SKIPPED

    server = PictureServer(samples)
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    save_screen_on_failure(env)
    tool = None
    try:
        tool = subprocess.Popen([program], env=env)
        wait_for(lambda: window_shown(env, "Vistrel"), 20, "the window")
        time.sleep(0.5)
        geometry = subprocess.run(["xdotool", "search", "--name", "Vistrel", "getwindowgeometry",
                                   "--shell"], env=env, stdout=subprocess.PIPE, text=True).stdout
        placed = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        where = (int(placed["X"]), int(placed["Y"]), int(placed["WIDTH"]), int(placed["HEIGHT"]))
        if where != (LEFT, TOP) + OUTER:
            fail(f"the window is at {where}, expected {(LEFT, TOP) + OUTER}")
        say("the window is centred at its size")

        # 1. The picture shows after a lookup; the client library is loaded by
        # that lookup, not at start.
        for library in ("libwininet", "libcurl"):
            if is_mapped(tool.pid, library):
                fail(f"{library} is mapped before the first lookup")
        say("no libwininet or libcurl before the first lookup")
        empty = box_pixel(env, SHIRT)
        xdotool(env, "mousemove", *EDIT, "click", "1")
        xdotool(env, "type", "--delay", "30", "10006")
        xdotool(env, "mousemove", *BUTTON, "click", "1")
        wait_for(lambda: box_pixel(env, SHIRT) == GREEN, 20, f"the picture (box showed {empty})")
        say("picture shown")
        host = server.host
        expected = ("GET /10006/10/00/00.gif HTTP/1.1", [
            ("Host", host),
            ("User-Agent", USER_AGENT),
            ("Accept", ACCEPT),
            ("Referer", f"{host}/10006/10/00/00.gif"),
            ("Accept-Language", "zh-cn")])
        if server.requests[:1] != [expected]:
            fail(f"the request on the wire was {server.requests[:1]}, expected {expected}")
        say("the request went out as expected")
        if not is_mapped(tool.pid, "libwininet"):
            fail("libwininet is not mapped after the first lookup")
        say("libwininet mapped after the first lookup")

        # 2. The animation keeps moving while the next download is stalled mid-body.
        xdotool(env, "mousemove", *EDIT, "click", "--repeat", "3", "1")
        xdotool(env, "type", "--delay", "30", "stall")
        xdotool(env, "mousemove", *BUTTON, "click", "1")
        expect_animation_during_stall(server, lambda: box_pixel(env, BALL))
        server.stall.finish()

        # 3. Esc ends the process with 0.
        time.sleep(0.5)
        xdotool(env, "mousemove", *EDIT, "click", "1")
        xdotool(env, "key", "Escape")
        expect_exit_zero(tool, "Esc")

        # 4. So does Alt+F4, which reaches the window here: no window manager
        # takes it first.
        tool = subprocess.Popen([program], env=env)
        wait_for(lambda: window_shown(env, "Vistrel"), 20, "the window, started again")
        time.sleep(0.5)
        xdotool(env, "mousemove", *EDIT, "click", "1")
        xdotool(env, "key", "alt+F4")
        expect_exit_zero(tool, "Alt+F4")
        return 0
    finally:
        if tool and tool.poll() is None:
            tool.kill()
            tool.wait()
        server.close()


if __name__ == "__main__":
    sys.exit(main())

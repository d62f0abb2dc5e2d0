#!/usr/bin/env python3
"""End-to-end test of show-viewer.exe under Wine and Xvfb.

Usage: xvfb-run -s "-screen 0 1024x768x24" e2e_windows_test.py <show-viewer-e2e.exe>
<samples folder> <scripts/wine.sh> <Wine prefix> <maker account> <msaa_read.exe>

Runs on the X server that DISPLAY names, a private one without a window
manager whose screen is SCREEN; Wine then shows a window's client area only,
as an X window of its own. The test takes the prefix's Wine session for
itself: it ends the running wineserver (whose desktop may be bound to no
display or to another one), starts its own, and at the end stops it and, if
one was running, starts a server again as it found it. It links a CJK font
into the prefix's UI fonts once, so that the Chinese texts show.
A picture server in this process serves the sample folder on 127.0.0.1, on a free port
(for the account "stall": the headers and the first bytes of the animated
sample, then only what the test releases). The test types with xdotool,
clicks, and reads the screen back:
  1. the window's client area sits where Wine's frame puts it in a 334x298
     window centred on the screen, and the caption reads as it should; the
     edit box and the button have their borders at their places, and each
     control's text lies inside it, clear of its edges;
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
     download is over; Esc in a fresh window ends the process with 0 as well;
  7. at 200 % (the user's LogPixels at 192 in the prefix, put back to 96 at
     the end): the window is 668x596 and centred, the controls' borders at
     their scaled places, each text on one line, as wide and as high as at
     96 DPI times two (give or take hinting: not cut, not wrapped), a bitmap
     and a JPEG larger than the box shown pixel for pixel as 2x2 blocks and
     cut off at the box's and the window's edges, whole frames of the
     animated sample at 2x, its animation during a stalled download, and Esc
     then, with exit code 0.
  8. the picture box's menu: the Menu key and Shift+F10 on the button open
     it at the box, and Esc closes it, not the window; a right-click on the
     box and "复制图片(&C)" by its access key put the picture on the
     clipboard, which X programs read as image/png (xclip), pixel for pixel
     as the sample decodes; Ctrl+S opens the save dialog, and the path typed
     there gets the sample's bytes unchanged; a path on a full disk (a small
     tmpfs, where the test may mount one) shows a message and leaves nothing
     behind; an outside MSAA client (msaa_read.exe, in its own process)
     reads the edit box's name "输入QQ" from its label, and the picture box
     as a graphic named "QQ秀图片" whose description gives the picture's
     size (run after 4.).
Exit code 77 means a tool, Wine or the display is missing (the test is skipped).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from e2e_support import (ACCEPT, BALL, GREEN, SHIRT, SKIPPED, STALL_HEAD, STALLED_PICTURE,
                         STILL_FORMATS, USER_AGENT, PictureServer, box_rows, decode_sample,
                         expect_animation_during_stall, expect_exit_zero, fail, is_mapped,
                         missing_prerequisite, pixel, save_screen_on_failure, say, screen_pixel,
                         screen_pixels, wait_for, wait_until, window_shown, xdotool)

SCREEN = (1024, 768)  # the size the test's CMake code gives the X server
BLOCK = 512  # what one InternetReadFile of the download waits for under Wine
# Wine's metrics for a fixed frame with a caption bar at each display scale
# (LogPixels) the test runs at, by Wine's major version (8 on Debian 12, 10
# on Debian 13): the dialog frame (SM_CXDLGFRAME, SM_CYDLGFRAME) on every
# side and the caption bar above. Without a window manager nothing draws
# them; the X window is the client area, inside the outer rectangle.
FRAME_AND_CAPTION = {8: {96: (3, 19), 192: (3, 37)},
                     10: {96: (3, 26), 192: (3, 51)}}
WINE_MAJOR = 8  # set from `wine --version` before the first Layout


def wine_major(wine_session):
    """Wine's major version ("wine-10.0 (Debian ...)" gives 10)."""
    text = subprocess.run([*wine_session.wine, "--version"], capture_output=True, text=True,
                          timeout=60).stdout
    match = re.match(r"wine-(\d+)", text.strip())
    if not match or int(match.group(1)) not in FRAME_AND_CAPTION:
        fail(f"no frame metrics for this Wine: {text.strip()!r}")
    return int(match.group(1))


def scaled(length, dpi):
    """A length of the form at `dpi`, as MulDiv(length, dpi, 96) gives it."""
    return (length * dpi + 48) // 96


class Layout:
    """Where the window and its parts are on the screen at `dpi`: the form's
    96-DPI numbers scaled by dpi / 96, the window centred on the screen."""

    def __init__(self, dpi):
        self.dpi = dpi
        s = lambda length: scaled(length, dpi)
        frame, caption = FRAME_AND_CAPTION[WINE_MAJOR][dpi]
        self.outer = (s(334), s(298))
        self.left, self.top = (SCREEN[0] - self.outer[0]) // 2, (SCREEN[1] - self.outer[1]) // 2
        self.client = (self.left + frame, self.top + frame + caption,
                       self.outer[0] - 2 * frame, self.outer[1] - 2 * frame - caption)
        # The controls on the screen, as (left, top, right, bottom).
        self.label = self.control(0, 8, 56, 32)
        self.edit_rect = self.control(56, 8, 192, 32)
        self.button_rect = self.control(200, 8, 296, 32)
        self.edit = ((self.edit_rect[0] + self.edit_rect[2]) // 2,
                     (self.edit_rect[1] + self.edit_rect[3]) // 2)
        self.button = ((self.button_rect[0] + self.button_rect[2]) // 2,
                       (self.button_rect[1] + self.button_rect[3]) // 2)
        # On the client area, off every control.
        self.idle = (self.client[0] + s(304), self.client[1] + s(150))
        self.box = (self.client[0] + s(72), self.client[1] + s(40))
        # The window's bottom edge cuts the box off.
        self.box_seen = (s(208), self.client[3] - s(40))

    def control(self, left, top, right, bottom):
        s = lambda length: scaled(length, self.dpi)
        x, y = self.client[0], self.client[1]
        return (x + s(left), y + s(top), x + s(right), y + s(bottom))

    def picture_pixel(self, device):
        """The picture pixel that nearest-neighbour sampling shows at screen
        pixel `device` of the box: the one under its centre."""
        return (2 * device + 1) * 96 // (2 * self.dpi)

    def spot(self, at):
        """A spot of the picture, on the screen: its block's top-left pixel."""
        return (self.box[0] + scaled(at[0], self.dpi), self.box[1] + scaled(at[1], self.dpi))


# The CJK font that scripts/wine-cjk-fonts.reg links to the UI fonts.
LINKED_FONT = "wqy-microhei.ttc,WenQuanYi Micro Hei"


class WineSession:
    """The prefix's Wine session, owned by the test while it runs, through
    scripts/wine.sh (the one place that knows how to start, boot and stop it)."""

    def __init__(self, script, prefix, env):
        self.script = script
        self.prefix = prefix
        self.env = env
        # A command line that runs a Windows program in the prefix.
        self.wine = ["bash", script, "exec", prefix]

    def run(self, *args):
        # Wine's background processes inherit the standard streams: never
        # the ones of ctest's pipe.
        return subprocess.run(["bash", self.script, *args], env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=120).returncode

    def start(self):
        # Stopping the session also writes the registry out to the prefix's
        # files, which the test reads.
        self.run("stop", self.prefix)
        if self.run("start", self.prefix) != 0:
            fail("wine.sh could not start the prefix's session")

    def stop(self):
        # As scripts/test starts it: booted without a display, lingering a
        # few seconds after its last client.
        self.run("restart", self.prefix, "--no-display")

    def set_log_pixels(self, dpi):
        """The display scale of the programs started from now on. Wine 10
        reads the user's LogPixels when its session starts: the session is
        started anew after it is set."""
        if self.run("set-dpi", self.prefix, str(dpi)) != 0:
            fail(f"cannot set LogPixels to {dpi}")
        self.run("restart", self.prefix)

    def registry(self, name):
        with open(os.path.join(self.prefix, name), encoding="utf-8", errors="replace") as hive:
            return hive.read()

    def link_cjk_font(self):
        """Links the CJK font into the UI fonts, once."""
        if LINKED_FONT in self.registry("system.reg"):
            return
        if self.run("link-cjk-fonts", self.prefix) != 0:
            fail("regedit could not link the CJK font")

    def button_face(self):
        """The system's button-face colour, from the prefix's user settings."""
        match = re.search(r'\[Control Panel\\\\Colors\][^[]*?"ButtonFace"="(\d+) (\d+) (\d+)"',
                          self.registry("user.reg"))
        if not match:
            fail("the Wine prefix names no ButtonFace colour; is it booted?")
        return tuple(int(part) for part in match.groups())


def coalesced_frames(samples, account):
    """Every frame of an animated sample as shown, composed by ImageMagick:
    (width, height, [RGBA bytes of each frame])."""
    path = os.path.join(samples, account, "10", "00", "00.gif")
    size = subprocess.run(["identify", "-format", "%W %H", f"gif:{path}[0]"], check=True,
                          text=True, stdout=subprocess.PIPE, timeout=20).stdout
    width, height = map(int, size.split())
    rgba = subprocess.run(["convert", f"gif:{path}", "-coalesce", "-depth", "8", "rgba:-"],
                          check=True, stdout=subprocess.PIPE, timeout=20).stdout
    step = width * height * 4
    return width, height, [rgba[at:at + step] for at in range(0, len(rgba), step)]


def expected_box(layout, samples, account, face):
    return box_rows(decode_sample(samples, account), layout.box_seen, face, layout.picture_pixel)


def box_differences(env, layout, rows):
    """The pixels of the box on screen that differ from `rows`: a count and the first."""
    shot = screen_pixels(env)
    width, rgb = shot
    x0, y0 = layout.box
    count, first = 0, None
    for y, row in enumerate(rows):
        at = ((y0 + y) * width + x0) * 3
        if rgb[at:at + len(row)] == row:
            continue
        for x in range(len(row) // 3):
            got = pixel(shot, x0 + x, y0 + y)
            if got != tuple(row[x * 3:x * 3 + 3]):
                count += 1
                if first is None:
                    first = f"({x}, {y}) is {got}, expected {tuple(row[x * 3:x * 3 + 3])}"
    return count, first


def expect_picture(env, layout, samples, account, face):
    rows = expected_box(layout, samples, account, face)
    differences = [None]

    def shown():
        differences[0] = box_differences(env, layout, rows)
        return differences[0][0] == 0

    if not wait_until(shown, 20):
        fail(f"the box does not show {account} ({STILL_FORMATS[account]}) at {layout.dpi} DPI: "
             f"{differences[0][0]} pixels differ; the first: {differences[0][1]}")
    say(f"{account} ({STILL_FORMATS[account]}) shown pixel for pixel at {layout.dpi} DPI")


def expect_animated_frame(env, layout, samples, face):
    """Waits until the box shows one frame of the animated sample whole, pixel
    for pixel at the layout's scale."""
    width, height, frames = coalesced_frames(samples, STALLED_PICTURE)
    wanted = [box_rows((width, height, frame), layout.box_seen, face, layout.picture_pixel)
              for frame in frames]

    def shown():
        return any(box_differences(env, layout, rows)[0] == 0 for rows in wanted)

    if not wait_until(shown, 20):
        fail(f"the box never showed a whole frame of the animated sample at {layout.dpi} DPI")
    say(f"a frame of the animated sample shown pixel for pixel at {layout.dpi} DPI")


def box_pixel(env, layout, spot):
    return screen_pixel(env, *layout.spot(spot))


def is_ink(colour):
    """A pixel of a control's text (black, smoothed at its edges) rather than
    of the light background around it."""
    return sum(colour) < 3 * 180


def text_extent(shot, area):
    """The smallest (left, top, right, bottom) that holds the pixels of text
    inside `area` of the screen; None when there are none."""
    left, top, right, bottom = area
    found = None
    for y in range(top, bottom):
        for x in range(left, right):
            if is_ink(pixel(shot, x, y)):
                if found is None:
                    found = [x, y, x + 1, y + 1]
                else:
                    found = [min(found[0], x), min(found[1], y), max(found[2], x + 1),
                             max(found[3], y + 1)]
    return tuple(found) if found else None


def inset(rect, by):
    return (rect[0] + by, rect[1] + by, rect[2] - by, rect[3] - by)


def measure_texts(env, layout, which):
    """The extent of the text of each control named in `which` ("label",
    "button", "edit"), inside the control's border, as (width, height); each
    text must lie inside its control with clear pixels around it (not cut)."""
    shot = screen_pixels(env)
    # Inside the borders of the edit box and the button.
    areas = {"label": layout.label, "button": inset(layout.button_rect, scaled(2, layout.dpi)),
             "edit": inset(layout.edit_rect, scaled(1, layout.dpi))}
    sizes = {}
    for name in which:
        area = areas[name]
        extent = text_extent(shot, area)
        if extent is None:
            fail(f"no text in the {name} at {layout.dpi} DPI")
        # The label's text starts at its left edge; everything else keeps clear.
        clear = (extent[0] >= area[0] if name == "label" else extent[0] > area[0],
                 extent[1] > area[1], extent[2] < area[2], extent[3] < area[3])
        if not all(clear):
            fail(f"the {name}'s text at {layout.dpi} DPI reaches the edge of the control "
                 f"(cut): text {extent}, control {area}")
        sizes[name] = (extent[2] - extent[0], extent[3] - extent[1])
    return sizes


def expect_texts_scaled(sizes, reference, dpi):
    """Each text at `dpi` is the text at 96 DPI, scaled: as wide (not cut) and
    as high (one line, not two) as dpi / 96 makes it, give or take hinting."""
    factor = dpi / 96
    for name, (width, height) in sizes.items():
        width96, height96 = reference[name]
        for what, got, base in (("width", width, width96), ("height", height, height96)):
            if not 0.8 * factor * base <= got <= 1.25 * factor * base + 2:
                fail(f"the {name}'s text is {got} pixels in {what} at {dpi} DPI, "
                     f"{base} at 96 DPI: not one line of the same text scaled")
    say(f"every text on one line at {dpi} DPI, scaled and not cut: {sizes}")


def expect_controls_placed(env, layout, face):
    """The edit box's and the button's borders where the layout puts them:
    not the button face at each control's outer edge, the face just outside."""
    shot = screen_pixels(env)
    for name, (left, top, right, bottom) in (("edit box", layout.edit_rect),
                                            ("button", layout.button_rect)):
        middle_y, middle_x = (top + bottom) // 2, (left + right) // 2
        spots = {"left edge": (left, middle_y), "right edge": (right - 1, middle_y),
                 "bottom edge": (middle_x, bottom - 1)}
        outside = {"left of it": (left - 1, middle_y), "right of it": (right, middle_y),
                   "below it": (middle_x, bottom)}
        for where, at in spots.items():
            if pixel(shot, *at) == tuple(face):
                fail(f"the {name} at {layout.dpi} DPI has no border at its {where} {at}")
        for where, at in outside.items():
            if pixel(shot, *at) != tuple(face):
                fail(f"the {name} at {layout.dpi} DPI reaches {where} {at}")
    say(f"the edit box and the button sit at their places at {layout.dpi} DPI")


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


def enter_account(env, layout, account):
    """Clicks into the edit box, empties it, types the account and clicks the button."""
    xdotool(env, "mousemove", *layout.edit, "click", "1")
    xdotool(env, "key", "End", *["BackSpace"] * 10)
    xdotool(env, "type", "--delay", "30", account)
    xdotool(env, "mousemove", *layout.button, "click", "1")


def placement_and_caption(env, layout, maker):
    """Checks where the client area is, and the caption; returns the X window."""
    window = the_window(env)
    where = [None]

    def placed():
        where[0] = placement(env, window)
        return where[0] == layout.client

    if not wait_until(placed, 5):
        fail(f"the client area is at {where[0]} (x, y, width, height), expected "
             f"{layout.client} at {layout.dpi} DPI: inside a {layout.outer[0]}x"
             f"{layout.outer[1]} window at {(layout.left, layout.top)}")
    expected_caption = "Vistrel Ombrun制作 " + maker
    if caption(env, window) != expected_caption:
        fail(f"the caption is {caption(env, window)!r}, expected {expected_caption!r}")
    say(f"the window is centred at its size at {layout.dpi} DPI, with its caption")
    return window


def stall_and_escape(env, layout, server, samples, face, tool):
    """The animated sample, whole frames at the layout's scale; its animation
    moving while the next download is stalled mid-body; then Esc during that
    download: the window closes at the download's next event pass, which the
    next block of the body lets come, and the process ends with 0 when the
    rest has come."""
    enter_account(env, layout, STALLED_PICTURE)
    wait_for(lambda: box_pixel(env, layout, SHIRT) == GREEN, 20, "the animated picture")
    expect_animated_frame(env, layout, samples, face)
    server.stall.started.clear()
    enter_account(env, layout, "stall")
    expect_animation_during_stall(server, lambda: box_pixel(env, layout, BALL))
    xdotool(env, "mousemove", *layout.idle, "key", "Escape")
    server.stall.send(BLOCK)
    wait_for(lambda: not window_shown(env, "Vistrel"), 20,
             f"the window to close after Esc, once {STALL_HEAD + BLOCK} bytes had come")
    server.stall.finish()
    expect_exit_zero(tool, f"Esc during a download at {layout.dpi} DPI")


# The title of the save dialog and of the message about a save that failed.
SAVE_TITLE = "图片另存为"


def premultiplied(rgba):
    """RGBA bytes with each colour times its alpha, rounded: the pixels as
    the program composes them, where translucent colours compare exactly."""
    out = bytearray(rgba)
    for at in range(0, len(out), 4):
        alpha = out[at + 3]
        if alpha != 255:
            for k in range(3):
                out[at + k] = (out[at + k] * alpha + 127) // 255
    return bytes(out)


def clipboard_png(env):
    """The clipboard's image/png as an X program reads it; None without one."""
    targets = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20)
    if targets.returncode != 0 or b"image/png" not in targets.stdout.split():
        return None
    return subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20).stdout


def decode_png(data):
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=data, check=True,
                          stdout=subprocess.PIPE, timeout=20).stdout.decode()
    rgba = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=data, check=True,
                          stdout=subprocess.PIPE, timeout=20).stdout
    return (*map(int, size.split()), rgba)


def area(env, corner, width, height):
    """The RGB bytes of a rectangle of the screen, row after row."""
    screen_width, rgb = screen_pixels(env)
    rows = []
    for y in range(corner[1], corner[1] + height):
        at = (y * screen_width + corner[0]) * 3
        rows.append(rgb[at:at + width * 3])
    return b"".join(rows)


def windows_named(env, name):
    # A window that goes while xdotool looks at it makes X complain: no matter.
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                          env=dict(env, LC_ALL="C.UTF-8"), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True, timeout=20).stdout.split()


def point_at(env, window):
    """Moves the pointer into the middle of an X window: keys go there."""
    x, y, width, height = placement(env, window)
    xdotool(env, "mousemove", x + width // 2, y + height // 2)


def save_through_dialog(env, layout, path):
    """Ctrl+S, then the path typed into the save dialog's name field and Enter."""
    xdotool(env, "mousemove", *layout.idle, "key", "ctrl+s")
    wait_for(lambda: windows_named(env, SAVE_TITLE), 30, "the save dialog")
    dialog = windows_named(env, SAVE_TITLE)[0]
    point_at(env, dialog)
    # The name field has the focus, holding the suggested name.
    xdotool(env, "key", "End", *["BackSpace"] * 40)
    xdotool(env, "type", "--delay", "20", "Z:" + path.replace("/", "\\"))
    xdotool(env, "key", "Return")
    return dialog


def read_msaa(wine_session, reader):
    """What the outside client reads of the window's controls: {class: line}."""
    out = subprocess.run([*wine_session.wine, reader, "Vistrel"], env=wine_session.env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, timeout=60).stdout.decode("utf-8", "replace")
    return {line.split(" ", 1)[0]: line for line in out.splitlines() if " " in line}


def expect_msaa(wine_session, reader, width, height):
    controls = read_msaa(wine_session, reader)
    edit = controls.get("Edit", "")
    box = controls.get("ShowViewerPictureBox", "")
    size = f"宽 {width} 像素，高 {height} 像素"
    if " name=输入QQ " not in edit:
        fail(f"an outside MSAA client reads the edit box as {edit!r}, not named 输入QQ")
    if " role=40 name=QQ秀图片 " not in box or size not in box:
        fail(f"an outside MSAA client reads the picture box as {box!r}: not a graphic "
             f"(role 40) named QQ秀图片 whose description says {size}")
    say(f"MSAA from another process: {edit.strip()} | {box.strip()}")


def copy_and_save(env, layout, samples, account, wine_session, reader):
    """The picture's menu and what its items do, and what an outside MSAA
    client reads (8.); the picture shows."""
    width, height, rgba = decode_sample(samples, account)
    expect_msaa(wine_session, reader, width, height)
    # The Menu key and Shift+F10 on the button (which has the focus after its
    # click) open the menu at the box; Esc closes the menu, not the window.
    shown = area(env, layout.box, 80, 40)
    for keys in (["Menu"], ["shift+F10"]):
        xdotool(env, "mousemove", *layout.idle, "key", *keys)
        wait_for(lambda: area(env, layout.box, 80, 40) != shown, 20,
                 f"the picture's menu at the box after {keys[0]}")
        xdotool(env, "key", "Escape")
        wait_for(lambda: area(env, layout.box, 80, 40) == shown, 20,
                 f"the menu opened by {keys[0]} to close")
    if not window_shown(env, "Vistrel"):
        fail("Esc in the picture's menu closed the window")
    say("the Menu key and Shift+F10 on the button open the picture's menu at the box")
    # A right-click on the box opens the menu where it was clicked; the
    # copy item's access key then copies.
    at = (layout.box[0] + 6, layout.box[1] + 6)
    before = area(env, at, 80, 40)
    xdotool(env, "mousemove", *at, "click", "3")
    wait_for(lambda: area(env, at, 80, 40) != before, 20, "the picture's menu")
    xdotool(env, "key", "c")
    wait_for(lambda: clipboard_png(env), 20, "image/png on the clipboard")
    got = decode_png(clipboard_png(env))
    if got[:2] != (width, height) or premultiplied(got[2]) != premultiplied(rgba):
        fail(f"the clipboard's image/png ({got[0]}x{got[1]}) is not the {width}x{height} picture")
    say(f"copy: the clipboard's image/png is {account} pixel for pixel")

    folder = tempfile.mkdtemp(prefix="show-viewer-save-")
    try:
        target = os.path.join(folder, f"saved-{account}.ico")
        with open(os.path.join(samples, account, "10", "00", "00.gif"), "rb") as sample:
            expected = sample.read()
        save_through_dialog(env, layout, target)

        def saved():
            return os.path.isfile(target) and open(target, "rb").read() == expected

        wait_for(saved, 30, f"the saved file {target} with the sample's bytes")
        wait_for(lambda: not windows_named(env, SAVE_TITLE), 20, "the save dialog to close")
        if os.listdir(folder) != [os.path.basename(target)]:
            fail(f"the folder holds {os.listdir(folder)} after the save")
        say("save: Ctrl+S, a path typed into the dialog, the bytes as served")

        # A full disk: a tmpfs of one page, filled.
        full = os.path.join(folder, "full")
        os.mkdir(full)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k", "tmpfs", full],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            say("no tmpfs can be mounted here: the full-disk save is left out")
            return
        try:
            try:
                with open(os.path.join(full, "filler"), "wb") as filler:
                    filler.write(b"x" * 8192)
            except OSError:
                pass  # full: as meant
            dialog = save_through_dialog(env, layout, os.path.join(full, "refused.ico"))

            def message():
                return [w for w in windows_named(env, SAVE_TITLE) if w != dialog]

            wait_for(message, 30, "the message about the failed save")
            point_at(env, message()[0])
            xdotool(env, "key", "Return")
            wait_for(lambda: not windows_named(env, SAVE_TITLE), 20, "the message to close")
            if os.listdir(full) != ["filler"]:
                fail(f"a failed save left {os.listdir(full)} on the full disk")
            say("a save to a full disk: the message shows and no file is left")
        finally:
            subprocess.run(["umount", full], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    program, samples, wine, prefix, maker, msaa_reader = sys.argv[1:7]
    missing = missing_prerequisite(("xdotool", "xwininfo", "xprop", "import", "convert",
                                    "identify", "xclip"))
    if missing:
        print(f"e2e: {missing}; skipped")
        return SKIPPED
    if subprocess.run(["bash", wine, "path"], stdout=subprocess.DEVNULL).returncode != 0:
        print("e2e: no Wine; skipped")
        return SKIPPED

    server = PictureServer(samples)
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    save_screen_on_failure(env)
    wine_session = WineSession(wine, prefix, env)
    global WINE_MAJOR
    WINE_MAJOR = wine_major(wine_session)
    tool = None

    def start_program():
        process = subprocess.Popen([*wine_session.wine, program], env=wine_session.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        wait_for(lambda: window_shown(env, "Vistrel"), 30, "the window")
        return process

    try:
        wine_session.start()
        wine_session.link_cjk_font()
        wine_session.set_log_pixels(96)
        face = wine_session.button_face()
        layout = Layout(96)
        tool = start_program()

        # 1. Where the window is, and its caption; the controls' borders and
        # texts (the focus in the empty edit box).
        placement_and_caption(env, layout, maker)
        expect_controls_placed(env, layout, face)
        texts96 = measure_texts(env, layout, ("label", "button"))

        # 2. No wininet.dll before the first lookup.
        if is_mapped(tool.pid, "wininet.dll"):
            fail("wininet.dll is mapped before the first lookup")
        say("no wininet.dll before the first lookup")

        # 3. Keys: the focus starts in the edit box; Enter does nothing there
        # nor on the button; Tab and Shift+Tab move the focus; Space presses
        # the button. Keys go to the window under the pointer.
        xdotool(env, "mousemove", *layout.idle)
        xdotool(env, "type", "--delay", "30", "10005")
        xdotool(env, "key", "Return", "Tab", "space")
        expect_picture(env, layout, samples, "10005", face)
        host = server.host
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
        expect_picture(env, layout, samples, "10007", face)
        keyed = ["/10005/10/00/00.gif", "/10007/10/00/00.gif"]
        if server.paths() != keyed:
            fail(f"the keys made the requests {server.paths()}, expected {keyed}")
        say("Tab, Shift+Tab and Space work, Enter does nothing")

        # 4. The other formats, looked up with the mouse; then the edit box's
        # text (the focus on the button, so no caret).
        for account in ("10001", "10002", "10003", "10004", "10008"):
            enter_account(env, layout, account)
            expect_picture(env, layout, samples, account, face)
        texts96.update(measure_texts(env, layout, ("edit",)))

        # 8. The picture's menu: copy, save, and a save that fails. The
        # icon: a picture with translucent pixels.
        enter_account(env, layout, "10003")
        expect_picture(env, layout, samples, "10003", face)
        copy_and_save(env, layout, samples, "10003", wine_session, msaa_reader)

        # 5. and 6. The animation during a stalled download, and Esc then.
        stall_and_escape(env, layout, server, samples, face, tool)

        tool = start_program()
        xdotool(env, "mousemove", *layout.idle, "key", "Escape")
        expect_exit_zero(tool, "Esc")

        # 7. At 200 % (LogPixels 192, read by Wine when the program starts):
        # the window, the controls and their texts scaled; pictures scaled
        # pixel for pixel, nearest neighbour; the animation during a stall; Esc.
        wine_session.set_log_pixels(192)
        layout = Layout(192)
        tool = start_program()
        placement_and_caption(env, layout, maker)
        expect_controls_placed(env, layout, face)
        texts = measure_texts(env, layout, ("label", "button"))
        for account in ("10002", "10009"):
            enter_account(env, layout, account)
            expect_picture(env, layout, samples, account, face)
        texts.update(measure_texts(env, layout, ("edit",)))
        expect_texts_scaled(texts, texts96, layout.dpi)
        stall_and_escape(env, layout, server, samples, face, tool)
        return 0
    finally:
        if tool and tool.poll() is None:
            tool.kill()
            tool.wait()
        server.close()
        wine_session.set_log_pixels(96)
        wine_session.stop()


if __name__ == "__main__":
    sys.exit(main())

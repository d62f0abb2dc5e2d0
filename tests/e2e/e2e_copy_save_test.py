#!/usr/bin/env python3
"""End-to-end test of the picture box's menu, the clipboard, saving, and what
a screen reader reads of the window, on Linux under Xvfb.

Usage: dbus-run-session -- xvfb-run -s "-screen 0 1024x768x24" python3
e2e_copy_save_test.py <show-viewer-e2e> <samples folder>

The real program runs with Qt's accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON)
on a private session bus, under a file-size limit of FILE_LIMIT bytes (a stand-in
for a full disk: a larger write fails with EFBIG) and with a home folder of the
test's own. The test drives it with xdotool and reads it from outside: the
accessibility tree through pyatspi, the clipboard through xclip, the files on
disk.
  1. the tree: the edit named by its label, the box an image named as the
     picture, described as holding none; with no picture the menu's items are
     disabled and Ctrl+S opens nothing;
  2. after a lookup the description names the format and size; copy from the
     box's menu (right-click) replaces what another program held on the
     clipboard, and the clipboard's image/png equals the decoded sample pixel
     for pixel; so does copy from the keyboard (Shift+F10 and the Menu key on
     the button) for a picture larger than the box, at its natural size;
  3. Ctrl+S suggests "<account>.<extension>", and the file written is the
     served bytes; writes that fail (too large for the limit, a folder without
     permission, a folder that does not exist) show a message naming the file
     and the reason, and leave no file and no temporary;
  4. the save dialog opened in the event pass of a stalled download: the
     animation keeps moving while it is open, the download finishes behind
     it, and the file written holds the picture that showed when it opened;
  5. Esc still closes the window with exit code 0, and the program wrote no
     file of its own under its home folder.
Exit code 77 means a tool, pyatspi or the display is missing (skipped).
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from e2e_support import (BALL, PAPER, RED, SKIPPED, PictureServer, decode_sample, fail,
                         missing_prerequisite, pixel, save_screen_on_failure, say, screen_pixels,
                         wait_for, wait_until, window_shown, xdotool)

try:
    import pyatspi
except ImportError:
    pyatspi = None

SCREEN = (1024, 768)
OUTER = (334, 298)
LEFT, TOP = (SCREEN[0] - OUTER[0]) // 2, (SCREEN[1] - OUTER[1]) // 2  # no window manager
EDIT = (LEFT + 56 + 60, TOP + 8 + 12)
BUTTON = (LEFT + 200 + 48, TOP + 8 + 12)
BOX = (LEFT + 72, TOP + 40)
BOX_SPOT = (BOX[0] + 30, BOX[1] + 30)
FILE_LIMIT = 32 * 1024  # bytes; the BMP sample (10002) is larger
SAVE_TITLE = "图片另存为"
# Qt's menu here: a white face in a one-pixel grey frame; the items' text is
# black when enabled and light grey when disabled.
MENU_FRAME, MENU_FACE = (149, 149, 149), (255, 255, 255)


# --- The accessibility tree -------------------------------------------------

def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name.startswith("show-viewer"):
            return child
    return None


def nodes(root=None):
    """Every node under the program's application node, depth first."""
    root = root if root is not None else application()
    if root is None:
        return
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        try:
            yield node
            stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
        except Exception:  # a node that went away while it was read
            continue


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:  # gone meanwhile
        return None


def find(role, name=None, root=None):
    for node in nodes(root):
        try:
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
        except Exception:
            continue
    return None


def wait_for_node(role, name=None, what=None):
    found = []
    wait_for(lambda: found.append(find(role, name)) or found[-1] is not None, 20,
             what or f"a {role} named {name!r} in the accessibility tree")
    return found[-1]


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def box_description():
    box = find("image", "QQ秀图片")
    return box.description if box is not None else None


def alert_text():
    """The text of the message box that shows, or None."""
    alert = find("alert")
    if alert is None:
        return None
    return "\n".join(node.name for node in nodes(alert) if role_of(node) == "label")


# --- Driving ------------------------------------------------------------------

def look_up(env, account, description):
    xdotool(env, "mousemove", *EDIT, "click", "--repeat", "3", "1")
    xdotool(env, "type", "--delay", "30", account)
    xdotool(env, "mousemove", *BUTTON, "click", "1")
    if description is not None:
        wait_for(lambda: box_description() == description, 20,
                 f"the description {description!r} (it is {box_description()!r})")
        say(f"{account}: the box is described as {description!r}")


def menu_shown(shot, at):
    return (pixel(shot, *at) == MENU_FRAME and pixel(shot, at[0] + 1, at[1]) == MENU_FRAME
            and pixel(shot, at[0], at[1] + 1) == MENU_FRAME
            and pixel(shot, at[0] + 1, at[1] + 1) == MENU_FACE)


def menu_items_enabled(env, at):
    """Waits for the menu whose top-left corner is `at` (Qt's menus have no
    accessible node that an outside reader can reach: Qt leaves popups out
    of the application's children) and reads from the screen whether its
    items' text is drawn enabled (black) or disabled (grey)."""
    shot = []
    wait_for(lambda: shot.append(screen_pixels(env)) or menu_shown(shot[-1], at), 20,
             f"the menu at {at}")
    shot = shot[-1]
    right, bottom = at[0], at[1]
    while pixel(shot, right + 1, at[1]) == MENU_FRAME:
        right += 1
    while pixel(shot, at[0], bottom + 1) == MENU_FRAME:
        bottom += 1
    dark = sum(1 for y in range(at[1] + 1, bottom) for x in range(at[0] + 1, right)
               if max(pixel(shot, x, y)) < 0x60)
    return dark > 0


def close_menu(env, at):
    xdotool(env, "key", "Escape")
    wait_for(lambda: not menu_shown(screen_pixels(env), at), 20, "the menu to close")


def clipboard(env, target):
    return subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20).stdout


def clipboard_offers_png(env):
    return b"image/png" in clipboard(env, "TARGETS").split()


def expect_clipboard_is_sample(env, samples, account):
    wait_for(lambda: clipboard_offers_png(env), 20, "image/png on the clipboard")
    png = clipboard(env, "image/png")
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=png, check=True,
                          stdout=subprocess.PIPE, timeout=20).stdout.split()
    rgba = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=png, check=True,
                          stdout=subprocess.PIPE, timeout=20).stdout
    width, height, expected = decode_sample(samples, account)
    if tuple(map(int, size)) != (width, height):
        fail(f"the clipboard's image is {size}, the sample {width} x {height}")
    differences = 0
    for at in range(0, len(expected), 4):
        want, got = expected[at:at + 4], rgba[at:at + 4]
        # A transparent pixel's colour means nothing.
        if want != got and not (want[3] == 0 and got[3] == 0):
            differences += 1
    if differences:
        fail(f"{differences} pixels of the clipboard's image differ from sample {account}")
    say(f"the clipboard's image/png is sample {account}, {width} x {height}, pixel for pixel")


def dialog_open():
    dialog = find("dialog", SAVE_TITLE)
    return dialog is not None and dialog.getState().contains(pyatspi.STATE_SHOWING)


def open_save_dialog(env, suggested):
    """Ctrl+S in the window, then the dialog with `suggested` in its file name
    field. (Without a window manager the focus goes nowhere when a dialog
    closes: a click gives it back to the window.)"""
    xdotool(env, "mousemove", *EDIT, "click", "1")
    xdotool(env, "key", "ctrl+s")
    wait_for(dialog_open, 20, "the save dialog")
    dialog = find("dialog", SAVE_TITLE)
    names = [text_of(node) for node in nodes(dialog) if role_of(node) == "text"]
    if suggested not in names:
        fail(f"the save dialog suggests none of {names}, expected {suggested!r}")
    say(f"Ctrl+S opened the save dialog suggesting {suggested!r}")


def save_as(env, path):
    """Types `path` into the open save dialog's file name field and accepts it."""
    xdotool(env, "key", "ctrl+a")
    xdotool(env, "type", "--delay", "20", path)
    xdotool(env, "key", "Return")
    wait_for(lambda: not dialog_open(), 20, "the save dialog to close")


def served(samples, account):
    with open(os.path.join(samples, account, "10", "00", "00.gif"), "rb") as picture:
        return picture.read()


def entries(folder):
    return sorted(os.listdir(folder))


def expect_refused(env, path, reason, folder, before):
    save_as(env, path)
    wait_for(lambda: alert_text() is not None, 20, f"the message about {path}")
    text = alert_text()
    if path not in text or reason not in text:
        fail(f"the message {text!r} does not name {path!r} and {reason!r}")
    if os.path.isdir(folder) and entries(folder) != before:
        fail(f"the refused write left {entries(folder)} in {folder}, which held {before}")
    say(f"saving to {path} was refused with a message naming the file and {reason!r}; "
        "nothing left behind")
    xdotool(env, "key", "Return")
    wait_for(lambda: alert_text() is None, 20, "the message to close")


# --- The test -----------------------------------------------------------------

def limit_file_size():
    """In the program: writes beyond FILE_LIMIT fail (the program ignores the
    signal that would end it for them)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, resource.RLIM_INFINITY))


def run(program, samples, server, env, work):
    tool = subprocess.Popen([program], env=env, preexec_fn=limit_file_size)
    try:
        wait_for(lambda: window_shown(env, "Vistrel"), 20, "the window")
        time.sleep(0.5)

        # 1. The tree, and the menu without a picture.
        wait_for_node("text", "输入QQ", "the edit named by its label")
        wait_for_node("image", "QQ秀图片", "the picture box, an image named as the picture")
        if box_description() != "没有图片":
            fail(f"the empty box is described as {box_description()!r}")
        say("the edit is named 输入QQ; the box is an image named QQ秀图片, described as 没有图片")
        xdotool(env, "mousemove", *EDIT, "click", "1")
        xdotool(env, "key", "ctrl+s")  # nothing to save: no dialog
        xdotool(env, "mousemove", *BOX_SPOT, "click", "3")
        if menu_items_enabled(env, BOX_SPOT):
            fail("the menu's items are enabled with no picture")
        # Events are handled in order: had Ctrl+S opened a dialog, it would be there.
        if dialog_open():
            fail("Ctrl+S opened the save dialog with no picture")
        say("with no picture the menu's items are disabled and Ctrl+S opens nothing")
        close_menu(env, BOX_SPOT)
        if tool.poll() is not None:
            fail("Esc in the menu closed the window")

        # 2. Copy: by a right-click on the box, over another program's clipboard.
        look_up(env, "10005", "GIF 图片，宽 140 像素，高 226 像素")
        holder = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=env,
                                  stdin=subprocess.PIPE)
        holder.communicate(b"text held by another program", timeout=20)
        wait_for(lambda: clipboard(env, "UTF8_STRING") == b"text held by another program", 20,
                 "the other program's clipboard")
        xdotool(env, "mousemove", *BOX_SPOT, "click", "3")
        if not menu_items_enabled(env, BOX_SPOT):
            fail("the menu's items are disabled while a picture shows")
        xdotool(env, "key", "c")
        expect_clipboard_is_sample(env, samples, "10005")

        # ... and from the keyboard while the button has the focus, for a
        # picture larger than the box: the whole picture.
        look_up(env, "10009", "JPEG 图片，宽 260 像素，高 340 像素")
        xdotool(env, "mousemove", *EDIT, "click", "1")
        xdotool(env, "key", "Tab")
        xdotool(env, "key", "shift+F10")
        if not menu_items_enabled(env, BOX):
            fail("the menu opened by Shift+F10 has its items disabled")
        xdotool(env, "key", "c")
        expect_clipboard_is_sample(env, samples, "10009")
        say("Shift+F10 on the button opened the menu at the box")
        xdotool(env, "key", "Menu")
        menu_items_enabled(env, BOX)
        close_menu(env, BOX)
        say("the Menu key on the button opened the menu at the box")

        # 3. Save: the served bytes, under the suggested name's rule.
        folder = os.path.join(work, "pictures")
        os.mkdir(folder)
        xdotool(env, "mousemove", *EDIT, "click", "1")
        open_save_dialog(env, "10009.jpg")
        saved = os.path.join(folder, "saved.jpg")
        save_as(env, saved)
        wait_for(lambda: os.path.exists(saved), 20, f"{saved}")
        with open(saved, "rb") as file:
            if file.read() != served(samples, "10009"):
                fail(f"{saved} differs from the served bytes")
        if entries(folder) != ["saved.jpg"]:
            fail(f"the folder holds {entries(folder)} after the save")
        say("the saved file holds the served bytes, and nothing else was left in its folder")

        look_up(env, "10002", "BMP 图片，宽 140 像素，高 226 像素")
        before = entries(folder)
        open_save_dialog(env, "10002.bmp")
        expect_refused(env, os.path.join(folder, "big.bmp"), "File too large", folder, before)
        open_save_dialog(env, "10002.bmp")
        expect_refused(env, os.path.join(folder, "gone", "x.bmp"), "No such file or directory",
                       folder, before)
        locked = "/sys/kernel" if os.geteuid() == 0 else os.path.join(work, "locked")
        if locked != "/sys/kernel":  # root writes anywhere but in such a folder
            os.mkdir(locked, 0o555)
        locked_before = entries(locked)
        open_save_dialog(env, "10002.bmp")
        expect_refused(env, os.path.join(locked, "x.bmp"), "Permission denied", locked,
                       locked_before)

        # 4. The dialog opened in the event pass of a stalled download.
        look_up(env, "10006", "GIF 动画，宽 140 像素，高 226 像素，共 5 帧")
        look_up(env, "stall", None)
        if not server.stall.started.wait(20):
            fail("the stalled lookup never reached the server")
        # The key waits for the next event pass, which comes with the next
        # bytes; meanwhile the program cannot answer the accessibility bus, so
        # the dialog is looked for on the X server.
        xdotool(env, "mousemove", *EDIT, "click", "1")
        xdotool(env, "key", "ctrl+s")
        end = time.monotonic() + 20
        while time.monotonic() < end and not window_shown(env, SAVE_TITLE):
            server.stall.send(1)
            time.sleep(0.1)
        if not window_shown(env, SAVE_TITLE):
            fail("Ctrl+S opened no save dialog in the stalled download's event passes")
        dialog_window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                        SAVE_TITLE], env=env, stdout=subprocess.PIPE,
                                       text=True, timeout=20).stdout.split()[0]
        xdotool(env, "windowmove", dialog_window, 0, TOP + OUTER[1] + 8)  # off the box
        seen = set()
        end = time.monotonic() + 6
        while time.monotonic() < end and not {PAPER, RED} <= seen:
            seen.add(pixel(screen_pixels(env), BOX[0] + BALL[0], BOX[1] + BALL[1]))
        if not {PAPER, RED} <= seen:
            fail(f"the animation stood still while the save dialog was open; saw {sorted(seen)}")
        say("the save dialog opened during a stalled download; the animation kept moving")
        server.stall.finish()  # the download ends behind the dialog
        wait_for(lambda: box_description() == "GIF 动画，宽 140 像素，高 226 像素，共 5 帧", 20,
                 "the stalled lookup's picture")
        xdotool(env, "windowfocus", "--sync", dialog_window)
        stalled = os.path.join(folder, "stalled.gif")
        save_as(env, stalled)
        wait_for(lambda: os.path.exists(stalled), 20, f"{stalled}")
        with open(stalled, "rb") as file:
            if file.read() != served(samples, "10006"):
                fail(f"{stalled} differs from the picture that showed when the dialog opened")
        say("the file holds the picture that showed when the dialog opened")

        # 5. Esc closes; nothing was written but what the user asked for.
        xdotool(env, "mousemove", *EDIT, "click", "1")
        xdotool(env, "key", "Escape")
        try:
            code = tool.wait(20)
        except subprocess.TimeoutExpired:
            fail("Esc did not end the program")
        if code != 0:
            fail(f"exit code {code} after Esc")
        say("Esc ended the program with 0")
        written = [os.path.join(folder, name) for folder, _, names in os.walk(env["HOME"])
                   for name in names]
        if written:
            fail(f"the program wrote files of its own: {written}")
        say("the program wrote no file of its own")
    finally:
        if tool.poll() is None:
            tool.kill()
            tool.wait()


def main():
    program, samples = sys.argv[1], sys.argv[2]
    missing = missing_prerequisite(("xdotool", "xclip", "import", "convert", "identify"))
    if missing is None and pyatspi is None:
        missing = "pyatspi not found"
    if missing is None and not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        missing = "no session bus (run under dbus-run-session)"
    if missing:
        print(f"e2e: {missing}; skipped")
        return SKIPPED

    server = PictureServer(samples)
    work = tempfile.mkdtemp(prefix="show-viewer-e2e-")
    home = os.path.join(work, "home")
    os.mkdir(home)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    save_screen_on_failure(env)
    try:
        run(program, samples, server, env, work)
        return 0
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

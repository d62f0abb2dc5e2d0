"""mutter 50 and later for the end-to-end test. mutter 50 has no X11 backend
and so no --nested and no dummy monitor: it runs headless
(mutter --headless --wayland --no-x11) with a virtual monitor of the X
screen's size in device pixels, and the scale goes to that monitor through
mutter's display configuration (gdctl). Fractional scales draw in device
pixels (scale-monitor-framebuffer is on by default from 50).

The screen is read through mutter's own org.gnome.Mutter.ScreenCast
interface: a screencast of the monitor without the pointer, whose PipeWire
stream a GStreamer pipeline (gst-launch-1.0 pipewiresrc) hands to this process
frame by frame as RGBx; the latest frame is the screen. mutter sends a frame
whenever the screen changes. Input goes in through org.gnome.Mutter.
RemoteDesktop, on the remote-desktop session that the screencast belongs to:
keysyms, and pointer moves in the stream's (device) pixels. Both sessions
live as long as this process's D-Bus connection, so the calls go over one
connection (GLib's Gio through python3-gi), never through a command per call.

PipeWire and WirePlumber run beside mutter on its private session bus and
runtime folder. Where a part is missing (PipeWire, GStreamer's pipewiresrc,
python3-gi, gdctl, or mutter's ScreenCast interface), the compositor says so
and the test is skipped.
"""
import os
import re
import shutil
import subprocess
import threading
import time

from e2e_support import pixel, wait_until
from wayland_compositors import (SOCKET, Compositor, CompositorError, CompositorLacks,
                                 x_screen_size)

MONITOR = "Meta-0"  # the name of mutter's first virtual monitor
BTN_LEFT = 0x110  # the left button's evdev code
# The X keysyms of the keys the test presses; other characters are their own
# keysym (Latin-1).
KEYSYMS = {"End": 0xFF57, "BackSpace": 0xFF08, "Escape": 0xFF1B, "Return": 0xFF0D,
           "Tab": 0xFF09, "shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9, "super": 0xFFEB}


def _gio():
    """GLib's Gio and GLib modules, or None without python3-gi."""
    try:
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        return Gio, GLib
    except (ImportError, ValueError):
        return None


class MutterHeadless(Compositor):
    """mutter 50 or later, headless, read and driven over its D-Bus
    interfaces."""

    name = "mutter"
    program = "mutter"

    def __init__(self, percent):
        super().__init__(percent)
        self.size = None
        self._connection = None
        self._remote = None  # the remote-desktop session's object path
        self._stream = None  # the screencast stream's object path
        self._pipeline = None
        self._reader = None
        self._frame = None
        self._frames = 0
        self._lock = threading.Condition()

    def unsupported(self, qt_version=None):
        reason = super().unsupported(qt_version)
        if reason:
            return reason
        for tool, package in (("pipewire", "pipewire"), ("wireplumber", "wireplumber"),
                              ("gst-launch-1.0", "gstreamer1.0-tools"),
                              ("gdctl", "mutter-common-bin")):
            if not shutil.which(tool):
                return f"{tool} not found (package {package}): mutter 50's screen cannot be read"
        if subprocess.run(["gst-inspect-1.0", "pipewiresrc"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=60).returncode != 0:
            return "GStreamer has no pipewiresrc (package gstreamer1.0-pipewire)"
        if not _gio():
            return "Python has no GLib Gio (package python3-gi) for mutter's D-Bus interfaces"
        return None

    # Starting and stopping.

    def _helper(self, command):
        self._helpers.append(subprocess.Popen(command, env=self.env, stdout=self.log,
                                              stderr=subprocess.STDOUT,
                                              start_new_session=True))

    def _start(self):
        self._start_bus()
        # GSettings from a file of mutter's own (nothing of the machine's
        # dconf); the defaults hold.
        self.env["GSETTINGS_BACKEND"] = "keyfile"
        self._helper(["pipewire"])
        if not wait_until(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), 30):
            raise CompositorLacks(f"PipeWire did not start:\n{self.log_text()}")
        self._helper(["wireplumber"])
        self.size = x_screen_size()
        self._spawn(["mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                     f"{self.size[0]}x{self.size[1]}", "--wayland-display", SOCKET])

    def _after_start(self):
        Gio, GLib = _gio()
        self._connection = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        for name in ("org.gnome.Mutter.DisplayConfig", "org.gnome.Mutter.ScreenCast",
                     "org.gnome.Mutter.RemoteDesktop"):
            if not wait_until(lambda: self._has_name(name), 30):
                raise CompositorLacks(f"mutter offers no {name} on its session bus")
        if self.percent != 100:
            self._set_scale()
        self._start_screencast()

    def _has_name(self, name):
        Gio, GLib = _gio()
        reply = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)))
        return reply[0]

    def _call(self, bus_name, path, interface, method, parameters=None):
        return self._connection.call_sync(bus_name, path, interface, method, parameters, None,
                                          0, 30000, None).unpack()

    def _set_scale(self):
        """The monitor's scale through gdctl; mutter may refuse a change while
        it still sets up the monitor, so it is tried until gdctl shows it."""
        scale = f"{self.scale:g}"

        def scaled():
            subprocess.run(["gdctl", "set", "--logical-monitor", "--primary", "--monitor",
                            MONITOR, "--scale", scale], env=self.env, stdout=self.log,
                           stderr=subprocess.STDOUT, timeout=60, check=False)
            shown = subprocess.run(["gdctl", "show"], env=self.env, text=True,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   timeout=60).stdout
            if any(abs(float(found) - self.scale) < 1e-3
                   for found in re.findall(r"Scale:\s*([0-9.]+)", shown)):
                return True
            self.log.write(shown)
            time.sleep(1)
            return False

        if not wait_until(scaled, 60):
            raise CompositorError(f"mutter's monitor {MONITOR} did not take the scale {scale}:\n"
                                  f"{self.log_text()}")

    def _start_screencast(self):
        Gio, GLib = _gio()
        remote_desktop = ("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
        screen_cast = ("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast")
        (self._remote,) = self._call(*remote_desktop, "org.gnome.Mutter.RemoteDesktop",
                                     "CreateSession")
        (session_id,) = self._call(remote_desktop[0], self._remote,
                                   "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", ("org.gnome.Mutter.RemoteDesktop.Session",
                                                         "SessionId")))
        (cast,) = self._call(*screen_cast, "org.gnome.Mutter.ScreenCast", "CreateSession",
                             GLib.Variant("(a{sv})", ({
                                 "remote-desktop-session-id": GLib.Variant("s", session_id)},)))
        # cursor-mode 0: the pointer is not drawn into the stream.
        (self._stream,) = self._call(screen_cast[0], cast, "org.gnome.Mutter.ScreenCast.Session",
                                     "RecordMonitor",
                                     GLib.Variant("(sa{sv})", (MONITOR, {
                                         "cursor-mode": GLib.Variant("u", 0)})))
        node = []
        subscription = self._connection.signal_subscribe(
            screen_cast[0], "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
            self._stream, None, Gio.DBusSignalFlags.NONE,
            lambda *args: node.append(args[5].unpack()[0]))
        self._call(remote_desktop[0], self._remote, "org.gnome.Mutter.RemoteDesktop.Session",
                   "Start")
        context = GLib.MainContext.default()
        end = time.monotonic() + 30
        while not node and time.monotonic() < end:
            if not context.iteration(False):
                time.sleep(0.05)
        self._connection.signal_unsubscribe(subscription)
        if not node:
            raise CompositorError(f"mutter's screencast gave no PipeWire stream:\n"
                                  f"{self.log_text()}")
        self._read_stream(node[0])
        # The first key of a new remote-desktop session may be lost.
        self._keysym(KEYSYMS["shift"], True)
        self._keysym(KEYSYMS["shift"], False)

    def _read_stream(self, node):
        """Starts the pipeline that hands each frame of PipeWire stream `node`
        to this process, and a thread that keeps the latest."""
        width, height = self.size
        self._pipeline = pipeline = subprocess.Popen(
            ["gst-launch-1.0", "-q", "pipewiresrc", f"path={node}", "!", "videoconvert", "!",
             f"video/x-raw,format=RGBx,width={width},height={height}", "!", "fdsink", "fd=1"],
            env=self.env, stdout=subprocess.PIPE, stderr=self.log, start_new_session=True)
        frame_size = width * height * 4

        def read():
            while True:
                data = pipeline.stdout.read(frame_size)
                if len(data) < frame_size:
                    break
                rgb = bytearray(width * height * 3)
                for channel in range(3):
                    rgb[channel::3] = data[channel::4]
                with self._lock:
                    self._frame = bytes(rgb)
                    self._frames += 1
                    self._lock.notify_all()
            with self._lock:
                self._lock.notify_all()

        self._reader = threading.Thread(target=read, daemon=True)
        self._reader.start()
        with self._lock:
            if not self._lock.wait_for(lambda: self._frame is not None or
                                       not self._reader.is_alive(), 30) or self._frame is None:
                raise CompositorError(f"no frame came from mutter's screencast:\n"
                                      f"{self.log_text()}")

    def stop(self):
        if self._connection:
            try:
                self._call("org.gnome.Mutter.RemoteDesktop", self._remote,
                           "org.gnome.Mutter.RemoteDesktop.Session", "Stop")
            except Exception:
                pass  # mutter has gone already
            self._connection.close_sync(None)
            self._connection = None
        # The pipeline goes before mutter, after which it would wait for
        # frames in vain.
        if self._pipeline:
            self._pipeline.terminate()
            try:
                self._pipeline.wait(20)
            except subprocess.TimeoutExpired:
                self._pipeline.kill()
                self._pipeline.wait()
            self._reader.join(20)
            self._pipeline.stdout.close()
            self._pipeline = None
        super().stop()

    # The screen and input.

    def screen(self):
        with self._lock:
            if self._frame is None:
                raise CompositorError("mutter's screencast has ended")
            return self.size[0], self._frame

    def pixel(self, x, y):
        return pixel(self.screen(), x, y)

    def save_screen(self, name):
        width, rgb = self.screen()
        subprocess.run(["convert", "-size", f"{width}x{len(rgb) // (width * 3)}", "-depth", "8",
                        "rgb:-", name], input=rgb, timeout=60, check=False)

    def _session(self, method, signature, *arguments):
        Gio, GLib = _gio()
        self._call("org.gnome.Mutter.RemoteDesktop", self._remote,
                   "org.gnome.Mutter.RemoteDesktop.Session", method,
                   GLib.Variant(signature, arguments))

    def _keysym(self, keysym, pressed):
        self._session("NotifyKeyboardKeysym", "(ub)", keysym, pressed)

    def point(self, at):
        # The middle of the device pixel, in the stream's coordinates.
        self._session("NotifyPointerMotionAbsolute", "(sdd)", self._stream, at[0] + 0.5,
                      at[1] + 0.5)
        time.sleep(0.1)

    def click(self, at, repeat=1):
        self.point(at)
        for i in range(repeat):
            if i:
                time.sleep(0.08)
            self._session("NotifyPointerButton", "(ib)", BTN_LEFT, True)
            self._session("NotifyPointerButton", "(ib)", BTN_LEFT, False)

    def key(self, *keys):
        for key in keys:
            keysyms = [KEYSYMS.get(part, ord(part[0]) if len(part) == 1 else None)
                       for part in key.split("+")]
            if None in keysyms:
                raise CompositorError(f"no keysym for {key}")
            for keysym in keysyms:
                self._keysym(keysym, True)
            for keysym in reversed(keysyms):
                self._keysym(keysym, False)
            time.sleep(0.03)

    def type(self, text):
        for character in text:
            self._keysym(ord(character), True)
            self._keysym(ord(character), False)
            time.sleep(0.03)

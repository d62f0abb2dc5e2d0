"""Wayland compositors for the end-to-end test at a given display scale,
with the test's way to read their screen and to give their clients input.

weston (its x11 backend), KWin (kwin_wayland with its x11 backend) and mutter
up to 49 (mutter --nested) run nested in the X server that DISPLAY names (a
private Xvfb): each draws its output into that X server, so the screen read
back from it is the compositor's, and xdotool's input on it reaches the
compositor's clients. The X screen is the compositor's output in device
pixels: its logical size is the X screen's divided by the scale.

mutter 50 has no X11 backend: it runs headless with a virtual monitor of the
X screen's size (mutter_headless.py), its screen read over PipeWire through
its ScreenCast interface and its input given through its RemoteDesktop
interface.

A compositor gets a private runtime folder (XDG_RUNTIME_DIR, mode 0700), and
KWin and mutter a private D-Bus session bus and private configuration folders,
so that nothing of the machine's own desktop reaches them.

    compositor = make_compositor("kwin", percent)
    reason = compositor.unsupported(qt_version)   # None, or why it cannot run
    compositor.start(); ... compositor.client_env() ...
    compositor.screen(); compositor.click((x, y)); compositor.key("Escape")
    compositor.stop()
"""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from e2e_support import screen_pixel, screen_pixels, wait_until, xdotool

SOCKET = "show-viewer-e2e"


def x_screen_size():
    """The size of the X server's screen (DISPLAY) in pixels."""
    out = subprocess.run(["xdpyinfo"], check=True, text=True, stdout=subprocess.PIPE,
                         timeout=20).stdout
    match = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out)
    return int(match.group(1)), int(match.group(2))


class CompositorError(Exception):
    """The compositor did not start, or did not take the scale."""


class CompositorLacks(CompositorError):
    """The compositor runs, but lacks what the test reads its screen or gives
    input through (the test is skipped, saying what)."""


class Compositor:
    """One compositor at `percent` per cent (100, 125, 150, 175, 200)."""

    name = ""
    program = ""
    # Whether the X window shows the output's device pixels one to one; mutter
    # --nested shows a fractionally scaled output shrunk to logical pixels.
    shows_device_pixels = True

    def __init__(self, percent):
        self.percent = percent
        self.scale = percent / 100
        self.runtime = None
        self.process = None
        self.log = None
        self._bus = None
        self._helpers = []  # processes that the compositor needs, stopped after it
        self.env = None

    # What this machine and Qt can do.

    def unsupported(self, qt_version=None):
        """Why the compositor cannot run the program at this scale here, or
        None. A whole scale works everywhere; a fractional one needs Qt 6.5 or
        later (wp_fractional_scale_v1 with wp_viewporter): Qt 6.4 draws at the
        next whole buffer scale and the compositor shrinks that buffer, so no
        picture pixel lands on a device pixel of its own. Without a Qt
        version, only the compositor is asked."""
        if not shutil.which(self.program):
            return f"{self.program} not found"
        if self.percent % 100 and qt_version and qt_version < (6, 5):
            return (f"Qt {'.'.join(map(str, qt_version))} draws at whole buffer scales only, so at "
                    f"{self.percent} % the compositor scales its buffer and no pixel can be checked")
        return None

    # Starting and stopping.

    def start(self):
        self.runtime = tempfile.mkdtemp(prefix=f"show-viewer-{self.name}-")
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"):
            self.env.pop(name, None)
        self.log = open(os.path.join(self.runtime, f"{self.name}.log"), "w+")
        try:
            self._start()
            socket = os.path.join(self.runtime, SOCKET)
            if not wait_until(lambda: os.path.exists(socket) or self.process.poll() is not None,
                               60) or self.process.poll() is not None:
                raise CompositorError(f"{self.name} did not start:\n{self.log_text()}")
            self._after_start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        raise NotImplementedError

    def _after_start(self):
        pass

    def _spawn(self, command, env=None):
        self.process = subprocess.Popen(command, env=env or self.env, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)

    def _start_bus(self):
        """A D-Bus session bus of its own; its address goes into self.env."""
        self._bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            env=self.env, stdout=subprocess.PIPE, stderr=self.log, text=True,
            start_new_session=True)
        address = self._bus.stdout.readline().strip()
        if not address:
            raise CompositorError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        for name in ("config", "data", "cache"):
            os.makedirs(os.path.join(self.runtime, name), exist_ok=True)
        self.env.update(XDG_CONFIG_HOME=os.path.join(self.runtime, "config"),
                        XDG_DATA_HOME=os.path.join(self.runtime, "data"),
                        XDG_CACHE_HOME=os.path.join(self.runtime, "cache"))

    def log_text(self):
        if not self.log:
            return ""
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-4000:]

    def stop(self):
        for process in (self.process, *reversed(self._helpers), self._bus):
            if process and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self._bus and self._bus.stdout:
            self._bus.stdout.close()
        self.process = self._bus = None
        self._helpers = []
        if self.log:
            self.log.close()
            self.log = None
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)
            self.runtime = None

    def client_env(self):
        """A pure Wayland client's environment: no X display."""
        env = dict(self.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET)
        for name in ("DISPLAY", "QT_SCALE_FACTOR", "QT_WAYLAND_DISABLE_WINDOWDECORATION"):
            env.pop(name, None)
        return env

    def logical_size(self):
        width, height = x_screen_size()
        return round(width / self.scale), round(height / self.scale)

    # The screen and input, here through the X server that the compositor
    # draws into and takes its input from.

    def screen(self):
        """The compositor's output as (width, rows of RGB bytes)."""
        return screen_pixels(os.environ)

    def pixel(self, x, y):
        """One pixel of the compositor's output, read on its own (cheap)."""
        return screen_pixel(os.environ, x, y)

    def save_screen(self, name):
        """Writes the compositor's output to the PNG file `name`."""
        subprocess.run(["import", "-silent", "-window", "root", name], timeout=60, check=False)

    def point(self, at):
        """Moves the pointer to screen pixel `at`: weston turns the X
        pointer's moves into relative motion, so it goes to the corner
        first."""
        xdotool(os.environ, "mousemove", 0, 0)
        time.sleep(0.1)
        xdotool(os.environ, "mousemove", *at)
        time.sleep(0.1)

    def click(self, at, repeat=1):
        """`repeat` clicks of the left button at `at`, 80 ms apart."""
        self.point(at)
        xdotool(os.environ, "click", "--repeat", repeat, "--delay", 80, "1")

    def key(self, *keys):
        """Presses and releases each key in turn: X key names, with
        modifiers joined by + (super+shift+m)."""
        xdotool(os.environ, "key", *keys)

    def type(self, text):
        """Types `text`, 30 ms a key."""
        xdotool(os.environ, "type", "--delay", "30", text)


class Weston(Compositor):
    """weston with its x11 backend: whole scales only (--scale)."""

    name = "weston"
    program = "weston"

    def unsupported(self, qt_version=None):
        if self.percent % 100:
            return "weston's outputs take whole scales only"
        return super().unsupported(qt_version)

    def _start(self):
        width, height = self.logical_size()
        # A configuration of its own: no panel, whose clock would change the
        # screen while the test compares it.
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as ini:
            ini.write("[shell]\npanel-position=none\n")
        # --idle-time=0: no screen lock after five idle minutes.
        self._spawn(["weston", "--backend=x11-backend.so", f"--socket={SOCKET}",
                     f"--config={config}", f"--width={width}", f"--height={height}",
                     f"--scale={self.percent // 100}", "--idle-time=0"])


class KWin(Compositor):
    """kwin_wayland with its x11 backend. KWin 5 takes the output's scale from
    --scale (the X window then grows by it); KWin 6's --scale only enlarges
    the X window, and kscreen-doctor sets the output's scale over the
    compositor's output management."""

    name = "kwin"
    program = "kwin_wayland"

    def __init__(self, percent):
        super().__init__(percent)
        self.major = None

    def unsupported(self, qt_version=None):
        reason = super().unsupported(qt_version)
        if reason:
            return reason
        if self.percent != 100 and self._version() >= 6 and not shutil.which("kscreen-doctor"):
            return "kscreen-doctor not found (it sets KWin 6's output scale)"
        return None

    def _version(self):
        if self.major is None:
            folder = tempfile.mkdtemp(prefix="show-viewer-kwin-")
            try:
                out = subprocess.run(self._command(folder) + ["--version"], text=True,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60,
                                     env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
            finally:
                shutil.rmtree(folder, ignore_errors=True)
            match = re.search(r"kwin\S*\s+(\d+)\.", out)
            self.major = int(match.group(1)) if match else 6
        return self.major

    def _command(self, folder):
        """kwin_wayland, or a copy of it in `folder` without its file
        capabilities where this machine refuses to run a program with
        capabilities that its bounding set lacks (a container): KWin only asks
        for them to raise its own limits."""
        path = shutil.which(self.program)
        try:
            subprocess.run([path, "--help"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
            return [path]
        except PermissionError:
            copy = os.path.join(folder, "kwin_wayland")
            shutil.copy(path, copy)  # the copy carries no capabilities
            return [copy]

    def _start(self):
        self._start_bus()
        # KWin 6.7 enlarges a pointer that moves to and fro (the shake-cursor
        # effect), which the test's moves between the box and the corner may
        # look like.
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "kwinrc"), "w") as kwinrc:
            kwinrc.write("[Plugins]\nshakecursorEnabled=false\n")
        self._version()
        command = self._command(self.runtime)
        helps = subprocess.run(command + ["--help"], text=True, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=60,
                               env=dict(self.env, QT_QPA_PLATFORM="offscreen")).stdout
        width, height = x_screen_size()
        arguments = ["--x11-display", os.environ["DISPLAY"], "--socket", SOCKET]
        if self.major < 6:
            width, height = self.logical_size()
            arguments += ["--scale", f"{self.scale:g}"]
        arguments += ["--width", str(width), "--height", str(height)]
        arguments += [flag for flag in ("--no-lockscreen", "--no-global-shortcuts",
                                        "--no-kactivities") if flag in helps]
        self._spawn(command + arguments)

    def _after_start(self):
        if self.major < 6 or self.percent == 100:
            return
        # kscreen-doctor as a Wayland client of this KWin; KScreen starts its
        # backend on the session bus.
        env = dict(self.env, WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM="wayland")
        env.pop("DISPLAY", None)

        def outputs():
            run = subprocess.run(["kscreen-doctor", "-j"], env=env, text=True,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            try:
                return json.loads(run.stdout[run.stdout.index("{"):]).get("outputs", [])
            except ValueError:
                return []

        if not wait_until(lambda: outputs(), 30):
            raise CompositorError("kscreen-doctor found no output of KWin's")
        name = outputs()[0]["name"]

        def scaled():
            # Shortly after KWin's start the output may not be known to
            # KScreen's backend yet, and the change is refused: try again.
            subprocess.run(["kscreen-doctor", f"output.{name}.scale.{self.scale:g}"], env=env,
                           stdout=self.log, stderr=subprocess.STDOUT, timeout=60, check=False)
            if any(abs(output.get("scale", 0) - self.scale) < 1e-3 for output in outputs()):
                return True
            time.sleep(1)
            return False

        if not wait_until(scaled, 60):
            raise CompositorError(f"KWin's output {name} did not take the scale {self.scale:g}:\n"
                                  f"{self.log_text()}")


class Mutter(Compositor):
    """mutter up to 49: mutter --nested --wayland with a dummy monitor of the X screen's size
    (MUTTER_DEBUG_DUMMY_MODE_SPECS) at the scale
    (MUTTER_DEBUG_DUMMY_MONITOR_SCALES). Whole scales run in mutter's
    physical layout, where the X window shows the device pixels; fractional
    ones need the scale-monitor-framebuffer experimental feature (set through
    a keyfile GSettings backend), whose logical layout shrinks the output to
    logical pixels in the X window."""

    name = "mutter"
    program = "mutter"

    def __init__(self, percent):
        super().__init__(percent)
        self.shows_device_pixels = percent % 100 == 0

    def _start(self):
        self._start_bus()
        width, height = x_screen_size()
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings)
        features = "['scale-monitor-framebuffer']" if self.percent % 100 else "@as []"
        with open(os.path.join(settings, "keyfile"), "w") as keyfile:
            keyfile.write(f"[org/gnome/mutter]\nexperimental-features={features}\n")
        self.env.update(GSETTINGS_BACKEND="keyfile",
                        MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}",
                        MUTTER_DEBUG_DUMMY_MONITOR_SCALES=f"{self.scale:g}")
        self._spawn(["mutter", "--nested", "--wayland", "--no-x11", "--wayland-display", SOCKET])


def mutter_major():
    """The major version of the installed mutter, or None."""
    try:
        out = subprocess.run(["mutter", "--version"], text=True, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    match = re.search(r"mutter\s+(\d+)\.", out)
    return int(match.group(1)) if match else None


COMPOSITOR_NAMES = ("weston", "kwin", "mutter")


def make_compositor(name, percent):
    """The compositor `name` (weston, kwin, mutter) at `percent` per cent:
    mutter nested in the X server up to 49, headless from 50 on (no
    --nested)."""
    if name == "mutter" and shutil.which("mutter") and (mutter_major() or 0) >= 50:
        from mutter_headless import MutterHeadless
        return MutterHeadless(percent)
    return {"weston": Weston, "kwin": KWin, "mutter": Mutter}[name](percent)

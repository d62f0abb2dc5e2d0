#!/usr/bin/env python3
"""The program's figures under real Wayland compositors (weston, KWin,
mutter, nested in a private Xvfb as in the end-to-end test):

  memory  show-viewer's resident memory once its window is up and idle,
          against a bare Qt window (bare_window), a bare one with an edit
          box (bare_window edit) and one with the form's controls and texts
          and nothing else (bare_window form) under the same compositor
          (goal: at most 1.1 times the bare window); RSS and PSS (PSS shares each shared
          page out among the processes that map it), medians of RUNS
          interleaved starts; and what of it is Qt's Wayland plugin's EGL
          client (Mesa's driver and LLVM, mapped although nothing draws with
          OpenGL)
  cpu     the picture box's 10 fps animation (picture_box_bench cpu) under
          KWin at 125 % (goal: at most 1 % of a core), three runs and their
          median

Usage: wayland_figures.py <bin folder> [memory|cpu]...   (both by default)
Each measurement starts its own Xvfb (xvfb-run) sized for the scale; a
compositor that is not installed is left out.
"""
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from wayland_compositors import COMPOSITOR_NAMES, CompositorError, make_compositor  # noqa: E402

RUNS = int(os.environ.get("RUNS", "5"))
IDLE_SECONDS = 3  # after the start, before memory is read: the window is up and idle
EGL_CLIENT = re.compile(r"^(libLLVM|libEGL|libGLX?|libgallium|libGLdispatch|libdrm|libglapi|"
                        r".*_dri\.so|libwayland-egl|libvulkan|libz3|libelf|libsensors)")


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def memory_of(pid):
    """(RSS, PSS, RSS of the EGL client's libraries) in MB."""
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        fields = dict(line.split(":", 1) for line in rollup if ":" in line)
    rss = int(fields["Rss"].split()[0]) / 1024
    pss = int(fields["Pss"].split()[0]) / 1024
    egl, name = 0, ""
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            parts = line.split()
            if parts and re.match(r"^[0-9a-f]+-[0-9a-f]+$", parts[0]):
                name = os.path.basename(parts[5]) if len(parts) > 5 else ""
            elif parts and parts[0] == "Rss:" and EGL_CLIENT.match(name):
                egl += int(parts[1])
    return rss, pss, egl / 1024


def idle_memory(command, env):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(IDLE_SECONDS)
        if process.poll() is not None:
            sys.exit(f"wayland: {command[0]} ended early ({process.returncode})")
        return memory_of(process.pid)
    finally:
        process.terminate()
        process.wait()


def measure_memory(bin_folder, name):
    compositor = make_compositor(name, 100)
    reason = compositor.unsupported()
    if reason:
        print(f"  {name}: {reason}; left out")
        return
    programs = {"show-viewer": [os.path.join(bin_folder, "show-viewer")],
                "bare_window": [os.path.join(bin_folder, "bare_window")],
                "bare+edit": [os.path.join(bin_folder, "bare_window"), "edit"],
                "bare+form": [os.path.join(bin_folder, "bare_window"), "form"]}
    figures = {label: [] for label in programs}
    try:
        compositor.start()
        env = compositor.client_env()
        for _ in range(RUNS):
            for label, command in programs.items():
                figures[label].append(idle_memory(command, env))
    except CompositorError as error:
        print(f"  {name}: {error}")
        return
    finally:
        compositor.stop()
    rss = {label: median([f[0] for f in runs]) for label, runs in figures.items()}
    pss = {label: median([f[1] for f in runs]) for label, runs in figures.items()}
    egl = median([f[2] for f in figures["show-viewer"]])
    print(f"  {name}: show-viewer RSS {rss['show-viewer']:.1f} MB, bare window "
          f"{rss['bare_window']:.1f} MB (ratio {rss['show-viewer'] / rss['bare_window']:.2f}, "
          f"goal <= 1.10), bare+edit {rss['bare+edit']:.1f} MB "
          f"({rss['show-viewer'] / rss['bare+edit']:.2f}), bare+form {rss['bare+form']:.1f} MB "
          f"({rss['show-viewer'] / rss['bare+form']:.2f})")
    print(f"  {name}: PSS show-viewer {pss['show-viewer']:.1f} MB, bare window "
          f"{pss['bare_window']:.1f} MB ({pss['show-viewer'] / pss['bare_window']:.2f}), "
          f"bare+edit {pss['bare+edit']:.1f} MB ({pss['show-viewer'] / pss['bare+edit']:.2f}), "
          f"bare+form {pss['bare+form']:.1f} MB ({pss['show-viewer'] / pss['bare+form']:.2f})")
    print(f"  {name}: of show-viewer's RSS, Qt's EGL client (Mesa, LLVM) holds {egl:.1f} MB")


def measure_cpu(bin_folder, name, percent):
    compositor = make_compositor(name, percent)
    reason = compositor.unsupported()
    if reason:
        print(f"  {name} at {percent} %: {reason}; left out")
        return
    bench = os.path.join(bin_folder, "picture_box_bench")
    values = []
    try:
        compositor.start()
        for _ in range(3):
            out = subprocess.run([bench, "cpu"], env=compositor.client_env(), text=True,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 timeout=120).stdout
            match = re.search(r"cpu_percent_of_core ([0-9.]+)", out)
            if not match:
                print(f"  {name} at {percent} %: picture_box_bench printed no figure: {out!r}")
                return
            values.append(float(match.group(1)))
    except CompositorError as error:
        print(f"  {name} at {percent} %: {error}")
        return
    finally:
        compositor.stop()
    print(f"  {name} at {percent} %: the 10 fps animation takes {median(values):.2f} % of a core "
          f"(goal <= 1.00; runs {' '.join(f'{v:.2f}' for v in values)})")


def on_xvfb(percent, *arguments):
    """Runs this script again with `arguments` inside a private Xvfb whose
    screen is 1024 x 768 logical pixels at `percent` per cent."""
    width, height = 1024 * percent // 100, 768 * percent // 100
    subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {width}x{height}x24 -nolisten tcp -noreset",
                    sys.executable, "-B", os.path.abspath(__file__), *arguments], check=False)


def main():
    bin_folder = sys.argv[1]
    what = sys.argv[2:] or ["memory", "cpu"]
    if what[0] == "--inside":  # started again inside its own Xvfb
        kind, name = what[1], what[2]
        if kind == "memory":
            measure_memory(bin_folder, name)
        else:
            measure_cpu(bin_folder, name, int(what[3]))
        return
    if "memory" in what:
        print(f"idle memory on Wayland, median of {RUNS} starts each, window up for "
              f"{IDLE_SECONDS} s:", flush=True)
        for name in COMPOSITOR_NAMES:
            on_xvfb(100, bin_folder, "--inside", "memory", name)
    if "cpu" in what:
        print("the picture box's animation on Wayland:", flush=True)
        on_xvfb(125, bin_folder, "--inside", "cpu", "kwin", "125")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""How long a Wayland client takes from its start to its first window's
first picture: the first wl_surface.commit of an xdg toplevel's surface with
a buffer attached, which is when the compositor can show the window.

Usage: wayland_first_frame.py [--runs N] PROGRAM [ARGUMENT]...   (within a
Wayland session: WAYLAND_DISPLAY and XDG_RUNTIME_DIR set)

The program runs with WAYLAND_DEBUG=client, and its requests are read from
its standard error as they come; libwayland stamps each with the wall clock
(in milliseconds, wrapping every 72 minutes), which is compared with the clock read just before the start.
Printing the requests costs the program a little; every program measured this
way pays it alike. Runs the program N times (after one unmeasured warm-up
run) and prints the median milliseconds and the median processor time that
the process had used by then (utime + stime), then each run's figures.
"""
import os
import re
import signal
import subprocess
import sys
import time

REQUEST = re.compile(r"^\[\s*(\d+\.\d+)\]\s+(?:\{[^}]*\}\s+)?-> (\w+)@(\d+)\.(\w+)\((.*)\)")
TICKS = os.sysconf("SC_CLK_TCK")
# libwayland stamps each request with the wall clock's microseconds, cut to 32
# bits, as milliseconds.
WRAP = 2**32 / 1000


def stamp_of(seconds):
    return (int(seconds * 1e6) % 2**32) / 1000


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 // TICKS


def one_run(command):
    env = dict(os.environ, WAYLAND_DEBUG="client")
    started = stamp_of(time.clock_gettime(time.CLOCK_REALTIME))
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, errors="replace")
    toplevels, attached = set(), set()
    result = None
    try:
        for line in process.stderr:
            match = REQUEST.match(line)
            if not match:
                continue
            stamp, interface, object_id, request, arguments = match.groups()
            if interface == "xdg_wm_base" and request == "get_xdg_surface":
                surface = re.search(r"wl_surface@(\d+)", arguments)
                if surface:
                    toplevels.add(surface.group(1))
            elif interface == "wl_surface" and request == "attach":
                if "wl_buffer@" in arguments:
                    attached.add(object_id)
            elif interface == "wl_surface" and request == "commit":
                if object_id in toplevels and object_id in attached:
                    elapsed = (float(stamp) - started) % WRAP
                    result = (elapsed, cpu_ms(process.pid))
                    break
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
    if result is None:
        sys.exit(f"first_frame: {command[0]} showed no window")
    return result


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    arguments = sys.argv[1:]
    runs = 15
    if arguments[:1] == ["--runs"]:
        runs, arguments = int(arguments[1]), arguments[2:]
    one_run(arguments)
    figures = [one_run(arguments) for _ in range(runs)]
    print(f"{median([f[0] for f in figures]):.1f} ms cpu-ms {median([f[1] for f in figures])}")
    print("runs: " + " ".join(f"{f[0]:.0f}/{f[1]}" for f in figures))


if __name__ == "__main__":
    main()

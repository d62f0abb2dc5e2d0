#!/usr/bin/env python3
"""WebRequest against curl on the same loopback server, in the same run.

Serves bodies of 1, 10 and 100 MB, fetches each several times with web_fetch
(WebRequest as the window calls it) and with `curl -s -o /dev/null`, and prints
the best wall time of each, their ratio, web_fetch's peak RSS against the
target (1.1 x body + 25 MB) and the cost per MB.
"""
import os
import subprocess
import sys
import tempfile
import time

SIZES_MB = [1, 10, 100]
ROUNDS = 5


def run(argv):
    """Runs argv; returns (wall seconds, peak RSS in MB, stdout)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"{argv[0]} failed with {proc.returncode}")
    return wall, usage.ru_maxrss / 1024.0, out.decode().strip()


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else "build/default/bin"
    fetch = os.path.join(bin_dir, "web_fetch")
    server_exe = os.path.join(bin_dir, "loopback-picture-server")
    with tempfile.TemporaryDirectory() as root:
        for mb in SIZES_MB:
            # Written piece by piece: Linux carries a process's peak RSS across
            # exec, so a big buffer here would show up in every child's figure.
            with open(os.path.join(root, f"{mb}.bin"), "wb") as f:
                for _ in range(mb):
                    f.write(os.urandom(1 << 20))
        open(os.path.join(root, "0.bin"), "wb").close()
        server = subprocess.Popen([server_exe, root, "0"], stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline().split()[1])
            # Process start and one empty exchange, taken off before the cost per MB.
            baseline = min(run([fetch, f"127.0.0.1:{port}/0.bin"])[0] for _ in range(ROUNDS))
            print(f"{'body':>7} {'WebRequest':>11} {'curl':>8} {'ratio':>6} "
                  f"{'peak RSS':>9} {'RSS target':>10} {'ms/MB':>6}")
            for mb in SIZES_MB:
                address = f"127.0.0.1:{port}/{mb}.bin"
                ours, rss, theirs = [], [], []
                for _ in range(ROUNDS):
                    wall, peak, out = run([fetch, address])
                    if int(out) != mb << 20:
                        raise SystemExit(f"web_fetch got {out} bytes, expected {mb << 20}")
                    ours.append(wall)
                    rss.append(peak)
                    theirs.append(run(["curl", "-s", "-o", "/dev/null", "http://" + address])[0])
                best, best_curl = min(ours), min(theirs)
                target = 1.1 * mb + 25
                print(f"{mb:>5}MB {best * 1000:>9.1f}ms {best_curl * 1000:>6.1f}ms "
                      f"{best / best_curl:>5.2f}x {max(rss):>7.1f}MB {target:>8.1f}MB "
                      f"{(best - baseline) * 1000 / mb:>6.2f}")
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""WebRequest against libcurl on the same loopback server, in the same run.

Serves bodies of 0, 1, 10 and 100 MB and fetches each several times with
  - web_fetch: WebRequest as the window calls it, timed inside its process
    (the client library is bound before its clock starts);
  - curl_fetch: libcurl's easy interface into a growing buffer in memory, timed
    inside its process, with the same conditions (plain HTTP, no proxy, one GET);
  - `curl -s -o /dev/null`: keeps nothing, so it is the floor for the transfer
    alone, not a peer; its figure is wall time, process start-up included.
Prints the best time of each, the ratio WebRequest / libcurl, web_fetch's peak
RSS against the target (1.1 x body + 25 MB) beside curl_fetch's, and
WebRequest's cost per MB beyond the empty body's.

The server is this script started with `--serve <folder>`: a threaded HTTP
server that hands each file to the kernel with sendfile (the body never passes
through the server), so that it is not what limits a 100 MB transfer.
"""
import os
import subprocess
import sys
import tempfile
import time

SIZES_MB = [0, 1, 10, 100]
ROUNDS = 5


def serve(root):
    """Serves the files of `root` on a free loopback port until killed.

    GET /<name> answers with the file <name>, or 404. Prints "listening <port>".
    """
    # Imported here, not at the top: Linux carries a process's peak RSS across
    # fork and exec, so the measuring process stays as small as it can.
    import http.server

    class FileHandler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            name = self.path.lstrip("/")
            path = os.path.join(root, name)
            if not name or "/" in name or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.send_header("Connection", "close")
                self.end_headers()
                self.connection.sendfile(f)
            self.close_connection = True

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), FileHandler)
    server.daemon_threads = True
    print(f"listening {server.server_address[1]}", flush=True)
    server.serve_forever()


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


def fetch(argv, expected):
    """Runs a fetcher that prints "<bytes> <seconds>"; returns (seconds, peak RSS in MB)."""
    _, peak, out = run(argv)
    size, seconds = out.split()
    if int(size) != expected:
        raise SystemExit(f"{os.path.basename(argv[0])} got {size} bytes, expected {expected}")
    return float(seconds), peak


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else "build/default/bin"
    web_fetch = os.path.join(bin_dir, "web_fetch")
    curl_fetch = os.path.join(bin_dir, "curl_fetch")
    with tempfile.TemporaryDirectory() as root:
        for mb in SIZES_MB:
            # Written piece by piece: Linux carries a process's peak RSS across
            # fork and exec, so a big buffer here would show up in every child's figure.
            with open(os.path.join(root, f"{mb}.bin"), "wb") as f:
                for _ in range(mb):
                    f.write(os.urandom(1 << 20))
        server = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--serve", root],
                                  stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline().split()[1])
            print(f"Best of {ROUNDS}. WebRequest (web_fetch) and libcurl (curl_fetch, into memory) "
                  f"are timed inside their processes;\nthe floor keeps nothing and is wall time, "
                  f"process start-up included. Both clocks start with the libraries loaded.")
            print(f"{'body':>7} {'WebRequest':>11} {'libcurl':>9} {'ratio':>6} "
                  f"{'floor: curl -o /dev/null':>25} {'peak RSS':>9} {'RSS target':>10} "
                  f"{'libcurl RSS':>11} {'ms/MB':>6}")
            baseline = None
            for mb in SIZES_MB:
                address = f"127.0.0.1:{port}/{mb}.bin"
                ours, rss, theirs, their_rss, floor = [], [], [], [], []
                for _ in range(ROUNDS):
                    seconds, peak = fetch([web_fetch, address], mb << 20)
                    ours.append(seconds)
                    rss.append(peak)
                    seconds, peak = fetch([curl_fetch, address], mb << 20)
                    theirs.append(seconds)
                    their_rss.append(peak)
                    floor.append(run(["curl", "-s", "-o", "/dev/null", "http://" + address])[0])
                best, best_curl = min(ours), min(theirs)
                if baseline is None:
                    baseline = best  # the empty body: request and answer
                per_mb = f"{(best - baseline) * 1000 / mb:>6.2f}" if mb else f"{'-':>6}"
                print(f"{mb:>5}MB {best * 1000:>9.1f}ms {best_curl * 1000:>7.1f}ms "
                      f"{best / best_curl:>5.2f}x {min(floor) * 1000:>23.1f}ms "
                      f"{max(rss):>7.1f}MB {1.1 * mb + 25:>8.1f}MB {max(their_rss):>9.1f}MB "
                      f"{per_mb}")
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--serve":
        serve(sys.argv[2])
    else:
        main()

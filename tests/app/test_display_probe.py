#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The display check's connection stays open until the toolkit has connected.

An X server started without -noreset (as xvfb-run starts it) resets when its last client leaves,
and a client connecting meanwhile waits for the reset. The program is started as that server's
only client, and the server's audit log tells whether its first connection (the check) was still
open when its second one (the toolkit's) arrived.

    test_display_probe.py TELLURIN

Exits 77 (skipped) without Xvfb. TELLURIN_TEST_DISPLAY_BASE (default 150) is the first display
number tried.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

AUDIT = re.compile(r"client (\d+) (connected|disconnected)(?:.*\bpid=(\d+))?")


def read_display_number(fd, seconds):
    """Xvfb writes the number and its line end in two writes, and ends itself when the second one
    finds the pipe closed: read up to the line end before closing."""
    answer = b""
    deadline = time.monotonic() + seconds
    while not answer.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(fd, 16) if ready else b""
        if not chunk:
            break
        answer += chunk
    return answer


def start_xvfb(log):
    base = int(os.environ.get("TELLURIN_TEST_DISPLAY_BASE", "").strip() or 150)
    for number in range(base, base + 200):
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_end), "-nolisten", "tcp", "-audit", "4"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        answer = read_display_number(read_end, 15)
        os.close(read_end)
        if answer.strip():
            return xvfb, number
        xvfb.kill()
        xvfb.wait()
    raise RuntimeError(f"no free X display from :{base}")


def events(log_path, pid):
    """The audit log as (client, 'connected'/'disconnected'), for the clients of pid."""
    ours, out = set(), []
    with open(log_path, errors="replace") as f:
        for line in f:
            m = AUDIT.search(line)
            if not m:
                continue
            client, what, owner = m.group(1), m.group(2), m.group(3)
            if what == "connected":
                if owner == str(pid):
                    ours.add(client)
                else:
                    ours.discard(client)
            if client in ours:
                out.append((client, what))
                if what == "disconnected":
                    ours.discard(client)
    return out


def main():
    app = sys.argv[1]
    if not shutil.which("Xvfb"):
        print("SKIPPED: Xvfb is not installed (Debian package xvfb)")
        return 77
    with tempfile.TemporaryDirectory(prefix="tellurin-probe-") as work:
        log_path = os.path.join(work, "xvfb.log")
        with open(log_path, "w") as log:
            xvfb, number = start_xvfb(log)
        try:
            env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
            env.update(DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=work)
            proc = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, text=True)
            # Two connections seen, or the program gone: either way the log has the answer.
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and proc.poll() is None:
                if sum(1 for _, what in events(log_path, proc.pid) if what == "connected") >= 2:
                    break
                time.sleep(0.05)
            status = proc.poll()
            proc.send_signal(signal.SIGTERM)
            _, errors = proc.communicate()
        finally:
            xvfb.terminate()
            xvfb.wait()
        seen = events(log_path, proc.pid)
    print("the program's connections:", seen)
    if status is not None:
        print(f"FAILED: the program ended by itself (status {status}): {errors.strip()}")
        return 1
    connected = [client for client, what in seen if what == "connected"]
    if len(connected) < 2:
        print("FAILED: fewer than two connections (the check's and the toolkit's)")
        return 1
    # The check's connection must not be closed before the toolkit's is opened.
    if seen[:2] != [(connected[0], "connected"), (connected[1], "connected")]:
        print("FAILED: the check's connection closed before the toolkit connected; "
              "the server reset in between")
        return 1
    print("the check's connection was open when the toolkit connected")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time and peak memory of tellurin beside a bare Qt Widgets window, plus the latency
figures of the Google Benchmark programs, all from one release build.

Start-up: the time from just before the process is spawned to the X server's first drawing into
the new top-level window, as seen by a small Xlib client (ctypes) on a private Xvfb with a private
session bus. The client listens on the root window (SubstructureNotify for the map, a DAMAGE
object with raw rectangles for the drawing) and blocks in select() between events, so nothing is
spawned or polled while a program starts. Xvfb paints no background for Qt's windows, so the first
damage inside the mapped window is the program's own first paint (Qt's backing store reaching the
server). Also printed: when the window was mapped, and when it stopped changing (no new damage
for --quiet ms).

Peak memory: VmHWM from /proc/<pid>/status once the window has gone quiet, just before SIGTERM;
wait4's ru_maxrss is read as a cross-check.

The programs: the bare window (a 570 x 460 QWidget, the baseline of the targets), the same window
with one label (shows what Qt's font set-up costs any window with text; no target) and tellurin,
each started --runs times in rotating order after --warmup unmeasured starts.

Usage: /usr/bin/python3 bench/startup.py [--build-dir DIR] [--runs N] [--no-build] [--no-bench]
"""

import argparse
import ctypes
import json
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

BARE_WINDOW = r"""
#include <QApplication>
#include <QLabel>
#include <QWidget>
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(570, 460);
    w.setWindowTitle(QStringLiteral("Bare"));
#ifdef WITH_TEXT
    QLabel label(QStringLiteral("Theoretic value"), &w);
    label.move(20, 20);
#endif
    w.show();
    return QApplication::exec();
}
"""

# Targets: start-up and memory against the bare window; latencies in milliseconds.
RATIO_TARGET = 1.25
LATENCY_TARGETS_MS = {"BM_KeyPressToValue/100": 2.0, "BM_KeyPressToValue/10000": 10.0}

CREATE_NOTIFY, DESTROY_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY = 16, 17, 19, 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_RAW_RECTANGLES = 0


class XWatcher:
    """An Xlib connection that reports new top-level windows and drawing on the screen."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xd = ctypes.CDLL("libXdamage.so.1")
        vp, ul = ctypes.c_void_p, ctypes.c_ulong
        self.x.XOpenDisplay.restype = vp
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ul
        self.x.XDefaultRootWindow.argtypes = [vp]
        self.x.XSelectInput.argtypes = [vp, ul, ctypes.c_long]
        self.x.XPending.argtypes = [vp]
        self.x.XNextEvent.argtypes = [vp, vp]
        self.x.XConnectionNumber.argtypes = [vp]
        self.x.XFlush.argtypes = [vp]
        self.x.XCloseDisplay.argtypes = [vp]
        pint = ctypes.POINTER(ctypes.c_int)
        self.xd.XDamageQueryExtension.argtypes = [vp, pint, pint]
        self.xd.XDamageCreate.restype = ul
        self.xd.XDamageCreate.argtypes = [vp, ul, ctypes.c_int]

        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.dpy)
        base, err = ctypes.c_int(), ctypes.c_int()
        if not self.xd.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(err)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_notify = base.value
        self.x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        # Damage on the root covers every window drawn on the screen, so no window is missed
        # between its creation and its first paint.
        self.xd.XDamageCreate(self.dpy, self.root, DAMAGE_REPORT_RAW_RECTANGLES)
        self.x.XFlush(self.dpy)
        self.fd = self.x.XConnectionNumber(self.dpy)
        self.buf = (ctypes.c_long * 24)()  # sizeof(XEvent)
        self.geometry = {}

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def events(self, deadline):
        """Yields (time, kind, window, rect) until deadline() has passed; blocks in select()."""
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, self.buf)
                now = time.perf_counter()
                ev = self._decode(bytes(self.buf))
                if ev:
                    yield (now,) + ev
            left = deadline() - time.perf_counter()
            if left <= 0:
                return
            select.select([self.fd], [], [], left)

    def _decode(self, raw):
        kind = struct.unpack_from("i", raw, 0)[0]
        if kind == self.damage_notify:
            x, y, w, h = struct.unpack_from("hhHH", raw, 64)
            return ("damage", None, (x, y, w, h))
        if kind in (CREATE_NOTIFY, CONFIGURE_NOTIFY):
            win = struct.unpack_from("L", raw, 40)[0]
            x, y, w, h = struct.unpack_from("iiii", raw, 48)
            self.geometry[win] = (x, y, w, h)
            return ("create" if kind == CREATE_NOTIFY else "configure", win, (x, y, w, h))
        if kind == MAP_NOTIFY:
            win = struct.unpack_from("L", raw, 40)[0]
            override = struct.unpack_from("i", raw, 48)[0]
            return ("map-override" if override else "map", win, self.geometry.get(win))
        if kind == DESTROY_NOTIFY:
            return ("destroy", struct.unpack_from("L", raw, 40)[0], None)
        return None

    def drain(self, quiet):
        """Reads events until none has come for `quiet` seconds."""
        last = [time.perf_counter()]
        for _ in self.events(lambda: last[0] + quiet):
            last[0] = time.perf_counter()


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run_once(watcher, program, env, quiet, timeout):
    """One start: returns a dict of times (ms from spawn) and memory (KiB)."""
    watcher.drain(0.05)
    devnull = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
    t0 = time.perf_counter()
    pid = os.posix_spawn(program, [program], env, file_actions=actions)
    os.close(devnull)
    window = rect = None
    t_map = t_paint = t_last = None
    deadline = [t0 + timeout]
    for now, kind, win, geom in watcher.events(lambda: deadline[0]):
        if kind == "map" and window is None:
            window, rect, t_map = win, geom, now
        elif kind == "configure" and win == window:
            rect = geom
        elif kind == "damage" and window is not None and rect and overlaps(geom, rect):
            if t_paint is None:
                t_paint = now
            t_last = now
            deadline[0] = now + quiet
    result = None
    if t_paint is not None:
        result = {
            "map": (t_map - t0) * 1e3,
            "paint": (t_paint - t0) * 1e3,
            "settled": (t_last - t0) * 1e3,
            "hwm": peak_rss_kib(pid),
            "size": rect[2:],
        }
    os.kill(pid, signal.SIGTERM)
    _, _, usage = os.wait4(pid, 0)
    if result:
        result["maxrss"] = usage.ru_maxrss
    # Let the server repaint the uncovered root before the next start.
    watcher.drain(0.1)
    return result


def free_display(first):
    for n in range(first, first + 100):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free X display number")


def start_xvfb(number):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-displayfd", str(write_end)],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    ready, _, _ = select.select([read_end], [], [], 10)
    answer = os.read(read_end, 16) if ready else b""
    os.close(read_end)
    if not answer.strip():
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb


def build(build_dir, jobs):
    subprocess.run(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "tellurin",
                    "tellurin_help"], check=True, stdout=subprocess.DEVNULL)
    for bench in ("bench_window", "bench_engine"):
        done = subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", bench],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            print(f"note: {bench} was not built (Google Benchmark missing?)")


def build_bare(workdir, defines=()):
    """The bare window, built with g++ and pkg-config; WITH_TEXT adds one label."""
    source = os.path.join(workdir, "bare_window.cpp")
    program = os.path.join(workdir, "bare_window" + "".join("_" + d.lower() for d in defines))
    with open(source, "w") as f:
        f.write(BARE_WINDOW)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", "-O2", "-DNDEBUG", "-DQT_NO_DEBUG_OUTPUT", "-fPIC"]
                   + ["-D" + d for d in defines] + [source, "-o", program] + flags, check=True)
    return program


def median(values):
    return statistics.median(values) if values else float("nan")


def start_session_bus():
    """A private session bus, as a desktop has: without one Qt forks dbus-launch at each start."""
    if not shutil.which("dbus-daemon"):
        return None, None
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        bus.kill()
        bus.wait()
        return None, None
    return bus, address


def measure_startup(args, programs):
    """Starts each program args.runs times, rotating the order; returns results per name."""
    number = args.display if args.display is not None else free_display(150)
    xvfb = start_xvfb(number)
    bus, bus_address = start_session_bus()
    runtime = tempfile.mkdtemp(prefix="tellurin-startup-rt-")
    os.chmod(runtime, 0o700)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_"))}
    env.update(DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    if bus_address:
        env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    results = {name: [] for name in programs}
    failures = {name: 0 for name in programs}
    watcher = None
    quiet = args.quiet / 1e3
    try:
        watcher = XWatcher(f":{number}")
        names = list(programs)
        for name in names:  # warm the page cache and the font cache
            for _ in range(args.warmup):
                run_once(watcher, programs[name], env, quiet, args.timeout)
        for i in range(args.runs):
            shift = i % len(names)
            for name in names[shift:] + names[:shift]:
                r = run_once(watcher, programs[name], env, quiet, args.timeout)
                if r:
                    results[name].append(r)
                else:
                    failures[name] += 1
    finally:
        if watcher:
            watcher.close()
        if bus:
            bus.terminate()
            bus.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(runtime, ignore_errors=True)
    return results, failures


def report_startup(results, failures, runs, baseline, judged):
    """Prints medians per program and the ratios to the baseline; judges the `judged` ones."""
    names = list(results)
    print(f"\nStart-up on Xvfb, {runs} runs of each program in rotating order (medians)")
    rows = [("window mapped", "map", "ms"), ("first paint", "paint", "ms"),
            ("window settled", "settled", "ms"), ("peak RSS (VmHWM)", "hwm", "MiB"),
            ("ru_maxrss", "maxrss", "MiB")]
    print(f"{'':18}" + "".join(f"{n:>17}" for n in names))
    medians = {}
    for label, key, unit in rows:
        scale = 1 / 1024 if unit == "MiB" else 1
        line = f"{label:18}"
        for n in names:
            m = median([r[key] for r in results[n]]) * scale
            medians[n, key] = m
            line += f"{m:>13.1f} {unit:3}"
        print(line)
    ok = all(results[n] for n in names)
    print(f"\nratios to the {baseline} (target <= {RATIO_TARGET:.2f} for {', '.join(judged)})")
    for n in names:
        if n == baseline:
            continue
        parts = []
        for label, key in (("start-up (first paint)", "paint"), ("peak memory", "hwm")):
            ratio = medians[n, key] / medians[baseline, key]
            verdict = ""
            if n in judged:
                met = ratio <= RATIO_TARGET
                ok = ok and met
                verdict = " met" if met else " MISSED"
            parts.append(f"{label} {ratio:.2f}x{verdict}")
        print(f"  {n:16} " + "; ".join(parts))
    for n in names:
        if results[n]:
            w, h = results[n][0]["size"]
            print(f"  {n:16} window {w} x {h} px")
    for name, count in failures.items():
        if count:
            print(f"warning: {count} start(s) of {name} showed no painted window in time")
    return ok


def run_benchmark(program, pattern, repetitions):
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    out = subprocess.run([program, f"--benchmark_filter={pattern}",
                          f"--benchmark_repetitions={repetitions}",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         capture_output=True, text=True, env=env)
    if out.returncode != 0:
        print(f"warning: {os.path.basename(program)} failed: {out.stderr.strip()[:300]}")
        return {}
    data = json.loads(out.stdout)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    figures = {}
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") == "median":
            figures[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]
    return figures


def benchmark_names(program):
    out = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return out.stdout.split()


def report_benchmarks(build_dir, repetitions):
    print(f"\nLatencies from the benchmark programs (median of {repetitions} repetitions)")
    window = os.path.join(build_dir, "bench", "bench_window")
    engine = os.path.join(build_dir, "bench", "bench_engine")
    figures = {}
    if os.path.exists(window):
        figures.update(run_benchmark(
            window, "^BM_(KeyPressToValue/(100|10000)|ShowDetailAtCap)$", repetitions))
    if os.path.exists(engine):
        # Whatever engine benchmarks exist: the evaluation ones and those at the term cap.
        wanted = [n for n in benchmark_names(engine) if "Evaluate" in n or "Cap" in n]
        if wanted:
            pattern = "^(" + "|".join(wanted) + ")$"
            figures.update(run_benchmark(engine, pattern, repetitions))
    if not figures:
        print("no benchmark programs found: build with Google Benchmark (libbenchmark-dev)")
        return True
    ok = True
    for name, ms in figures.items():
        target = LATENCY_TARGETS_MS.get(name)
        verdict = ""
        if target is not None:
            met = ms <= target
            ok = ok and met
            verdict = f"target <= {target:g} ms  {'met' if met else 'MISSED'}"
        print(f"{name:32}{ms:>10.3f} ms  {verdict}")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default=os.path.join(REPO, "build-release"))
    parser.add_argument("--runs", type=int, default=20, help="measured starts of each program")
    parser.add_argument("--warmup", type=int, default=2, help="unmeasured starts of each first")
    parser.add_argument("--display", type=int, help="Xvfb display number (default: a free one)")
    parser.add_argument("--quiet", type=float, default=300, help="ms without drawing = settled")
    parser.add_argument("--timeout", type=float, default=15, help="s to wait for a window")
    parser.add_argument("--repetitions", type=int, default=5, help="benchmark repetitions")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--no-bench", action="store_true", help="skip the benchmark programs")
    parser.add_argument("--no-text-baseline", action="store_true",
                        help="leave out the bare window with one label")
    parser.add_argument("--compare", action="append", default=[], metavar="[NAME=]PROGRAM",
                        help="another build of the program to start alongside (before/after)")
    args = parser.parse_args()

    build_dir = os.path.abspath(args.build_dir)
    if not args.no_build:
        build(build_dir, os.cpu_count() or 2)
    tellurin = os.path.join(build_dir, "tellurin")
    if not os.path.exists(tellurin):
        sys.exit(f"no {tellurin}: build first or drop --no-build")
    others = {}
    for entry in args.compare:
        name, _, path = entry.rpartition("=")
        others[name or os.path.basename(path)] = os.path.abspath(path)
    with tempfile.TemporaryDirectory(prefix="tellurin-bare-") as work:
        programs = {"bare window": build_bare(work)}
        if not args.no_text_baseline:
            programs["bare + label"] = build_bare(work, ["WITH_TEXT"])
        programs["tellurin"] = tellurin
        programs.update(others)
        results, failures = measure_startup(args, programs)
    ok = report_startup(results, failures, args.runs, "bare window", ["tellurin"])
    if not args.no_bench:
        ok = report_benchmarks(build_dir, args.repetitions) and ok
    print("\nall targets met" if ok else "\nsome targets missed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time and peak memory of tellurin beside a Qt window of its kind, plus the latency
figures of the Google Benchmark programs, all from one release build.

Start-up: the time from just before the process is spawned to the program's first drawing on the
screen, on a private Xvfb that runs as a user's `xvfb-run` does: without -noreset and with the
program as its only client. No X client watches, since one would keep the server from resetting
when a program's first connection closes; the screen is read instead from the frame buffer that
Xvfb keeps in a memory-mapped file (-fbdir), polled every half millisecond. Xvfb paints no
background for Qt's windows, so the first change of the screen is the program's own first paint.
Also printed: when the screen stopped changing (nothing new for --quiet ms).

Peak memory: VmHWM from /proc/<pid>/status once the screen has gone quiet, just before SIGTERM;
wait4's ru_maxrss is read as a cross-check.

The programs: the reference window (a Qt window of tellurin's size with labels and a small table
of text, the floor a window of this kind cannot beat, and the baseline of the targets), the bare
window (the same size, empty; shows what text and a table cost any window; no target) and
tellurin, each started --runs times in rotating order after --warmup unmeasured starts.

Usage: /usr/bin/python3 bench/startup.py [--build-dir DIR] [--runs N] [--no-build] [--no-bench]
                                         [--compare NAME=PROGRAM]
"""

import argparse
import ctypes
import json
import mmap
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

# Tellurin's window, client area and menu bar, in pixels at 96 dpi.
WINDOW_W, WINDOW_H = 570, 460

REFERENCE_WINDOW = r"""
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(WINDOW_W, WINDOW_H);
    w.setWindowTitle(QStringLiteral("Reference"));
#ifdef WITH_CONTENT
    const char* const texts[] = {"Theoretic Stock Value:", "33", "Target Yield", "Term"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(texts[i]), &w);
        label->move(20, 20 + 30 * i);
    }
    auto* table = new QTableWidget(5, 2, &w);
    table->setGeometry(20, 150, 400, 170);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    const char* const rows[] = {"Annual Earnings per Share", "Annual Dividends per Share",
                                "Annual Growth Rate (%)", "Term (Years)", "Target Yield (%)"};
    for (int r = 0; r < 5; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(rows[r])));
        table->setItem(r, 1, new QTableWidgetItem(QString::number(r + 1)));
    }
#endif
    w.show();
    return QApplication::exec();
}
"""

# Targets against the reference window: start-up (first paint) and peak memory; latencies in
# milliseconds.
RATIO_TARGETS = {"paint": 1.10, "hwm": 1.15}
LATENCY_TARGETS_MS = {"BM_KeyPressToValue/100": 2.0, "BM_KeyPressToValue/10000": 10.0}

XWD_HEADER = struct.Struct(">25I")
POLL_S = 0.0005


class FrameWatch:
    """Xvfb's screen as it keeps it in its -fbdir file (XWD format), read without connecting."""

    def __init__(self, path):
        with open(path, "rb") as f:
            header = XWD_HEADER.unpack(f.read(XWD_HEADER.size))
            self._file = open(path, "rb")
        size, bytes_per_line, colours, height = header[0], header[12], header[19], header[5]
        self.start = size + 12 * colours
        self.line = bytes_per_line
        self.end = self.start + bytes_per_line * height
        self.pixel = header[11] // 8
        self.map = mmap.mmap(self._file.fileno(), 0, prot=mmap.PROT_READ)
        self.empty = self.frame()

    def close(self):
        self.map.close()
        self._file.close()

    def frame(self):
        return self.map[self.start:self.end]

    def wait_for_empty(self, timeout):
        """Waits until the screen shows nothing but the root again (the last window gone)."""
        deadline = time.perf_counter() + timeout
        while self.frame() != self.empty:
            if time.perf_counter() > deadline:
                return False
            time.sleep(0.005)
        return True

    def size_drawn(self, frame):
        """Width and height of the box around everything that differs from the empty screen."""
        rows, columns = [], 0
        for y in range(0, len(frame), self.line):
            a, b = frame[y:y + self.line], self.empty[y:y + self.line]
            if a != b:
                rows.append(y // self.line)
                columns |= int.from_bytes(a, "big") ^ int.from_bytes(b, "big")
        if not rows:
            return (0, 0)
        first = (self.line * 8 - columns.bit_length()) // 8
        last = self.line - 1 - ((columns & -columns).bit_length() - 1) // 8
        return ((last - first + 1) // self.pixel, rows[-1] - rows[0] + 1)


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run_once(watch, program, env, quiet, timeout, want_size=False):
    """One start: returns a dict of times (ms from spawn) and memory (KiB), or None."""
    if not watch.wait_for_empty(5):
        raise RuntimeError("the screen did not clear after the last program")
    # The server resets once its last client has gone; let it finish before the next start.
    time.sleep(0.1)
    devnull = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
    t0 = time.perf_counter()
    pid = os.posix_spawn(program, [program], env, file_actions=actions)
    os.close(devnull)
    t_paint = t_last = None
    shown = watch.empty
    deadline = t0 + timeout
    while True:
        now = time.perf_counter()
        if now > deadline:
            break
        frame = watch.frame()
        if frame != shown:
            shown = frame
            t_last = now
            if t_paint is None:
                t_paint = now
            deadline = now + quiet
        time.sleep(POLL_S)
    result = None
    if t_paint is not None:
        result = {
            "paint": (t_paint - t0) * 1e3,
            "settled": (t_last - t0) * 1e3,
            "hwm": peak_rss_kib(pid),
        }
        if want_size:
            result["size"] = watch.size_drawn(shown)
    os.kill(pid, signal.SIGTERM)
    _, _, usage = os.wait4(pid, 0)
    if result:
        result["maxrss"] = usage.ru_maxrss
    return result


def free_display(first):
    for n in range(first, first + 100):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free X display number")


def start_xvfb(number, fbdir):
    """Xvfb as xvfb-run starts it (no -noreset), with its screen in a file under fbdir."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-fbdir", fbdir, "-displayfd", str(write_end)],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # The number and its line end come in two writes; closing the pipe between them ends Xvfb.
    answer = b""
    deadline = time.monotonic() + 10
    while not answer.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            break
        answer += chunk
    os.close(read_end)
    if not answer.strip():
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb


def build(build_dir, jobs):
    subprocess.run(["cmake", "-S", REPO, "--preset", "release", "-B", build_dir],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "tellurin",
                    "tellurin_help"], check=True, stdout=subprocess.DEVNULL)
    for bench in ("bench_window", "bench_engine"):
        done = subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", bench],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            print(f"note: {bench} was not built (Google Benchmark missing?)")


def build_window(workdir, name, defines=()):
    """The reference or the bare window, built with g++ and pkg-config."""
    source = os.path.join(workdir, "reference_window.cpp")
    program = os.path.join(workdir, name)
    with open(source, "w") as f:
        f.write(REFERENCE_WINDOW)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], check=True,
                           capture_output=True, text=True).stdout.split()
    size = [f"-DWINDOW_W={WINDOW_W}", f"-DWINDOW_H={WINDOW_H}"]
    subprocess.run(["g++", "-std=c++20", "-O2", "-DNDEBUG", "-DQT_NO_DEBUG_OUTPUT", "-fPIC"]
                   + size + ["-D" + d for d in defines] + [source, "-o", program] + flags,
                   check=True)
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
    fbdir = tempfile.mkdtemp(prefix="tellurin-startup-fb-")
    xvfb = start_xvfb(number, fbdir)
    bus, bus_address = start_session_bus()
    runtime = tempfile.mkdtemp(prefix="tellurin-startup-rt-")
    os.chmod(runtime, 0o700)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_"))}
    env.update(DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    if bus_address:
        env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    results = {name: [] for name in programs}
    failures = {name: 0 for name in programs}
    sizes = {}
    watch = None
    quiet = args.quiet / 1e3
    try:
        watch = FrameWatch(os.path.join(fbdir, "Xvfb_screen0"))
        names = list(programs)
        for name in names:  # warm the page cache and the font cache
            for i in range(args.warmup):
                r = run_once(watch, programs[name], env, quiet, args.timeout, want_size=i == 0)
                if r and "size" in r:
                    sizes[name] = r["size"]
        for i in range(args.runs):
            shift = i % len(names)
            for name in names[shift:] + names[:shift]:
                r = run_once(watch, programs[name], env, quiet, args.timeout)
                if r:
                    results[name].append(r)
                else:
                    failures[name] += 1
    finally:
        if watch:
            watch.close()
        if bus:
            bus.terminate()
            bus.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(runtime, ignore_errors=True)
        shutil.rmtree(fbdir, ignore_errors=True)
    return results, failures, sizes


def report_startup(results, failures, sizes, runs, baseline, judged):
    """Prints medians per program and the ratios to the baseline; judges the `judged` ones."""
    names = list(results)
    print(f"\nStart-up on Xvfb without -noreset, the program its only client; {runs} runs of "
          "each program in rotating order (medians)")
    rows = [("first paint", "paint", "ms"), ("screen settled", "settled", "ms"),
            ("peak RSS (VmHWM)", "hwm", "MiB"), ("ru_maxrss", "maxrss", "MiB")]
    width = max(17, max(len(n) for n in names) + 2)
    print(f"{'':18}" + "".join(f"{n:>{width}}" for n in names))
    medians = {}
    for label, key, unit in rows:
        scale = 1 / 1024 if unit == "MiB" else 1
        line = f"{label:18}"
        for n in names:
            m = median([r[key] for r in results[n]]) * scale
            medians[n, key] = m
            line += f"{m:>{width - 4}.1f} {unit:3}"
        print(line)
    ok = all(results[n] for n in names)
    targets = ", ".join(f"{k} <= {v:.2f}x" for k, v in
                        (("start-up", RATIO_TARGETS["paint"]), ("memory", RATIO_TARGETS["hwm"])))
    print(f"\nratios to the {baseline} (targets for {', '.join(judged)}: {targets})")
    for n in names:
        if n == baseline:
            continue
        parts = []
        for label, key in (("start-up (first paint)", "paint"), ("peak memory", "hwm")):
            ratio = medians[n, key] / medians[baseline, key]
            verdict = ""
            if n in judged:
                met = ratio <= RATIO_TARGETS[key]
                ok = ok and met
                verdict = " met" if met else " MISSED"
            parts.append(f"{label} {ratio:.2f}x{verdict}")
        print(f"  {n:{width}} " + "; ".join(parts))
    for n in names:
        if n in sizes:
            w, h = sizes[n]
            print(f"  {n:{width}} drew {w} x {h} px")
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
    parser.add_argument("--no-bare", action="store_true",
                        help="leave out the bare window (the second line)")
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
    reference = "reference window"
    with tempfile.TemporaryDirectory(prefix="tellurin-reference-") as work:
        programs = {reference: build_window(work, "reference_window", ["WITH_CONTENT"])}
        if not args.no_bare:
            programs["bare window"] = build_window(work, "bare_window")
        programs["tellurin"] = tellurin
        programs.update(others)
        results, failures, sizes = measure_startup(args, programs)
    ok = report_startup(results, failures, sizes, args.runs, reference, ["tellurin"])
    if not args.no_bench:
        ok = report_benchmarks(build_dir, args.repetitions) and ok
    print("\nall targets met" if ok else "\nsome targets missed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

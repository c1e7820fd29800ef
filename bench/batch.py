#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Batch throughput, in one run: the engine loop (bench/engine_loop.cpp: the file split at line
ends and commas, from_chars and ComputeValue, nothing else) as the yardstick, on one core and on
every core; `tellurin batch` on a generated watch list of 10 million rows at term 10 on one core
(--jobs 1) and on every core; the same file through bench/numpy_value.py, the NumPy comparison;
then a priced watch list of 1 million rows, whose every row gets the market-price analysis, and
the same bytes with the price column under another name, so that no row does; then 40 records of
50 MB each at --jobs 15, whose peak memory must stay under 1 GB (the bytes in flight are bounded,
not the chunks), as the 10 million ordinary rows' must stay flat (at most 100 MB). Each run's peak
memory comes from /usr/bin/time -v; each batch is also given as a ratio to the engine loop on the
same file and the same number of cores, measured in the same run.

    /usr/bin/python3 bench/batch.py [--rows N] [--price-rows N] [--only plain|price|long]...
                                    [--keep DIR] [--tellurin PROGRAM]

--only may be given more than once; --tellurin times another build of the program (an older one,
to compare) beside the same engine loop.

Builds the release configuration in build-release and installs python3-numpy (Debian) if it is
missing. The files (about 330 MB, 36 MB and 2 GB) and the outputs go to a temporary folder, or to DIR,
where the files are kept for the next run.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def install_numpy():
    try:
        import numpy  # noqa: F401
    except ImportError:
        subprocess.run(["bash", "-c", f"source '{REPO}/scripts/deps.sh' && "
                        "install_missing python3-numpy"], check=True)


def build(build_dir):
    subprocess.run(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "4", "--target", "tellurin",
                    "engine_loop"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "tellurin"), os.path.join(build_dir, "bench", "engine_loop")


def generate(path, rows, price=False):
    rnd = random.Random(1)
    with open(path, "w") as f:
        f.write("name,earnings,dividends,growth,term,yield" + (",price\n" if price else "\n"))
        block = []
        for i in range(rows):
            # Prices from 1 to 200: most lie within the analysis's ranges for these figures.
            block.append(f"T{i},{rnd.randint(1, 500) / 100},{rnd.randint(0, 200) / 100},"
                         f"{rnd.randint(-50, 300) / 10},10,{rnd.randint(20, 150) / 10}"
                         + (f",{rnd.randint(100, 20000) / 100}\n" if price else "\n"))
            if len(block) == 100000:
                f.write("".join(block))
                block.clear()
        f.write("".join(block))


def timed(command):
    """Wall seconds and peak resident memory (MB) of one run, from /usr/bin/time -v."""
    done = subprocess.run(["/usr/bin/time", "-v", *command], capture_output=True, text=True)
    if done.returncode not in (0, 2):
        sys.exit(f"{command[0]} failed: {done.stderr}")
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", done.stderr)
    h, m, s = wall.groups()
    seconds = int(h or 0) * 3600 + int(m) * 60 + float(s)
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr).group(1))
    return seconds, peak / 1024, done.stdout


class Report:
    """The table of runs: each batch beside the engine loop on its file and cores."""

    def __init__(self, engine_loop, cores):
        self.engine_loop = engine_loop
        self.cores = cores
        self.yardstick = {}  # (file, jobs) -> rows/s of the engine loop
        print(f"{'run':<44} {'seconds':>8} {'rows/s':>12} {'peak MB':>8} {'/ engine':>9}")

    def line(self, label, rows, seconds, peak, ratio=None, note=""):
        shown = f"{ratio:9.2f}" if ratio is not None else " " * 9
        peak_shown = f"{peak:8.0f}" if peak is not None else " " * 8
        print(f"{label:<44} {seconds:8.2f} {rows / seconds:12,.0f} {peak_shown} {shown}{note}",
              flush=True)

    def engine(self, path, rows, name):
        done = subprocess.run([self.engine_loop, path, "1", str(self.cores)], check=True,
                              capture_output=True, text=True)
        for out in done.stdout.splitlines():
            threads, counted, seconds, rate, _ = out.split()
            if int(counted) != rows:
                sys.exit(f"engine loop counted {counted} rows, not {rows}")
            self.yardstick[(path, int(threads))] = float(rate)
            self.line(f"engine loop, {name}, {threads} thread(s)", rows, float(seconds), None,
                      1.0)

    def batch(self, tellurin, path, out, rows, jobs, label):
        seconds, peak, _ = timed([tellurin, "batch", path, "-o", out, "--jobs", str(jobs)])
        ratio = rows / seconds / self.yardstick[(path, jobs)]
        self.line(label, rows, seconds, peak, ratio)
        return seconds


def plain(report, tellurin, work, rows, keep):
    src = os.path.join(work, "watch.csv")
    if not os.path.exists(src) or not keep:
        generate(src, rows)
    size = os.path.getsize(src) / 1e6
    print(f"-- {rows:,} rows at term 10, {size:.0f} MB")
    report.engine(src, rows, "plain")
    outputs = {}
    for jobs in (1, report.cores):
        outputs[jobs] = os.path.join(work, f"valued-{jobs}.csv")
        report.batch(tellurin, src, outputs[jobs], rows, jobs, f"tellurin batch --jobs {jobs}")
    same = subprocess.run(["cmp", "-s", outputs[1], outputs[report.cores]]).returncode == 0
    print(f"outputs of --jobs 1 and --jobs {report.cores} identical: {same}")

    out = os.path.join(work, "numpy.txt")
    seconds, peak, phases = timed(
        [sys.executable, os.path.join(REPO, "bench", "numpy_value.py"), src, out])
    ratio = rows / seconds / report.yardstick[(src, 1)]
    report.line("NumPy comparison", rows, seconds, peak, ratio, f"   ({phases.strip()})")


def priced(report, tellurin, work, rows, keep):
    src = os.path.join(work, "priced.csv")
    if not os.path.exists(src) or not keep:
        generate(src, rows, price=True)
    # The same bytes but for one heading: the column is kept, and no row is analysed.
    unpriced = os.path.join(work, "unpriced.csv")
    with open(src, "rb") as f, open(unpriced, "wb") as out:
        out.write(f.readline().replace(b",price\n", b",cost\n"))
        shutil.copyfileobj(f, out, 1 << 20)
    size = os.path.getsize(src) / 1e6
    print(f"-- {rows:,} rows at term 10 with a price, {size:.0f} MB")
    report.engine(src, rows, "priced")
    report.yardstick.update({(unpriced, j): r for (p, j), r in list(report.yardstick.items())
                             if p == src})
    for jobs in (1, report.cores):
        for name, path in (("price", src), ("no price", unpriced)):
            out = os.path.join(work, f"valued-{name.replace(' ', '')}-{jobs}.csv")
            report.batch(tellurin, path, out, rows, jobs, f"tellurin batch --jobs {jobs}, {name}")
    with open(os.path.join(work, f"valued-price-{report.cores}.csv"), newline="") as f:
        import csv
        reader = csv.reader(f)
        heading = next(reader)
        yield_at = heading.index("implied_yield_figure")
        growth_at = heading.index("implied_growth_figure")
        found = [0, 0]
        for row in reader:
            found[0] += row[yield_at] != ""
            found[1] += row[growth_at] != ""
    print(f"implied yield found for {found[0] / rows:.1%} of the rows, "
          f"implied growth for {found[1] / rows:.1%}")


def long_records(report, tellurin, work, keep):
    """40 records of 50 MB (a name that long, then the figures) at --jobs 15."""
    src = os.path.join(work, "long.csv")
    records, size, jobs = 40, 50 << 20, 15
    if not os.path.exists(src) or not keep:
        with open(src, "wb") as f:
            f.write(b"name,earnings,dividends,growth,term,yield\n")
            name = b"\"" + b"n" * (size - 20) + b"\""
            for i in range(records):
                f.write(name + b",2,1,10,%d,8\n" % (1 + i % 9))
    print(f"-- {records} records of {size >> 20} MB, {os.path.getsize(src) / 1e9:.1f} GB")
    out = os.path.join(work, "valued-long.csv")
    seconds, peak, _ = timed([tellurin, "batch", src, "-o", out, "--jobs", str(jobs)])
    report.line(f"tellurin batch --jobs {jobs}, long records", records, seconds, peak,
                note=f"   (peak under 1024 MB: {peak < 1024})")
    os.remove(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rows", type=int, default=10_000_000, help="rows of the plain file")
    ap.add_argument("--price-rows", type=int, default=1_000_000, help="rows of the priced file")
    ap.add_argument("--only", choices=("plain", "price", "long"), action="append",
                    help="this file only (may be given again for another)")
    ap.add_argument("--keep", help="folder for the files and outputs (kept)")
    ap.add_argument("--tellurin", help="the program to time instead of this release build")
    args = ap.parse_args()
    parts = set(args.only or ("plain", "price", "long"))
    if "plain" in parts:
        install_numpy()
    tellurin, engine_loop = build(os.path.join(REPO, "build-release"))
    if args.tellurin:
        tellurin = os.path.abspath(args.tellurin)
    print(f"timing {tellurin}")
    work = args.keep or tempfile.mkdtemp(prefix="tellurin-bench-")
    os.makedirs(work, exist_ok=True)
    cores = os.cpu_count()
    print(f"{cores} cores, load average {os.getloadavg()[0]:.1f} at the start")
    report = Report(engine_loop, cores)
    try:
        if "plain" in parts:
            plain(report, tellurin, work, args.rows, args.keep is not None)
        if "price" in parts:
            priced(report, tellurin, work, args.price_rows, args.keep is not None)
        if "long" in parts:
            long_records(report, tellurin, work, args.keep is not None)
        print(f"load average {os.getloadavg()[0]:.1f} at the end")
    finally:
        if args.keep is None:
            shutil.rmtree(work)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Batch throughput: a generated watch list of 10 million rows at term 10, valued by
`tellurin batch` on one core (--jobs 1) and on every core, with the peak memory of each run from
/usr/bin/time -v; then the same file through bench/numpy_value.py, the NumPy comparison.

    /usr/bin/python3 bench/batch.py [--rows N] [--keep DIR] [--price]

--price gives the rows a market price as well (1 million rows unless --rows says otherwise) and
times the file twice on each job count: with its price column, so every row gets the
market-price analysis, and with the same column under another name, so none does. The NumPy
comparison is left out then: it has no analysis.

Builds the release configuration in build-release and installs python3-numpy (Debian) if it is
missing. The file is about 330 MB; it and the outputs go to a temporary folder.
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
    subprocess.run(["cmake", "--build", build_dir, "-j", "6", "--target", "tellurin"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "tellurin")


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


def priced(tellurin, work, rows, keep):
    src = os.path.join(work, "priced.csv")
    if not os.path.exists(src) or not keep:
        generate(src, rows, price=True)
    # The same bytes but for one heading: the column is kept, and no row is analysed.
    unpriced = os.path.join(work, "unpriced.csv")
    with open(src, "rb") as f, open(unpriced, "wb") as out:
        out.write(f.readline().replace(b",price\n", b",cost\n"))
        shutil.copyfileobj(f, out, 1 << 20)
    size = os.path.getsize(src) / 1e6
    cores = os.cpu_count()
    print(f"{rows:,} rows at term 10 with a price, {size:.0f} MB; {cores} cores, "
          f"load average {os.getloadavg()[0]:.1f} at the start")
    print(f"{'run':<40} {'seconds':>8} {'rows/s':>12} {'peak MB':>8}")
    for jobs in (1, cores):
        for name, path in (("price", src), ("no price", unpriced)):
            out = os.path.join(work, f"valued-{name.replace(' ', '')}-{jobs}.csv")
            seconds, peak, _ = timed([tellurin, "batch", path, "-o", out, "--jobs", str(jobs)])
            label = f"tellurin batch --jobs {jobs}, {name}"
            print(f"{label:<40} {seconds:8.2f} {rows / seconds:12,.0f} {peak:8.0f}")
    with open(os.path.join(work, f"valued-price-{cores}.csv"), newline="") as f:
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rows", type=int)
    ap.add_argument("--keep", help="folder for the file and outputs (kept)")
    ap.add_argument("--price", action="store_true",
                    help="time the market-price analysis: a price column, with and without")
    args = ap.parse_args()
    if args.price:
        tellurin = build(os.path.join(REPO, "build-release"))
        work = args.keep or tempfile.mkdtemp(prefix="tellurin-bench-")
        os.makedirs(work, exist_ok=True)
        try:
            priced(tellurin, work, args.rows or 1_000_000, args.keep is not None)
        finally:
            if args.keep is None:
                shutil.rmtree(work)
        return
    args.rows = args.rows or 10_000_000
    install_numpy()
    tellurin = build(os.path.join(REPO, "build-release"))
    work = args.keep or tempfile.mkdtemp(prefix="tellurin-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        src = os.path.join(work, "watch.csv")
        if not os.path.exists(src) or args.keep is None:
            generate(src, args.rows)
        size = os.path.getsize(src) / 1e6
        cores = os.cpu_count()
        print(f"{args.rows:,} rows at term 10, {size:.0f} MB; {cores} cores, "
              f"load average {os.getloadavg()[0]:.1f} at the start")
        print(f"{'run':<28} {'seconds':>8} {'rows/s':>12} {'peak MB':>8}")
        results = {}
        for jobs in (1, cores):
            out = os.path.join(work, f"valued-{jobs}.csv")
            seconds, peak, _ = timed([tellurin, "batch", src, "-o", out, "--jobs", str(jobs)])
            results[jobs] = out
            label = f"tellurin batch --jobs {jobs}"
            print(f"{label:<28} {seconds:8.2f} {args.rows / seconds:12,.0f} {peak:8.0f}")
        same = subprocess.run(["cmp", "-s", results[1], results[cores]]).returncode == 0
        print(f"outputs of --jobs 1 and --jobs {cores} identical: {same}")

        out = os.path.join(work, "numpy.txt")
        seconds, peak, phases = timed(
            [sys.executable, os.path.join(REPO, "bench", "numpy_value.py"), src, out])
        label = "NumPy comparison"
        print(f"{label:<28} {seconds:8.2f} {args.rows / seconds:12,.0f} {peak:8.0f}"
              f"   ({phases.strip()})")
    finally:
        if args.keep is None:
            shutil.rmtree(work)


if __name__ == "__main__":
    main()

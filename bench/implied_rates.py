#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How often "Use as Target Yield" and "Use as Growth" leave the value box off the price: random
realistic figures with prices from 5 to 30 (whole, one decimal and two decimals), valued with
`tellurin batch`; then each implied figure written into its row as the window writes it and the
row valued again. A figure is wrong when the value box's text at that figure differs from the
price's own text at the value box's rounding (cents below 5, tenths cut off up to 30, whole
numbers above).

    /usr/bin/python3 bench/implied_rates.py [--cases N] [--seed S] TELLURIN [TELLURIN ...]

Each program given (an older build, then a newer one) is measured on the same cases.
"""
import argparse
import csv
import decimal
import io
import random
import struct
import subprocess
import sys

FIGURES = "earnings,dividends,growth,term,yield"


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def standard(v):
    """The value box's two-decimal text of a float, from its seven significant digits."""
    shown = decimal.Decimal(f"{v:.6e}")
    rounded = shown.quantize(decimal.Decimal("0.01"), rounding=decimal.ROUND_HALF_UP)
    return f"{rounded:,.2f}"


def box_text(price):
    """The text the value box shows for a value of exactly this price."""
    v = f32(price)
    if v < 5:
        return standard(v)
    if v < 30:
        cut = f32(float(int(f32(v * 10.0))) / 10.0)
        return standard(cut)
    whole = decimal.Decimal(f"{v:.6e}").quantize(decimal.Decimal("1"),
                                                  rounding=decimal.ROUND_HALF_UP)
    return f"{whole:,}"


def cases(n, seed):
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        kind = i % 3  # whole, one decimal, two decimals
        price = rnd.randint(5, 29) + (rnd.randint(0, 9) / 10 if kind == 1 else 0) + \
            (rnd.randint(0, 99) / 100 if kind == 2 else 0)
        figures = (round(rnd.uniform(0.5, 5), 2), round(rnd.uniform(0, 2), 2),
                   round(rnd.uniform(-5, 20), 1), rnd.randint(3, 30), round(rnd.uniform(4, 15), 1))
        out.append((kind, round(price, 2), figures))
    return out


def batch(tellurin, rows):
    text = "\n".join(rows) + "\n"
    done = subprocess.run([tellurin, "batch", "-", "--jobs", "1"], input=text,
                          capture_output=True, text=True)
    if done.returncode not in (0, 2):
        sys.exit(f"{tellurin} batch failed: {done.stderr}")
    return list(csv.DictReader(io.StringIO(done.stdout)))


def measure(tellurin, all_cases):
    priced = batch(tellurin, [FIGURES + ",price"] +
                   [",".join(map(str, f)) + f",{p}" for _, p, f in all_cases])
    # Each implied figure typed into its row: the exact float, as the grid holds it.
    typed, where = [FIGURES], []
    for (kind, price, f), row in zip(all_cases, priced):
        for i, column in ((4, "implied_yield_figure"), (2, "implied_growth_figure")):
            if row[column]:
                g = list(f)
                g[i] = row[column]
                typed.append(",".join(map(str, g)))
                where.append((kind, column, price))
    valued = batch(tellurin, typed)
    counts = {}
    for (kind, column, price), row in zip(where, valued):
        c = counts.setdefault((kind, column), [0, 0])
        c[0] += 1
        c[1] += row["text"].replace(" (No dividends)", "") != box_text(price)
    return counts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cases", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("programs", nargs="+")
    args = ap.parse_args()
    all_cases = cases(args.cases, args.seed)
    kinds = ("whole prices", "one decimal", "two decimals")
    for tellurin in args.programs:
        counts = measure(tellurin, all_cases)
        print(f"{tellurin}: {args.cases} cases, prices 5 to 30")
        total = [0, 0]
        for column, name in (("implied_yield_figure", "yield"), ("implied_growth_figure",
                                                                  "growth")):
            for kind, label in enumerate(kinds):
                found, wrong = counts.get((kind, column), [0, 0])
                total[0] += found
                total[1] += wrong
                print(f"  {name:<7} {label:<13} {wrong:4d} of {found:4d} wrong"
                      f" ({wrong / max(found, 1):6.1%})")
        print(f"  all: {total[1]} of {total[0]} wrong ({total[1] / max(total[0], 1):.1%})")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""THE COMPARISON, not part of Tellurin: the same valuation as a short vectorised NumPy script,
the most direct alternative a user has for a large watch list.

    numpy_value.py IN.csv OUT.csv

Reads the five figures by column name, computes the theoretic value of every row at once in
float64 (Tellurin rounds to 32-bit floats where its engine does, so the last digits differ), and
writes one value a line. Prints the seconds spent reading, computing and writing.
"""
import sys
import time

import numpy as np

FIGURES = ("earnings", "dividends", "growth", "term", "yield")


def value(e, d, g, t, y):
    g = g / 100
    y = y / 100
    end_value = e * (1 + g) ** t / y
    v = end_value / (1 + y) ** t
    for k in range(1, int(np.floor(t.max())) + 1):
        v += np.where(k <= t, d * (1 + g) ** k / (1 + y) ** k, 0.0)
    return v


def main():
    src, dst = sys.argv[1], sys.argv[2]
    t0 = time.perf_counter()
    with open(src, encoding="utf-8-sig") as f:
        header = [h.strip().lower() for h in f.readline().split(",")]
    columns = [header.index(name) for name in FIGURES]
    data = np.loadtxt(src, delimiter=",", skiprows=1, usecols=columns, dtype=np.float64)
    t1 = time.perf_counter()
    v = value(*(data[:, i] for i in range(5)))
    t2 = time.perf_counter()
    np.savetxt(dst, v, fmt="%.9g")
    t3 = time.perf_counter()
    print(f"read {t1 - t0:.2f} compute {t2 - t1:.2f} write {t3 - t2:.2f} rows {len(v)}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/.

The binary targets read their figures with libFuzzer's FuzzedDataProvider, which takes integers
from the end of the input, most significant byte first; Seed below builds inputs in that layout
so that each seed is a named figure set (the worked examples, the status cases, the term cap).
Regression inputs that once failed a check are kept as they were found (base64).
Run it again after changing a target's input layout; the files are committed.
"""
import base64
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Seed:
    def __init__(self):
        self.consumed = bytearray()  # in the order FuzzedDataProvider consumes them

    def integer(self, value, lo, hi):
        """ConsumeIntegralInRange(lo, hi) returning value."""
        span = hi - lo
        count = 0
        while count < 8 and (span >> (8 * count)) > 0:
            count += 1
        self.consumed += (value - lo).to_bytes(count, "big") if count else b""
        return self

    def u32(self, value):
        return self.integer(value, 0, 2**32 - 1)

    def i64(self, value):
        self.consumed += (value + 2**63).to_bytes(8, "big")  # ConsumeIntegral<int64_t>
        return self

    def f32(self, value):
        return self.u32(struct.unpack("<I", struct.pack("<f", value))[0])

    def f64(self, value):
        self.consumed += struct.pack(">d", value)  # ConsumeIntegral<uint64_t> of the bits
        return self

    def data(self):
        return bytes(reversed(self.consumed))


def evaluate_seed(figures, other=1):
    s = Seed()
    for f in figures:
        if isinstance(f, str):  # a named edge figure of the target
            code = {"cap": 0, "cap+": 1, "cap-": 2, "10001": 3, "-0": 4, "0": 5, "-100": 6}
            if f in code:
                s.integer(code[f], 0, 15)
            else:
                edges = ["nan", "inf", "-inf", "max", "-max", "denorm", "min", "-denorm"]
                s.integer(7, 0, 15).integer(edges.index(f), 0, 7)
        else:
            s.integer(13, 0, 15).f32(f)
    return s.integer(other, 1, 3).data()


def detail_seed(e, d, g, t, y, other=1):
    s = Seed()
    for f in (e, d, g, y):
        s.integer(6, 0, 7).f32(f)
    if t == "cap":
        s.integer(1, 0, 31)
    elif float(t).is_integer():
        s.integer(5, 0, 31).integer(int(t), -5, 200)
    else:
        s.integer(3, 0, 31).integer(int(t * 4), 0, 200)
    return s.integer(other, 1, 3).data()


def analysis_amount(s, value):
    if isinstance(value, (int, float)) and float(value * 100).is_integer() and \
            -10000 <= value * 100 <= 1000000:
        return s.integer(3, 0, 7).integer(int(round(value * 100)), -10000, 1000000)
    return s.integer(7, 0, 7).f32(value)


def analysis_percent(s, value):
    if float(value * 100).is_integer() and -10000 <= value * 100 <= 100000:
        return s.integer(1, 0, 255).integer(int(round(value * 100)), -10000, 100000)
    return analysis_amount(s.integer(0, 0, 255), value)


def analysis_seed(e, d, g, t, y, price, settings=0):
    """price: a number, ("yield" or "growth", figure) for the value at that figure, or an edge."""
    s = Seed()
    analysis_amount(s, e)
    analysis_amount(s, d)
    analysis_percent(s, g)
    if float(t).is_integer() and 0 <= t <= 10001:
        s.integer(1, 0, 7).integer(int(t), 0, 10001)
    elif float(t * 4).is_integer() and -40 <= t * 4 <= 400:
        s.integer(0, 0, 7).integer(int(t * 4), -40, 400)
    else:
        analysis_amount(s.integer(2, 0, 7), t)
    analysis_percent(s, y)
    s.integer(settings, 0, 3)
    if isinstance(price, tuple):
        s.integer(0, 0, 3).integer(1 if price[0] == "yield" else 0, 0, 255)
        analysis_percent(s, price[1])
    elif isinstance(price, str):
        edges = ["0", "-0", "nan", "inf", "-inf", "1e39", "denorm", "0.004"]
        s.integer(3, 0, 3).integer(edges.index(price), 0, 7)
    elif float(price * 100).is_integer():
        s.integer(1, 0, 3).integer(int(round(price * 100)), -100, 100000000)
    else:
        s.integer(2, 0, 3).f64(price)
    return s.data()


def texts_float(value):
    return Seed().integer(0, 0, 5).f32(value).data()


def texts_double(value):
    return Seed().integer(1, 0, 5).f64(value).data()


def texts_decimal(n, k, as_float=False):
    return Seed().integer(3 if as_float else 2, 0, 5).i64(n).integer(k, 0, 22).data()


def texts_fixed(count, scale):
    return Seed().integer(5, 0, 5).i64(count).integer(scale, 0, 8).data()


READINGS = {
    "whole": "25", "decimal": "2.5", "leading-point": ".5", "trailing-point": "5.",
    "minus": "-3", "sign-behind": "3-", "grouped": "1,000", "group-inside": "1,5",
    "two-points": "1.2.", "two-signs": "--", "minus-point": "-.", "sign-inside": "1-2",
    "hex": "&H1F", "octal": "&O17", "exponent": "1e3", "exponent-d": "2.5D-2",
    "exponent-sign-behind": "1e5-", "blank-inside": "1 000", "blanks-around": " \t42 \t",
    "line-feed": "4\n2", "comma-ends": "12,5", "german": "1.234,56", "swiss": "1'234.5",
    "no-break-space": "1\u00a0234,5", "beyond-range": "1e400", "tiny": "-1e-400",
    "subnormal": "4e-320", "empty": "", "letters": "abc", "letter-after": "12a",
    "long-exponent": "1e0000000000000000000003", "huge-exponent": "0.1e99999999999",
}

# "m<figure> <cut>" tries the midpoint above the figure; other seeds are texts.
PLAIN = {
    "batch-figure": "2.35", "whole": "10", "minus": "-12.5", "plus": "+0.5", "minus-zero": "-0",
    "leading-point": ".5", "trailing-point": "5.", "german": "2,5", "grouped": "1,000",
    "two-to-53": "9007199254740993", "exponent": "1e3", "blank": " 2.5", "sign-behind": "3-",
    "long": "1.000000000000000111022302462515654042363166809082031251",
    "mid-tenth": "m0.1 15", "mid-2.675": "m2.675 3", "mid-one": "m1 16", "mid-tiny": "m1e-25 17",
    "mid-large": "m9007199254740992 15", "mid-batch": "m4.35 14",
}

EVALUATE = {
    "worked-1": (2, 1, 10, 5, 8), "worked-2": (3.5, 0, 12, 10, 10),
    "worked-3": (1, 0.5, 5, 2.5, 6), "worked-4": (2, 1, 0, 3, 10),
    "worked-5": (0.2, 0.05, 5, 5, 10), "worked-6": (-1, 0, 5, 3, 8),
    "worked-7": (1, 1, 10, -2, 8), "worked-8": (2, 1, -100, 4, 8),
    "nothing": ("0", 3, 5, "0", "0"), "earnings-missing": ("0", 1, 5, "0", 8),
    "yield-missing": (2, 1, 5, "0", "0"), "term-missing": (2, 1, 5, "0", 8),
    "yield-minus-100": (2, 1, 5, 3, "-100"), "term-cap": (2, 1, 5, "cap", 8),
    "term-above-cap": (2, 1, 5, "cap+", 8), "term-cap-finite": (1, 1, 0, "cap", 1),
    "term-below-cap-finite": (1, 1, 0, "cap-", 1), "term-below-cap": (2, 1, 5, "cap-", 8),
    "term-10001": (2, 1, 5, "10001", 8), "term-inf": (2, 1, 5, "inf", 8),
    "term-nan": (2, 1, 5, "nan", 8), "negative-zero-dividends": (2, "-0", 5, 5, 8),
    "max-earnings": ("max", 1, 5, 5, 8), "denorm-yield": (2, 1, 5, 5, "denorm"),
    "below-five": (0.5, 0.1, 2, 3, 10), "fractional-growth-below-100": (2, 1, -150, 2.5, 8),
}

DETAIL = {
    "worked": (2, 1, 10, 5, 8), "one-year": (2, 1, 10, 1, 8), "fractional": (1, 0.5, 5, 2.5, 6),
    "no-dividends": (2, 0, 10, 5, 8), "shrinking": (2, 1, -20, 10, 8), "half-year": (2, 1, 5, 0.5, 8),
    "long": (1, 1, 3, 200, 5), "cap": (1, 1, 0, "cap", 1), "negative-term": (2, 1, 5, -3, 8),
}

ANALYSIS = {
    "worked-25": ((2, 1, 10, 5, 8), 25), "worked-25-german": ((2, 1, 10, 5, 8), 25, 1),
    "worked-at-yield-10": ((2, 1, 10, 5, 8), ("yield", 10)),
    "worked-at-growth-half": ((2, 1, 10, 5, 8), ("growth", -8.125)),
    "worked-odd-price": ((2, 1, 10, 5, 8), 32.686904907226562),
    "no-dividends": ((3.5, 0, 12, 10, 10), 30), "fractional-term": ((1, 0.5, 5, 2.5, 6), 15.55),
    "half-a-year": ((1, 5, 0, 0.5, 8), 9.99), "shrinking": ((2, 1, -20, 10, 8), 4.2),
    "long-term": ((2, 1, 0.5, 10000, 5), 30), "long-term-out-of-reach": ((2, 1, 0.5, 10000, 5), 25),
    "long-term-fails": ((2, 1, 5, 10000, 5), 25), "price-0": ((2, 1, 10, 5, 8), "0"),
    "price-nan": ((2, 1, 10, 5, 8), "nan"), "price-inf": ((2, 1, 10, 5, 8), "inf"),
    "price-beyond-float": ((2, 1, 10, 5, 8), "1e39"), "price-tiny": ((2, 1, 10, 5, 8), "0.004"),
    "negative-term": ((1, 1, 10, -2, 8), 12), "dividends-against": ((2, -1, 10, 5, 8), 25),
    "negative-earnings": ((-1, 0, 5, 3, 8), 25), "yield-missing": ((2, 1, 10, 5, 0), 25),
    "term-too-long": ((2, 1, 10, 10001, 8), 25),
}

TEXTS = {
    "half": texts_float(0.5), "grouped": texts_double(1234.567), "negative": texts_double(-1234.5),
    "tie-float": texts_decimal(2675, 3, True), "tie-double": texts_decimal(5, 3),
    "below-five": texts_float(4.996), "cut": texts_float(29.99), "million": texts_float(1234567),
    "e15": texts_decimal(10**15, 0), "below-e15": texts_decimal(999999999999999, 0),
    "nines": texts_decimal(9999995, 3), "third": texts_float(10 / 3), "eighth": texts_float(2.125),
    "float-max": texts_float(3.4028234663852886e38), "double-max": texts_double(1.7976931348623157e308),
    "float-denorm": texts_float(1.401298464324817e-45), "double-denorm": texts_double(5e-324),
    "minus-zero": texts_double(-0.0), "small": texts_decimal(15, 6), "tiny-minus": texts_float(-0.004),
    "fixed-sum": texts_fixed(12345700, 4), "fixed-minus-half": texts_fixed(-5000, 4),
    "fixed-minus-zero": texts_fixed(-49, 4), "fixed-min": texts_fixed(-(2**63), 0),
    "fixed-max": texts_fixed(2**63 - 1, 8),
}

REGRESSIONS = {
    # A float written in exponent form reads back as a double with a fixed general text.
    "fuzz_texts": {"regress-float-exponent": "OgQ=",
                   # The float nearest to a shown power of ten lies below it.
                   "regress-power-of-ten": "fvlbKA==", "regress-power-of-ten-minus": "PQrxKA==",
                   # -DBL_MAX rounds beyond the double range at 15 digits.
                   "regress-double-max": "2yD//wT//////////////////////////////////+//fw=="},
    # An end-value discount beyond the double range fails before TheoreticValue is stored.
    "fuzz_evaluate": {"regress-discount-overflow": "+qLUBw=="},
    # The price is the value at growth 0, the last growth before the earnings overflow.
    "fuzz_analysis": {"regress-growth-overflow-edge": "/////////wEGGMbC"},
}


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    write("fuzz_readings", {k: v.encode() for k, v in READINGS.items()})
    write("fuzz_plain", {k: v.encode() for k, v in PLAIN.items()})
    evaluate = {k: evaluate_seed(v) for k, v in EVALUATE.items()}
    evaluate["worked-1-swiss"] = evaluate_seed(EVALUATE["worked-1"], other=2)
    evaluate["worked-1-no-break"] = evaluate_seed(EVALUATE["worked-1"], other=3)
    detail = {k: detail_seed(*v) for k, v in DETAIL.items()}
    detail["worked-no-break"] = detail_seed(*DETAIL["worked"], other=3)
    analysis = {k: analysis_seed(*v[0], *v[1:]) for k, v in ANALYSIS.items()}
    for target, seeds in (("fuzz_evaluate", evaluate), ("fuzz_detail", detail),
                          ("fuzz_texts", dict(TEXTS)), ("fuzz_analysis", analysis)):
        seeds.update({k: base64.b64decode(v) for k, v in REGRESSIONS.get(target, {}).items()})
        write(target, seeds)


if __name__ == "__main__":
    main()

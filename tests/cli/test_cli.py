#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The command line as a user runs it: exit statuses, standard output and error, output files.

    test_cli.py TELLURIN CASES.tsv

Run without a display: the commands must need none. The value texts come from the table the
window's test reads too (tests/support/value_cases.tsv).
"""
import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest

TELLURIN = None
CASES = None

ENV = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_NUMERIC")}
ENV["LANG"] = "C.UTF-8"
GERMAN = dict(ENV, LANG="de_DE.UTF-8")


def f32(x):
    """The 32-bit float nearest x, as a Python float."""
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


def instrumented():
    """Whether the program is built with a sanitizer runtime."""
    try:
        libs = subprocess.run(["ldd", TELLURIN], capture_output=True).stdout
    except OSError:
        return False
    return b"libasan" in libs or b"libtsan" in libs


def run(*args, stdin=None, env=ENV, cwd=None):
    return subprocess.run([TELLURIN, *args], input=stdin, capture_output=True, env=env,
                          cwd=cwd, timeout=120)


def cases():
    with open(CASES, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                settings, *figures, text, failed = line.split("\t")
                yield n, settings, figures, text, failed == "true"


HEADER = "name,earnings,dividends,growth,term,yield"


class Value(unittest.TestCase):
    def test_shared_cases(self):
        for n, settings, figures, text, failed in cases():
            with self.subTest(line=n, figures=figures):
                german = settings == "de"
                args = ["value", *(["--locale"] if german else []), "--", *figures]
                r = run(*args, env=GERMAN if german else ENV)
                self.assertEqual(r.stdout.decode(), text + "\n")
                self.assertEqual(r.returncode, 2 if failed else 0, r.stderr)

    def test_negative_figures_without_separator(self):
        r = run("value", "-1", "0", "5", "3", "8")
        self.assertEqual((r.returncode, r.stdout), (0, b"-11.49 (No dividends)\n"), r.stderr)
        r = run("value", "1", "1", "10", "-2", "8", "--json")
        self.assertEqual(json.loads(r.stdout)["text"], "12.00")

    def test_beyond_the_ranges(self):
        # A figure that reads as a number but does not fit is the value box's status, beyond the
        # float's range as beyond the double's.
        for figure in ("1e39", "1e400", "9" * 400, "-1e400"):
            with self.subTest(figure=figure[:10]):
                r = run("value", "2", "1", figure, "5", "8")
                self.assertEqual((r.returncode, r.stdout), (2, b"Missing or incorrect data\n"))

    def test_json(self):
        r = run("value", "--json", "2", "1", "10", "5", "8")
        obj = json.loads(r.stdout)
        self.assertEqual((obj["text"], obj["failed"]), ("33", False))
        # The stored float as the shortest decimal that reads back as that float: 32.686886, not
        # the double 32.686885833740234 that the float is.
        self.assertIn(b'"value":32.686886,', r.stdout)
        self.assertEqual(f32(obj["value"]), f32(32.686885833740234))
        self.assertNotIn("detail", obj)
        r = run("value", "--json", "2", "1", "10", "0", "8")
        self.assertEqual(json.loads(r.stdout),
                         {"text": "Term missing", "failed": True, "value": None})
        self.assertEqual(r.returncode, 2)

    def test_detail(self):
        r = run("value", "--detail", "2", "1", "10", "5", "8")
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.decode().splitlines()
        self.assertEqual(lines[0], "33")
        self.assertEqual(lines[1].split("\t"),
                         ["Year", "Earnings", "Dividends", "End Value", "Present value"])
        self.assertEqual(lines[6].split("\t"), ["5", "3.22", "1.61", "40.25", "28.49"])
        self.assertEqual(lines[7].split("\t"), ["", "", "", "Valuation", "32.69"])
        obj = json.loads(run("value", "--detail", "--json", "2", "1", "10", "1", "8").stdout)
        self.assertEqual(obj["detail"][1], ["1", "2.20", "1.10", "27.50", "26.48"])
        self.assertEqual(obj["text"], "26.40")
        # A term below one year has a value but no table; so has a table too large to show, and
        # the message says which.
        for figures, why in [
            (["1", "0.5", "5", "0.5", "6"], b"tellurin: no year-by-year table for a term below one "
                                            b"year\n"),
            (["7.06", "0", "41.1", "100", "4"], b"tellurin: no year-by-year table: its figures are "
                                                b"too large to show\n"),
        ]:
            with self.subTest(figures=figures):
                r = run("value", "--detail", "--json", *figures)
                self.assertEqual((r.returncode, json.loads(r.stdout)["detail"]), (2, None))
                self.assertEqual(r.stderr, why)

    def test_price(self):
        r = run("value", "2", "1", "10", "5", "8", "--price", "25")
        self.assertEqual(r.returncode, 0, r.stderr)
        # The worked example's margin as tests/valuation/tst_analysis.cpp has it for price 25.
        lines = r.stdout.decode().splitlines()
        self.assertEqual(lines[:2], ["33", "Margin of safety: 23.52%"])
        self.assertEqual([line.split(": ")[0] for line in lines[2:]],
                         ["Implied yield", "Implied growth"])

        obj = json.loads(run("value", "--json", "--price", "25", "2", "1", "10", "5", "8").stdout)
        self.assertEqual([obj["margin"], obj["implied_yield"], obj["implied_growth"]],
                         [line.split(": ")[1] for line in lines[1:]])
        self.assertEqual([obj["margin_failed"], obj["implied_yield_failed"],
                          obj["implied_growth_failed"]], [False, False, False])
        # The margin's fraction is (value - price) / value on the stored value, in doubles.
        value = f32(obj["value"])
        self.assertEqual(obj["margin_fraction"], (value - 25) / value)
        for name, at in (("implied_yield_figure", 4), ("implied_growth_figure", 2)):
            with self.subTest(figure=name):
                figure = obj[name]
                # A float's shortest text: no more than nine significant digits.
                self.assertLessEqual(len(repr(figure).replace(".", "").lstrip("0")), 9)
                self.assertEqual(obj[name.replace("_figure", "")], f"{figure:.2f}%")
                # The figure in its place gives the price, to half a cent.
                figures = ["2", "1", "10", "5", "8"]
                figures[at] = repr(figure)
                value = json.loads(run("value", "--json", *figures).stdout)["value"]
                self.assertLessEqual(abs(value - 25), 0.005)

    def test_price_statuses_and_settings(self):
        for args, texts, status in [
            # A negative price is the option's value, not an option.
            (["2", "1", "10", "5", "8", "--price", "-5"], ["Price must be above 0"] * 3, 0),
            (["2", "1", "10", "5", "8", "--price", "0"], ["Price must be above 0"] * 3, 0),
            (["2", "1", "10", "5", "8", "--price=40"], ["no margin", None, None], 0),
            (["2", "1", "10", "0", "8", "--price", "25"], ["Term missing"] * 3, 2),
        ]:
            with self.subTest(args=args):
                r = run("value", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                got = [line.split(": ", 1)[1] for line in r.stdout.decode().splitlines()[1:]]
                self.assertEqual(len(got), 3)
                for text, want in zip(got, texts):
                    if want is not None:
                        self.assertEqual(text, want)
        obj = json.loads(run("value", "--json", "2", "1", "10", "0", "8", "--price", "25").stdout)
        self.assertEqual((obj["margin_failed"], obj["margin_fraction"],
                          obj["implied_yield_figure"], obj["implied_growth_figure"]),
                         (True, None, None, None))
        # The user's separators, for the price as for the figures and the texts.
        r = run("value", "--locale", "2", "1", "10", "5", "8", "--price", "25,5", env=GERMAN)
        self.assertEqual(r.returncode, 0, r.stderr)
        german = r.stdout.decode().splitlines()
        r = run("value", "2", "1", "10", "5", "8", "--price", "25.5")
        self.assertEqual(german, [line.replace(".", ",") for line in r.stdout.decode().splitlines()])
        self.assertNotEqual(german[1:], [line for line in r.stdout.decode().splitlines()[1:]])
        # With the table, the price's lines come before it.
        r = run("value", "--detail", "--price", "25", "2", "1", "10", "5", "8")
        lines = r.stdout.decode().splitlines()
        self.assertTrue(lines[1].startswith("Margin of safety: "))
        self.assertEqual(lines[4].split("\t")[0], "Year")
        obj = json.loads(run("value", "--detail", "--json", "--price", "25",
                             "2", "1", "10", "5", "8").stdout)
        self.assertEqual((obj["margin"], obj["detail"][0][0]), ("23.52%", "Year"))

    def test_usage_errors(self):
        for args, message in [
            (["value", "2", "1", "10", "5"], b"value takes five figures"),
            (["value", "2", "1", "abc", "5", "8"], b"tellurin: growth 'abc' is not a number\n"),
            (["value", "2", "1", "10", "5", "8", "9"], b"value takes five figures"),
            (["value", "--frobnicate", "2", "1", "10", "5", "8"], b"Unknown option"),
            (["value", "2", "1", "10", "5", "8", "--price", "abc"],
             b"tellurin: price 'abc' is not a number\n"),
            (["value", "2", "1", "10", "5", "8", "--price", "25%"],
             b"tellurin: price '25%' is not a number\n"),
            # Asking for the analysis takes a price: an empty one is no number.
            (["value", "2", "1", "10", "5", "8", "--price", ""],
             b"tellurin: price '' is not a number\n"),
            (["value", "2", "1", "10", "5", "8", "--price"], b"Missing value after '--price'"),
            (["valu"], b"unknown command 'valu'"),
            (["batch"], b"batch takes one file"),
            (["batch", "/nonexistent/w.csv"], b"/nonexistent/w.csv: No such file"),
            (["batch", "-j", "0", "-"], b"--jobs wants a whole number"),
            # The option's value cannot be the "--" that ends the options.
            (["batch", "-", "-o"], b"Missing value after '-o'"),
            # An unknown option before any command is ours to refuse, not the window's.
            (["--bogus"], b"tellurin: unknown option '--bogus'\nUsage: tellurin [COMMAND]"),
            (["-V"], b"tellurin: unknown option '-V'\n"),
            # A figure that looks like a negative infinity is a figure, not three options.
            (["value", "-inf", "1", "1", "1", "1"], b"tellurin: earnings '-inf' is not a number\n"),
            (["value", "2", "1", "1,5", "5", "8"],
             b"growth '1,5' is not a number (',' is the grouping separator here; the decimal "
             b"separator is '.')"),
            (["batch", "-", "-o", ""], b"'-o' wants a value that is not empty"),
            (["batch", "-", "--output="], b"'--output' wants a value that is not empty"),
            (["batch", "-", "--delimiter", "|"], b"--delimiter wants ',', ';', tab or auto"),
            (["help", "bogus"], b"unknown command 'bogus'"),
        ]:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                self.assertEqual(r.stdout, b"")

    def test_help_and_version(self):
        r = run("--version")
        self.assertEqual((r.returncode, r.stdout), (0, b"tellurin 4.1\n"))
        self.assertEqual(run("help", "batch").stdout, run("batch", "--help").stdout)
        self.assertEqual(run("help", "value").stdout, run("value", "--help").stdout)
        self.assertEqual(run("help").stdout, run("--help").stdout)
        for args in (["--help"], ["value", "--help"], ["batch", "--help"], ["help", "batch"]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 0)
                self.assertTrue(r.stdout.startswith(b"Usage: tellurin"), r.stdout[:80])


class Batch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    WATCH = ("\ufeffName,Earnings,dividends,GROWTH,Term,yield,Notes\r\n"
             "\"Acme, Inc.\",2,1,10,5,8,\"says \"\"buy\"\"\"\r\n"
             "\"Two\r\nlines\",3.5,0,12,10,10,\r\n"
             "Broken,2,1,abc,5,8,typo\r\n"
             "Later,2,1,10,,8,no term\r\n"
             "Last,-1,0,5,3,8,\r\n").encode()

    def test_watch_list(self):
        src = self.write("watch.csv", self.WATCH)
        r = run("batch", src, "-o", self.path("out.csv"))
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertEqual(r.stdout, b"")
        self.assertEqual(r.stderr.decode().splitlines(), [
            f"tellurin: {src}:5: row 3: growth 'abc' is not a number",
            f"tellurin: {src}:6: row 4: Term missing",
            "tellurin: 5 rows: 3 valued, 2 failed",
        ])
        with open(self.path("out.csv"), "rb") as f:
            out = f.read()
        # The byte-order mark is left out unless asked for: most CSV tools take it for text.
        self.assertEqual(out.decode(), (
            "Name,Earnings,dividends,GROWTH,Term,yield,Notes,value,text,failed\r\n"
            "\"Acme, Inc.\",2,1,10,5,8,\"says \"\"buy\"\"\",32.686886,33,false\r\n"
            "\"Two\r\nlines\",3.5,0,12,10,10,,41.91036,42 (No dividends),false\r\n"
            "Broken,2,1,abc,5,8,typo,,row 3: growth 'abc' is not a number,true\r\n"
            "Later,2,1,10,,8,no term,,Term missing,true\r\n"
            "Last,-1,0,5,3,8,,-11.487,-11.49 (No dividends),false\r\n"))
        r = run("batch", "--keep-bom", src)
        self.assertTrue(r.stdout.startswith(b"\xef\xbb\xbfName,Earnings,"), r.stdout[:20])

    def test_watch_list_with_prices(self):
        src = self.write("priced.csv", (
            "name,earnings,dividends,growth,term,yield,Price\n"
            "Acme,2,1,10,5,8,25\n"
            "Bad price,2,1,10,5,8,abc\n"
            "No price,2,1,10,5,8,\n"
            "Term missing,2,1,10,,8,25\n"
            "Short,2,1,10,5,8\n").encode())
        r = run("batch", src)
        # A price that is no number leaves the value standing but makes the exit status tell.
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertEqual(r.stderr.decode().splitlines(), [
            f"tellurin: {src}:3: row 2: price 'abc' is not a number",
            f"tellurin: {src}:5: row 4: Term missing",
            "tellurin: 5 rows: 4 valued, 1 failed, 1 price no number",
        ])
        import csv
        import io
        out = list(csv.reader(io.StringIO(r.stdout.decode(), newline="")))
        self.assertEqual(out[0][7:], ["value", "text", "failed", "margin", "margin_fraction",
                                      "implied_yield", "implied_yield_figure", "implied_growth",
                                      "implied_growth_figure"])
        bad = "row 2: price 'abc' is not a number"
        self.assertEqual(out[2][8:], ["33", "false", bad, "", bad, "", bad, ""])
        self.assertEqual(out[3][8:], ["33", "false"] + [""] * 6)
        self.assertEqual(out[5][8:], ["33", "false"] + [""] * 6)
        # The rows that have a price show what `value --price` shows for the same figures.
        for row in (out[1], out[4]):
            with self.subTest(row=row[0]):
                obj = json.loads(run("value", "--json", "--price", row[6], "--",
                                     *row[1:6]).stdout)
                cells = ["" if v is None else v if isinstance(v, str) else repr(v) for v in
                         (obj["margin"], obj["margin_fraction"], obj["implied_yield"],
                          obj["implied_yield_figure"], obj["implied_growth"],
                          obj["implied_growth_figure"])]
                self.assertEqual(row[10:], cells)
        # Every row is still one output row; without the price column the output is as before.
        self.assertEqual(len(out), 6)
        plain = self.write("plain.csv", b"name,earnings,dividends,growth,term,yield\n"
                                        b"Acme,2,1,10,5,8\n")
        self.assertEqual(run("batch", plain).stdout,
                         b"name,earnings,dividends,growth,term,yield,value,text,failed\n"
                         b"Acme,2,1,10,5,8,32.686886,33,false\n")

    def test_texts_agree_with_value(self):
        rows = [(n, figures, text, failed) for n, s, figures, text, failed in cases()
                if s == "C"]
        body = "earnings,dividends,growth,term,yield\n" + "".join(
            ",".join('"' + f + '"' for f in figures) + "\n" for _, figures, _, _ in rows)
        r = run("batch", "-", stdin=body.encode())
        self.assertEqual(r.returncode, 2)
        import csv
        import io
        out = list(csv.reader(io.StringIO(r.stdout.decode(), newline="")))
        self.assertEqual(len(out), len(rows) + 1)
        for (n, figures, text, failed), row in zip(rows, out[1:]):
            with self.subTest(line=n):
                self.assertEqual(row[5:], [row[5], text, "true" if failed else "false"])
                self.assertEqual(row[5] == "", failed)

    def test_missing_column_writes_nothing(self):
        src = self.write("w.csv", b"name,earnings,dividends,growth,yield\nx,2,1,10,8\n")
        out = self.write("out.csv", b"earlier contents\n")
        r = run("batch", src, "-o", out)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), f"tellurin: {src}: the header has no column 'term'\n")
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"earlier contents\n")
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["out.csv", "w.csv"])
        r = run("batch", src)
        self.assertEqual((r.returncode, r.stdout), (1, b""))

    def test_standard_input_and_output(self):
        r = run("batch", "-", stdin=b"earnings,dividends,growth,term,yield\n2,1,10,5,8\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, b"earnings,dividends,growth,term,yield,value,text,failed\n"
                                   b"2,1,10,5,8,32.686886,33,false\n")

    def test_locale(self):
        body = b'earnings,dividends,growth,term,yield\n"2,5",1,10,5,8\n'
        r = run("batch", "--locale", "-", stdin=body, env=GERMAN)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.endswith(b',40,false\n'), r.stdout)
        # The C locale by default, whatever LANG says: "2,5" has its grouping separator in the
        # wrong place, so it is no number (it would be 25, a value ten times off).
        r = run("batch", "-", stdin=body, env=GERMAN)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"row 1: earnings '2,5' is not a number (',' is the grouping separator "
                      b"here; the decimal separator is '.')", r.stderr)

    def test_output_to_a_device_and_through_a_link(self):
        src = self.write("w.csv", b"earnings,dividends,growth,term,yield\n2,1,10,5,8\n")
        r = run("batch", src, "-o", os.devnull)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(stat.S_ISCHR(os.stat(os.devnull).st_mode), "/dev/null was replaced")
        target = self.write("target.csv", b"")
        os.symlink(target, self.path("link.csv"))
        r = run("batch", src, "-o", self.path("link.csv"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.islink(self.path("link.csv")))
        with open(target, "rb") as f:
            self.assertIn(b"33,false", f.read())

    def test_interrupted_run_leaves_no_file(self):
        # A pipe that never ends: the batch waits for rows until a signal ends it. Whatever the
        # signal, nothing is left beside the output, which does not appear.
        import signal
        import time
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
                    signal.SIGKILL):
            with self.subTest(signal=sig.name):
                out = self.path("out.csv")
                p = subprocess.Popen([TELLURIN, "batch", "-", "-o", out], stdin=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=ENV)
                p.stdin.write(b"earnings,dividends,growth,term,yield\n" + b"2,1,10,5,8\n" * 100000)
                p.stdin.flush()
                # Until the rows have been read (and valued, and written to the file).
                deadline = time.time() + 20
                while not os.path.exists(f"/proc/{p.pid}/io") or int(
                        open(f"/proc/{p.pid}/io").read().split("wchar: ")[1].split()[0]) < 1000000:
                    self.assertLess(time.time(), deadline, "the rows were not written")
                    time.sleep(0.02)
                p.send_signal(sig)
                p.wait(timeout=20)
                p.stdin.close()
                p.stderr.close()
                self.assertEqual(p.returncode, -sig)
                self.assertEqual(os.listdir(self.dir.name), [])

    def test_progress_bar_cleared_on_interrupt(self):
        # On a terminal the bar shows after a second; Ctrl+C (SIGINT) clears its line before
        # the program ends, so the shell's prompt does not land behind it.
        import os as _os
        import pty
        import signal
        import threading
        import time
        master, slave = pty.openpty()
        p = subprocess.Popen([TELLURIN, "batch", "-", "-o", os.devnull], stdin=subprocess.PIPE,
                             stderr=slave, env=ENV)
        _os.close(slave)
        seen = bytearray()

        def read():
            while True:
                try:
                    data = _os.read(master, 4096)
                except OSError:
                    return
                if not data:
                    return
                seen.extend(data)

        reader = threading.Thread(target=read)
        reader.start()
        p.stdin.write(b"earnings,dividends,growth,term,yield\n")
        deadline = time.time() + 20
        while b"rows" not in seen:
            self.assertLess(time.time(), deadline, "no progress bar")
            p.stdin.write(b"2,1,10,5,8\n" * 30000)
            p.stdin.flush()
            time.sleep(0.05)
        p.send_signal(signal.SIGINT)
        p.wait(timeout=20)
        p.stdin.close()
        reader.join(timeout=20)
        _os.close(master)
        self.assertEqual(p.returncode, -signal.SIGINT)
        self.assertTrue(bytes(seen).endswith(b"\r\x1b[K"), bytes(seen)[-80:])

    def test_file_size_limit(self):
        # Over the file size limit the write fails with its reason, and nothing is left.
        import resource
        src = self.write("w.csv", b"earnings,dividends,growth,term,yield\n" + b"2,1,10,5,8\n" * 50000)
        out = self.path("out.csv")
        r = subprocess.run([TELLURIN, "batch", src, "-o", out], capture_output=True, env=ENV,
                           timeout=60, preexec_fn=lambda: resource.setrlimit(
                               resource.RLIMIT_FSIZE, (100000, 100000)))
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stderr.decode(), f"tellurin: {out}: File too large\n")
        self.assertEqual(os.listdir(self.dir.name), ["w.csv"])

    def test_same_output_on_one_and_all_cores(self):
        lines = [HEADER]
        for i in range(150000):
            e = "bad" if i % 10007 == 0 else str(1 + i % 9)
            lines.append(f'"N{i}, Ltd",{e},{i % 3},{i % 40 - 10},{i % 12},{4 + i % 9}')
        src = self.write("big.csv", ("\n".join(lines) + "\n").encode())
        one = run("batch", src, "-j", "1")
        many = run("batch", src, "-j", "8")
        self.assertEqual(one.returncode, 2)
        self.assertEqual(many.returncode, 2)
        self.assertEqual(one.stdout, many.stdout)
        self.assertEqual(one.stderr, many.stderr)
        self.assertEqual(one.stdout.count(b"\n"), 150001)
        # One report a failed row, then the summary.
        self.assertEqual(len(one.stderr.splitlines()), one.stdout.count(b",true\n") + 1)


def records_in(data, delimiter=b","):
    """How many records a watch list holds after its header, by the reading rules alone (an
    independent model of them): a record ends at a line break outside quotes; empty lines are no
    records; text after a closing quote ends its record at the line's end; a quote never closed
    ends its record at the end of the line it opened on, and reading goes on after that line."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    count, i, n = 0, 0, len(data)
    while i < n:
        if data[i] in b"\r\n":
            i += 1
            continue
        count += 1
        while i < n and data[i] not in b"\r\n":
            if data[i] == ord('"'):
                opened = i
                close = data.find(b'"', i + 1)
                while close != -1 and data[close + 1:close + 2] == b'"':
                    close = data.find(b'"', close + 2)
                if close == -1:
                    ends = [e for e in (data.find(b"\n", opened), data.find(b"\r", opened))
                            if e != -1]
                    i = min(ends) if ends else n
                    break
                i = close + 1
                if i < n and data[i] not in b"\r\n" and data[i] != delimiter[0]:
                    while i < n and data[i] not in b"\r\n":
                        i += 1
                    break
            else:
                while i < n and data[i] not in b"\r\n" and data[i] != delimiter[0]:
                    i += 1
            if i < n and data[i] == delimiter[0]:
                i += 1
        if i < n and data[i] == ord("\r") and data[i + 1:i + 2] == b"\n":
            i += 1
        i += 1
    return max(count - 1, 0)


FIGURES = "earnings,dividends,growth,term,yield"


class CraftedFiles(unittest.TestCase):
    """Files made to trip the batch up. For each: the exit status, the lines on standard error,
    every row in coming out (as valued, or reported), and nothing left beside the output."""

    # name, file, extra arguments, status, stderr lines ({src} and {out} filled in; the
    # summary line included), environment
    CASES = [
        ("text after a closing quote",
         b"name," + FIGURES.encode() + b",notes\n\"Acme\" Inc.,2,1,10,5,8,quoted name\n"
         b"Beta Corp,3.5,0,12,10,10,plain\nGamma,2,1,8,5,8,plain\n"
         b"\"Omega, Ltd.\",2,1,10,5,8,ordinary\nSigma,4,1,10,5,8,plain\n", [], 2,
         ["{src}:2: row 1: line 2, column 7: text after a closing quote",
          "5 rows: 4 valued, 1 failed"], ENV),
        ("a blank after a closing quote",
         b"name," + FIGURES.encode() + b"\n\"Acme\" ,2,1,10,5,8\nBeta,2,1,10,5,8\n", [], 2,
         ["{src}:2: row 1: line 2, column 7: text after a closing quote",
          "2 rows: 1 valued, 1 failed"], ENV),
        ("a quote never closed",
         b"name," + FIGURES.encode() + b"\nA,2,1,10,5,8\nB,2,1,10,5,8\nC,2,1,10,5,8\n"
         b"\"D,2,1,10,5,8\nE,2,1,10,5,8\n", [], 2,
         ["{src}:5: row 4: line 5: a quoted field is not closed", "5 rows: 4 valued, 1 failed"],
         ENV),
        ("a row wider than the header",
         FIGURES.encode() + b"\n2,1,10,5,8,extra,more\n2,1,10,5,8\n", [], 2,
         ["{src}:2: row 1: 7 fields where the header has 5; the fields beyond it are kept after "
          "the added columns", "2 rows: 1 valued, 1 failed"], ENV),
        ("a column named like an added one",
         FIGURES.encode() + b",Value\n2,1,10,5,8,1\n", [], 1,
         ["{src}: the header has a column 'value', which the valued list adds: rename it"], ENV),
        ("separated by semicolons",
         FIGURES.replace(",", ";").encode() + b"\n2;1;10;5;8\n", [], 1,
         ["{src}: the header looks separated by ';': use --delimiter ';'"], ENV),
        ("semicolons, named", FIGURES.replace(",", ";").encode() + b"\n2;1;10;5;8\n",
         ["--delimiter", ";"], 0, [], ENV),
        ("semicolons, guessed", FIGURES.replace(",", ";").encode() + b"\n2;1;10;5;8\n",
         ["--delimiter", "auto"], 0, ["{src}: the delimiter is ';' (guessed from the header)"],
         ENV),
        ("tabs", FIGURES.replace(",", "\t").encode() + b"\n2\t1\t10\t5\t8\n", [], 1,
         ["{src}: the header looks separated by tabs: use --delimiter tab"], ENV),
        ("UTF-16", ("\ufeff" + FIGURES + "\n2,1,10,5,8\n").encode("utf-16-le"), [], 1,
         ["{src}: the file is UTF-16; save it as UTF-8"], ENV),
        ("two byte-order marks", b"\xef\xbb\xbf\xef\xbb\xbf" + FIGURES.encode() + b"\n2,1,10,5,8\n",
         [], 1, ["{src}: the file begins with two byte-order marks; save it as UTF-8 with one"],
         ENV),
        ("a spreadsheet's sep= line", b"sep=;\r\n" + FIGURES.replace(",", ";").encode() +
         b"\r\n2;1;10;5;8\r\n", [], 1,
         ["{src}: the first line is a spreadsheet's 'sep=;' line, not a header: remove it and "
          "use --delimiter ';'"], ENV),
        ("a German spreadsheet's export",
         b"Name;" + FIGURES.replace(",", ";").encode() + b"\r\n\"Acme; AG\";2,5;1;10;5;8\r\n"
         b"Beta;1.000;0;1,5;5;8\r\n", ["--locale", "--delimiter", ";"], 0, [], GERMAN),
        ("a grouping separator in the wrong place",
         FIGURES.encode() + b"\n2,1,\"1,5\",5,8\n2,1,\"1,500\",5,8\n", [], 2,
         ["{src}:2: row 1: growth '1,5' is not a number (',' is the grouping separator here; "
          "the decimal separator is '.')", "2 rows: 1 valued, 1 failed"], ENV),
        ("beyond the double range", FIGURES.encode() + b"\n1e400,1,10,5,8\n", [], 2,
         ["{src}:2: row 1: Missing or incorrect data", "1 row: 0 valued, 1 failed"], ENV),
        ("CR only", FIGURES.encode() + b"\r2,1,10,5,8\r2,1,x,5,8\r", ["--quiet"], 2,
         ["2 rows: 1 valued, 1 failed"], ENV),
        ("a record over 64 MiB",
         FIGURES.encode() + b"\n2,1,10,5,8\n\"" + b"x" * (65 << 20) + b"\",1,1,1,1\n2,1,x,5,8\n"
         b"2,1,10,5,8\n", [], 2,
         ["{src}:3: row 2: line 3: a record longer than 64 MiB; its fields are left out",
          "{src}:4: row 3: growth 'x' is not a number", "4 rows: 2 valued, 2 failed"], ENV),
    ]

    def run_case(self, data, args, env):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "w.csv")
            out = os.path.join(d, "out.csv")
            with open(src, "wb") as f:
                f.write(data)
            r = run("batch", src, "-o", out, *args, env=env)
            left = sorted(os.listdir(d))
            output = open(out, "rb").read() if os.path.exists(out) else None
            return src, out, r, left, output

    def check_rows(self, data, r, output, delimiter=b","):
        """Every row in comes out, and rows in = rows valued + rows reported, as the reports and
        the summary say."""
        import csv
        import io
        import re
        lines = r.stderr.decode().splitlines()
        reports = [line for line in lines if re.match(r"tellurin: .*:\d+: row \d+: ", line)]
        text = output.decode("utf-8", "replace")
        table = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter.decode()))
        rows_in = records_in(data, delimiter)
        self.assertEqual(len(table) - 1, rows_in, "every row in comes out as one row")
        summary = [re.fullmatch(r"tellurin: ([\d,]+) rows?: ([\d,]+) valued, ([\d,]+) failed"
                                r"(?:, ([\d,]+) prices? no number)?", line) for line in lines]
        summary = [m for m in summary if m]
        if not summary:
            self.assertEqual(reports, [])
            return
        n, valued, failed, prices = (int((g or "0").replace(",", "")) for g in summary[-1].groups())
        self.assertEqual((n, valued + failed), (rows_in, rows_in), "rows in = valued + failed")
        if "--quiet" not in r.args:
            # A row both failed and with a bad price is reported once.
            self.assertGreaterEqual(len(reports), failed)
            self.assertLessEqual(len(reports), failed + prices)

    def test_crafted(self):
        for name, data, args, status, lines, env in self.CASES:
            with self.subTest(name):
                src, out, r, left, output = self.run_case(data, args, env)
                self.assertEqual(r.returncode, status, r.stderr[-500:])
                self.assertEqual(r.stderr.decode().splitlines(),
                                 ["tellurin: " + line.format(src=src, out=out) for line in lines])
                self.assertEqual(left, ["out.csv", "w.csv"] if status != 1 else ["w.csv"])
                if status != 1:
                    delimiter = b";" if ";" in args or "auto" in args else b","
                    self.check_rows(data, r, output, delimiter)

    def test_german_export_written_back_alike(self):
        data = self.CASES[12][1]
        _, _, r, _, output = self.run_case(data, ["--locale", "--delimiter", ";"], GERMAN)
        # The texts in the user's settings; the exact value with "." as ever, for programs.
        self.assertEqual(output.decode(), (
            "Name;earnings;dividends;growth;term;yield;value;text;failed\r\n"
            "\"Acme; AG\";2,5;1;10;5;8;39.537426;40;false\r\n"
            "Beta;1.000;0;1,5;5;8;9164.768;9.165 (No dividends);false\r\n"))

    def test_fuzz_seeds(self):
        # The fuzz target's seeds, as it feeds them: the first byte picks a header.
        seeds = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus",
                             "fuzz_batch")
        for name in sorted(os.listdir(seeds)):
            with self.subTest(seed=name):
                raw = open(os.path.join(seeds, name), "rb").read()
                if not raw:
                    continue
                data = raw[1:]
                if raw[0] & 1:
                    data = (b"name," + FIGURES.encode() + (b",price\n" if raw[0] & 2 else b"\n")
                            + data)
                src, out, r, left, output = self.run_case(data, [], ENV)
                self.assertIn(r.returncode, (0, 1, 2), r.stderr[-300:])
                if r.returncode != 1:
                    self.assertEqual(left, ["out.csv", "w.csv"])
                    self.check_rows(data, r, output)
                else:
                    self.assertEqual(left, ["w.csv"])

    def test_output_is_the_input(self):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "list.csv")
            data = (FIGURES + "\n2,1,10,5,8\n").encode()
            with open(src, "wb") as f:
                f.write(data)
            os.symlink(src, os.path.join(d, "link.csv"))
            os.link(src, os.path.join(d, "hard.csv"))
            os.mkdir(os.path.join(d, "sub"))
            for target in (src, os.path.join(d, "link.csv"), os.path.join(d, "hard.csv"),
                           os.path.join(d, "sub", "..", "list.csv")):
                with self.subTest(target=target):
                    r = run("batch", src, "-o", target)
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr.decode(), f"tellurin: {target}: the output is the "
                                     "input file; write to another file\n")
                    self.assertEqual(open(src, "rb").read(), data)
            # Standard output appending to the input would read its own output for ever.
            with open(src, "ab") as append:
                r = subprocess.run([TELLURIN, "batch", src], stdout=append, stderr=subprocess.PIPE,
                                   env=ENV, timeout=60)
            self.assertEqual(r.returncode, 1)
            self.assertIn(b"the output is the input file", r.stderr)
            self.assertEqual(open(src, "rb").read(), data)
            self.assertEqual(sorted(os.listdir(d)), ["hard.csv", "link.csv", "list.csv", "sub"])

    def test_threads_the_system_refuses(self):
        # Under an address-space limit most of 1024 threads cannot start: the batch runs on
        # those that do, with the same output.
        import resource
        if instrumented():
            self.skipTest("a sanitizer's shadow memory fits no address-space limit")
        data = (FIGURES + "\n" + "".join(f"{1 + i % 7},1,10,{1 + i % 30},8\n"
                                          for i in range(20000))).encode()
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "w.csv")
            with open(src, "wb") as f:
                f.write(data)
            one = run("batch", src, "-j", "1")
            limit = 200 << 20
            r = subprocess.run([TELLURIN, "batch", src, "-j", "1024"], capture_output=True,
                               env=ENV, timeout=120, preexec_fn=lambda: resource.setrlimit(
                                   resource.RLIMIT_AS, (limit, limit)))
            self.assertEqual(r.returncode, 0, r.stderr[-300:])
            self.assertEqual(r.stdout, one.stdout)


if __name__ == "__main__":
    TELLURIN, CASES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)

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

    def test_json(self):
        r = run("value", "--json", "2", "1", "10", "5", "8")
        obj = json.loads(r.stdout)
        self.assertEqual((obj["text"], obj["failed"]), ("33", False))
        # The stored float, exactly: read back as a 32-bit float it is unchanged.
        import struct
        self.assertEqual(struct.unpack("f", struct.pack("f", obj["value"]))[0], obj["value"])
        self.assertAlmostEqual(obj["value"], 32.6869, places=4)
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
        # A term below one year has a value but no table.
        r = run("value", "--detail", "--json", "1", "0.5", "5", "0.5", "6")
        self.assertEqual((r.returncode, json.loads(r.stdout)["detail"]), (2, None))
        self.assertIn(b"no year-by-year table", r.stderr)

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
        self.assertEqual(obj["margin_fraction"], (obj["value"] - 25) / obj["value"])
        import struct
        for name, at in (("implied_yield_figure", 4), ("implied_growth_figure", 2)):
            with self.subTest(figure=name):
                figure = obj[name]
                self.assertEqual(struct.unpack("f", struct.pack("f", figure))[0], figure)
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
        ]:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                self.assertEqual(r.stdout, b"")

    def test_help_and_version(self):
        r = run("--version")
        self.assertEqual((r.returncode, r.stdout), (0, b"tellurin 4.1\n"))
        for args in (["--help"], ["value", "--help"], ["batch", "--help"]):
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
            "\"Acme, Inc.\",2,1,10,5,8,\"says \"\"buy\"\"\",32.686885833740234,33,false\r\n"
            "\"Two\r\nlines\",3.5,0,12,10,10,,41.91035842895508,42 (No dividends),false\r\n"
            "Broken,2,1,abc,5,8,typo,,row 3: growth 'abc' is not a number,true\r\n"
            "Later,2,1,10,,8,no term,,Term missing,true\r\n"
            "Last,-1,0,5,3,8,,-11.487000465393066,-11.49 (No dividends),false\r\n"))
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
                         b"Acme,2,1,10,5,8,32.686885833740234,33,false\n")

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
                                   b"2,1,10,5,8,32.686885833740234,33,false\n")

    def test_locale(self):
        body = b'earnings,dividends,growth,term,yield\n"2,5",1,10,5,8\n'
        r = run("batch", "--locale", "-", stdin=body, env=GERMAN)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.endswith(b',40,false\n'), r.stdout)
        # The C locale by default, whatever LANG says: "2,5" groups digits, earnings of 25.
        r = run("batch", "-", stdin=body, env=GERMAN)
        self.assertTrue(r.stdout.endswith(b',348,false\n'), r.stdout)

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


if __name__ == "__main__":
    TELLURIN, CASES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/tsan-check tells the thread sanitizer's reports of ours from Qt's own.

    test_tsan_check.py

The reports are written as TSan writes them, cut down to the frames that matter: the runtime's
interceptor first, then the code that called it.
"""

import importlib.machinery
import os
import subprocess
import sys
import tempfile
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "tsan-check")
SUPPRESSIONS = os.path.join(ROOT, "tests", "tsan.supp")

# The script has no .py ending: loaded by its path into a module of its own.
check = types.ModuleType("tsan_check")
check.__file__ = SCRIPT
importlib.machinery.SourceFileLoader("tsan_check", SCRIPT).exec_module(check)

# Frames by where they run.
NEW = "operator new(unsigned long) ../../../../src/libsanitizer/tsan/tsan_new_delete.cpp:64 (libtsan.so.2+0x87323)"
DELETE = "operator delete(void*, unsigned long) ../../../../src/libsanitizer/tsan/tsan_new_delete.cpp:150 (libtsan.so.2+0x86c3d)"
MEMCPY = "memcpy ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:827 (libtsan.so.2+0x5dda6)"
LOCK = "pthread_mutex_lock ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:4324 (libtsan.so.2+0x53908)"
CREATE = "pthread_create ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:1001 (libtsan.so.2+0x5e686)"
QT_RUNNABLE = "QRunnable::create(std::function<void ()>) <null> (libQt6Core.so.6+0x1ed891)"
QT_POOL = "<null> <null> (libQt6Core.so.6+0x2596c5)"
QT_PAINT = "<null> <null> (libQt6Gui.so.6+0x531dd3)"
QT_THREAD = "QThread::start(QThread::Priority) <null> (libQt6Core.so.6+0x2540e3)"
FONTS = "<null> <null> (libfontconfig.so.1+0x1f2b0)"
STRING = "std::__cxx11::basic_string<char>::_M_mutate(unsigned long) <null> (libstdc++.so.6+0x14a2b4)"
STD_THREAD = "std::thread::_M_start_thread(std::unique_ptr<std::thread::_State>, void (*)()) <null> (libstdc++.so.6+0xd44a8)"
OURS = f"tellurin::LatestWork::launch(Parts, unsigned long) {ROOT}/src/analysis/latestwork.cpp:104 (analysis_tst_sensitivity+0xaf3dd)"
HEADER = "std::_Function_base::_M_get_pointer /usr/include/c++/12/bits/std_function.h:142 (analysis_tst_sensitivity+0xaf3c6)"
FIXTURE = f"tellurin::testing::AnalysisForm::AnalysisForm(tellurin::NumberSettings const&) {ROOT}/tests/analysis/analysisfixture.h:79 (analysis_tst_sensitivity+0x3e689)"
LOST = None


def stack(heading, *frames):
    if frames == (LOST,):
        return f"  {heading}\n    [failed to restore the stack]\n"
    return f"  {heading}\n" + "".join(f"    #{i} {f}\n" for i, f in enumerate(frames)) + "\n"


def report(first, *stacks):
    return (f"WARNING: ThreadSanitizer: {first} (pid=1)\n" + "".join(stacks)
            + f"SUMMARY: ThreadSanitizer: {first} somewhere\n")


def race(this, previous, *more):
    return report("data race", stack("Write of size 8 at 0x7b0c by thread T3:", *this),
                  stack("Previous write of size 8 at 0x7b0c by main thread:", *previous), *more)


STARTED_BY_US = stack("Thread T3 'Thread (pooled)' (tid=9, running) created by main thread at:",
                      CREATE, QT_THREAD, FIXTURE)
ALLOCATED_BY_US = stack("Location is heap block of size 56 at 0x7b10 allocated by main thread:",
                        NEW, QT_PAINT, FIXTURE)

CASES = [
    # Qt's pool frees, on its thread, what it allocated for us on ours: our frames only ask.
    ("Qt's pool", race([DELETE, QT_POOL], [NEW, QT_RUNNABLE, FIXTURE], STARTED_BY_US), "excused"),
    ("Qt's painting", race([MEMCPY, QT_PAINT], [MEMCPY, QT_PAINT, FIXTURE], ALLOCATED_BY_US,
                           STARTED_BY_US), "excused"),
    # A task of ours reads what the main thread wrote before handing it over.
    ("our task's read", race([HEADER, OURS], [NEW, OURS], STARTED_BY_US), "ours"),
    ("our memcpy", race([MEMCPY, OURS], [DELETE, QT_POOL]), "ours"),
    ("our std::string", race([MEMCPY, STRING, OURS], [MEMCPY, QT_PAINT]), "ours"),
    ("a lost stack", race([DELETE, QT_POOL], [LOST], STARTED_BY_US), "ours"),
    # Inside a library no excuse names: nothing says it is Qt's.
    ("another library", race([MEMCPY, FONTS], [MEMCPY, FONTS], STARTED_BY_US), "unknown"),
    ("our lock order", report(
        "lock-order-inversion (potential deadlock)",
        stack("Cycle in lock order graph: M1 (0x1) => M2 (0x2) => M1"),
        stack("Mutex M2 acquired here while holding mutex M1 in thread T1:", LOCK, OURS),
        stack("Mutex M1 acquired here while holding mutex M2 in main thread:", LOCK, QT_POOL)),
     "ours"),
    ("our leaked thread", report(
        "thread leak",
        stack("Thread T1 (tid=9, finished) created by main thread at:", CREATE, STD_THREAD, OURS)),
     "ours"),
    # No excuse is for a leak: a thread that Qt started for us and never joined fails too.
    ("Qt's leaked thread", report(
        "thread leak",
        stack("Thread T1 (tid=9, finished) created by main thread at:", CREATE, QT_THREAD, FIXTURE)),
     "unknown"),
]


class TsanCheck(unittest.TestCase):
    def test_verdicts(self):
        excuses = check.patterns(SUPPRESSIONS)
        for name, text, verdict in CASES:
            with self.subTest(name):
                self.assertEqual(check.judge(text, excuses), verdict)

    def test_fails_on_a_report_of_ours_among_qts(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "report.1"), "w") as f:
                f.write(CASES[0][1] + CASES[1][1])
            clean = subprocess.run([SCRIPT, SUPPRESSIONS, os.path.join(d, "report")],
                                   capture_output=True, text=True)
            self.assertEqual(clean.returncode, 0, clean.stdout)
            self.assertIn("0 reports of ours, 0 unexcused in libraries, 2 of Qt's own excused",
                          clean.stdout)
            with open(os.path.join(d, "report.2"), "w") as f:
                f.write(CASES[2][1])
            failing = subprocess.run([SCRIPT, SUPPRESSIONS, os.path.join(d, "report")],
                                     capture_output=True, text=True)
            self.assertEqual(failing.returncode, 1)
            self.assertIn("1 reports of ours, 0 unexcused in libraries, 2 of Qt's own excused",
                          failing.stdout)
            # The failing report is printed whole, with its log.
            self.assertIn(f"report.2 (ours)\n{CASES[2][1].rstrip()}", failing.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

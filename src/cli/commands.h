// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: `tellurin value ...` and `tellurin batch ...`. Needs no display and opens
// no window.

namespace tellurin::cli {

// True when the arguments name a command, or ask for --help or --version; otherwise they are the
// window's (none, or the toolkit's own options, which begin with "-").
bool isCommandLine(int argc, char* argv[]);

// Runs the command; the exit status: 0 done, 2 some figures gave no value, 1 a usage or file
// error.
int runCommandLine(int argc, char* argv[]);

} // namespace tellurin::cli

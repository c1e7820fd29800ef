// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands, each given its arguments with the command's name taken out (args[0] is the
// program); the exit status.

#include <QStringList>

namespace tellurin::cli {

int valueCommand(const QStringList& args);
int batchCommand(const QStringList& args);

} // namespace tellurin::cli

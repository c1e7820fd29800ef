// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands share in reading their arguments and reporting usage errors.

#include "numbers/settings.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tellurin::cli {

inline constexpr int kDone = 0;
inline constexpr int kUsage = 1;
inline constexpr int kSomeFailed = 2;

void print(std::FILE* to, std::string_view text);

// "tellurin: <message>", then how to get the command's help; returns kUsage.
int usageError(const std::string& command, const QString& message);

// C: "." and "," whatever the environment; `user`: the user's separators, read as the window
// reads them.
NumberSettings numberSettings(bool user);

// Negative figures ("-3", "-inf") are positional arguments, not options: they go after "--", in
// order. An option that takes a value must have one here: the parser would take that "--" for
// it. An empty value is refused for the options in `nonEmpty`.
std::optional<QStringList> numbersAsPositional(const QStringList& args,
                                               const QStringList& valueOptions,
                                               const QStringList& nonEmpty, QString& error);

// The parser's help with the usage line naming the program as installed.
QString helpText(const QCommandLineParser& parser, const QString& command);

} // namespace tellurin::cli

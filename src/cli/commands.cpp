// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include "cli/arguments.h"
#include "cli/command.h"
#include "version.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstring>
#include <string_view>

namespace tellurin::cli {

namespace {

// Decides whether the arguments belong to the command line or to the window, and runs the command
// they name. isCommandLine() looks at the first argument alone and needs no Qt object, so it can
// be asked before any application exists. runCommandLine() then answers help and version itself,
// turns away other options, and passes the rest to the command's function, whose result becomes
// the exit status.
const char* const kUsageLine = "Usage: tellurin [COMMAND] [OPTIONS]\n";

const char* const kGeneralHelp =
    "Without a command, opens the calculator window.\n"
    "\n"
    "Commands:\n"
    "  value E D G T Y     print the theoretic value of the five figures: earnings and\n"
    "                      dividends per share, growth (%), term (years), target yield (%);\n"
    "                      --price P adds what a market price implies\n"
    "  batch FILE.csv      value every row of a CSV watch list\n"
    "  help [COMMAND]      show this help, or a command's\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help; 'tellurin COMMAND --help' shows a command's\n"
    "  -v, --version       show the version\n";

// The toolkit's own options, which start the window (Qt's QGuiApplication and QApplication, X11
// included); each may also be written with two dashes, or with "=" and its value.
constexpr std::string_view kToolkitOptions[] = {
    "platform",      "platformpluginpath",
    "platformtheme", "plugin",
    "qmljsdebugger", "qwindowgeometry",
    "qwindowicon",   "qwindowtitle",
    "reverse",       "session",
    "style",         "stylesheet",
    "widgetcount",   "display",
    "geometry",      "title",
    "name",          "visual",
    "ncols",         "cmap",
    "nograb",        "dograb",
    "sync",          "fn",
    "font",          "bg",
    "background",    "fg",
    "foreground",    "btn",
    "button",        "im",
    "inputstyle",    "dialogs",
    "testability",
};

// Expects an argument that begins with "-", as the prefix is removed unchecked. Both "-style" and
// "--style=fusion" come down to "style"; without "=", find() gives npos and the whole name is
// kept.
bool isToolkitOption(std::string_view a) {
    a.remove_prefix(a.starts_with("--") ? 2 : 1);
    a = a.substr(0, a.find('='));
    for (std::string_view o : kToolkitOptions) {
        if (a == o)
            return true;
    }
    return false;
}

} // namespace

bool isCommandLine(int argc, char* argv[]) {
    if (argc < 2)
        return false;
    // The order matters: isToolkitOption() is reached only for a dash with something after it.
    // "-h" and "--version" are not in its table, so they count as ours.
    const std::string_view a = argv[1];
    // Anything but the toolkit's options is ours, so an unknown option is a usage error here,
    // not a window that cannot open.
    return !a.starts_with('-') || a == "-" || a == "--" || !isToolkitOption(a);
}

int runCommandLine(int argc, char* argv[]) {
    // The core application needs no display, and must exist before arguments() is called.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // value() gives an empty string past the end of the list, where indexing would be out of
    // range.
    const QString command = args.value(1);
    if (command == u"--help" || command == u"-h" || (command == u"help" && args.size() == 2)) {
        print(stdout, std::string(kUsageLine) + kGeneralHelp);
        return kDone;
    }
    if (command == u"--version" || command == u"-v") {
        print(stdout, "tellurin " TELLURIN_VERSION "\n");
        return kDone;
    }
    if (command == u"help") {
        // "tellurin help batch" is "tellurin batch --help".
        const QString topic = args.value(2);
        // The list still holds the program and "help", hence the 2 taken off: "tellurin help value
        // batch" has size 4 and reports 2 given.
        if (args.size() > 3)
            return usageError(
                "", QStringLiteral("help takes one command; %1 given").arg(args.size() - 2));
        if (topic == u"value")
            return valueCommand({args.first(), QStringLiteral("--help")});
        if (topic == u"batch")
            return batchCommand({args.first(), QStringLiteral("--help")});
        return usageError("", QStringLiteral("unknown command '%1'").arg(topic));
    }
    // Help and version have returned by now, so whatever still starts with a dash is unknown, a
    // lone "-" included.
    if (command.startsWith(u'-')) {
        print(stderr, "tellurin: unknown option '" + command.toStdString() + "'\n" + kUsageLine +
                          "Try 'tellurin --help'.\n");
        return kUsage;
    }
    // The commands expect their own arguments right after the program's name; `command` is a copy,
    // so it can still be compared below.
    args.removeAt(1);
    if (command == u"value")
        return valueCommand(args);
    if (command == u"batch")
        return batchCommand(args);
    return usageError("", QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace tellurin::cli

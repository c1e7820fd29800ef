// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/arguments.h"

#include <QLocale>

namespace tellurin::cli {

// Helpers the commands share to write raw bytes, report usage errors, pick number separators and
// sort arguments ahead of Qt's parser. A command passes its arguments through numbersAsPositional,
// hands the result to the parser, and turns a refusal by either into usageError, whose return
// value is the exit status.
void print(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
}

int usageError(const std::string& command, const QString& message) {
    print(stderr, "tellurin: " + message.toStdString() + "\nTry 'tellurin " + command +
                      (command.empty() ? "" : " ") + "--help'.\n");
    return kUsage;
}

NumberSettings numberSettings(bool user) {
    if (!user)
        return NumberSettings{".", ","};
    const QLocale locale = QLocale::system();
    return settingsFromSeparators(locale.decimalPoint().toStdString(),
                                  locale.groupSeparator().toStdString());
}

namespace {

bool looksNegative(const QString& a) {
    if (a.size() < 2 || a[0] != u'-')
        return false;
    // So "-3", "-.5" and "-,5" count as figures, while "-o" goes on to the infinity test below.
    if (a[1].isDigit() || a[1] == u'.' || a[1] == u',')
        return true;
    const QString rest = a.mid(1).toLower();
    return rest == u"inf" || rest == u"infinity";
}

} // namespace

std::optional<QStringList> numbersAsPositional(const QStringList& args,
                                               const QStringList& valueOptions,
                                               const QStringList& nonEmpty, QString& error) {
    QStringList options{args.first()};
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--") {
            positional += args.mid(i + 1);
            break;
        }
        if (looksNegative(a) || !a.startsWith(u'-') || a == u"-") {
            positional << a;
            continue;
        }
        const qsizetype eq = a.indexOf(u'=');
        const QString name = eq > 0 ? a.left(eq) : a;
        // For "--output=" the sign is at 8 and the size is 9, so nothing follows it.
        if (nonEmpty.contains(name) && eq > 0 && eq + 1 == a.size()) {
            error = QStringLiteral("'%1' wants a value that is not empty.").arg(name);
            return std::nullopt;
        }
        options << a;
        // Only the bare spelling takes the next argument; "--jobs=4" is not in the list and
        // carries its own value.
        if (valueOptions.contains(a)) {
            if (i + 1 == args.size()) {
                error = QStringLiteral("Missing value after '%1'.").arg(a);
                return std::nullopt;
            }
            if (nonEmpty.contains(a) && args[i + 1].isEmpty()) {
                error = QStringLiteral("'%1' wants a value that is not empty.").arg(a);
                return std::nullopt;
            }
            options << args[++i];
        }
    }
    // With "-j" taking a value, "batch -3 -j 4" becomes "batch -j 4 -- -3".
    return options << QStringLiteral("--") << positional;
}

QString helpText(const QCommandLineParser& parser, const QString& command) {
    QString text = parser.helpText();
    // 7 is the length of "Usage: ", so the search finds the end of the program's name.
    const qsizetype space = text.indexOf(u' ', 7);
    if (text.startsWith(u"Usage: ") && space > 0)
        text.replace(7, space - 7, QStringLiteral("tellurin ") + command);
    return text;
}

} // namespace tellurin::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include "cli/batch.h"
#include "cli/files.h"
#include "cli/rows.h"
#include "numbers/readings.h"
#include "valuation/analysis.h"
#include "valuation/detail.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace tellurin::cli {

namespace {

constexpr int kDone = 0;
constexpr int kUsage = 1;
constexpr int kSomeFailed = 2;

const char* const kGeneralHelp =
    "Usage: tellurin [COMMAND] [OPTIONS]\n"
    "Without a command, opens the calculator window.\n"
    "\n"
    "Commands:\n"
    "  value E D G T Y     print the theoretic value of the five figures: earnings and\n"
    "                      dividends per share, growth (%), term (years), target yield (%);\n"
    "                      --price P adds what a market price implies\n"
    "  batch FILE.csv      value every row of a CSV watch list\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help; 'tellurin COMMAND --help' shows a command's\n"
    "  -v, --version       show the version\n";

void print(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
}

int usageError(const std::string& command, const QString& message) {
    print(stderr, "tellurin: " + message.toStdString() + "\nTry 'tellurin " + command +
                      (command.empty() ? "" : " ") + "--help'.\n");
    return kUsage;
}

// C: "." and "," whatever the environment; --locale: the user's separators, read as the window
// reads them.
NumberSettings numberSettings(bool user) {
    if (!user)
        return NumberSettings{".", ","};
    const QLocale locale = QLocale::system();
    return settingsFromSeparators(locale.decimalPoint().toStdString(),
                                  locale.groupSeparator().toStdString());
}

bool looksNegative(const QString& a) {
    return a.size() > 1 && a[0] == u'-' && (a[1].isDigit() || a[1] == u'.' || a[1] == u',');
}

// Negative figures ("-3") are positional arguments, not options: they go after "--", in order.
// An option that takes a value must have one here: the parser would take that "--" for it.
std::optional<QStringList> numbersAsPositional(const QStringList& args,
                                               const QStringList& valueOptions, QString& error) {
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
        options << a;
        if (valueOptions.contains(a)) {
            if (i + 1 == args.size()) {
                error = QStringLiteral("Missing value after '%1'.").arg(a);
                return std::nullopt;
            }
            options << args[++i];
        }
    }
    return options << QStringLiteral("--") << positional;
}

QString helpText(const QCommandLineParser& parser, const QString& command) {
    QString text = parser.helpText();
    // The usage line names the program as it was started; the help names it as installed.
    const qsizetype space = text.indexOf(u' ', 7);
    if (text.startsWith(u"Usage: ") && space > 0)
        text.replace(7, space - 7, QStringLiteral("tellurin ") + command);
    return text;
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string jsonObject(const RowResult& r, const PriceResult* price,
                       const std::optional<DetailTable>* detail) {
    std::string out = "{";
    const auto member = [&](const Cell& cell) {
        if (out.size() > 1)
            out += ",";
        out += jsonString(cell.name) + ":";
        switch (cell.kind) {
        case Cell::Kind::Number:
        case Cell::Kind::Flag:
            out += cell.text;
            break;
        case Cell::Kind::Text:
            out += jsonString(cell.text);
            break;
        case Cell::Kind::Null:
            out += "null";
            break;
        }
    };
    forEachResultCell(r, member);
    if (price)
        forEachPriceCell(price, member);
    if (detail) {
        out += ",\"detail\":";
        if (!*detail) {
            out += "null";
        } else {
            out += "[";
            for (const DetailRow& row : (*detail)->rows) {
                out += out.back() == '[' ? "[" : ",[";
                for (std::size_t i = 0; i < row.size(); ++i)
                    out += (i ? "," : "") + jsonString(row[i]);
                out += "]";
            }
            out += "]";
        }
    }
    return out + "}\n";
}

int valueCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the theoretic value of a share as the calculator window shows it."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption detail(QStringLiteral("detail"),
                                    QStringLiteral("Also print the year-by-year table, "
                                                   "tab-separated."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object: text, failed, value "
                                                 "(and the price's and detail's figures)."));
    const QCommandLineOption locale(QStringLiteral("locale"),
                                    QStringLiteral("Read and write numbers in the user's number "
                                                   "settings instead of the C locale."));
    const QCommandLineOption price(QStringLiteral("price"),
                                   QStringLiteral("Also print what the market price P implies: "
                                                  "the margin of safety, implied yield and "
                                                  "implied growth."),
                                   QStringLiteral("P"));
    parser.addOptions({help, detail, json, locale, price});
    for (std::string_view name : kFigureNames) {
        const QString n = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        parser.addPositionalArgument(n, QStringLiteral("the %1 figure").arg(n));
    }
    QString error;
    const std::optional<QStringList> arranged = numbersAsPositional(args, {"--price"}, error);
    if (!arranged)
        return usageError("value", error);
    if (!parser.parse(*arranged))
        return usageError("value", parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, QStringLiteral("value")).toStdString());
        return kDone;
    }
    const QStringList figures = parser.positionalArguments();
    if (figures.size() != kFigures)
        return usageError("value", QStringLiteral("value takes five figures: earnings, "
                                                  "dividends, growth, term and yield; %1 given")
                                       .arg(figures.size()));

    const NumberSettings ns = numberSettings(parser.isSet(locale));
    std::array<std::string, kFigures> texts;
    FigureTexts views;
    for (std::size_t i = 0; i < kFigures; ++i) {
        texts[i] = figures[static_cast<qsizetype>(i)].toStdString();
        views[i] = texts[i];
    }
    const Valued v = valueFigures(views, ns);
    if (v.unreadable >= 0) {
        const auto bad = static_cast<std::size_t>(v.unreadable);
        print(stderr, "tellurin: " + notANumber(v.unreadable, views[bad]) + "\n");
        return kUsage;
    }
    // Unlike a figure, an empty price is no number: asking for an analysis needs a price.
    std::optional<PriceResult> analysis;
    if (parser.isSet(price)) {
        const std::string text = parser.value(price).toStdString();
        const std::optional<double> number = isBlank(text) ? std::nullopt : strictNumber(text, ns);
        if (!number) {
            print(stderr, "tellurin: " + notANumber(kPriceName, text) + "\n");
            return kUsage;
        }
        analysis = analysedAt(v.params, *number, ns);
    }

    std::optional<DetailTable> table;
    if (parser.isSet(detail) && !v.result.failed)
        table = ComputeDetail(v.params, ns);
    const bool detailMissing = parser.isSet(detail) && !table;
    if (parser.isSet(json)) {
        print(stdout, jsonObject(v.result, analysis ? &*analysis : nullptr,
                                 parser.isSet(detail) ? &table : nullptr));
    } else {
        print(stdout, v.result.text + "\n");
        if (analysis) {
            const PriceTexts& t = analysis->texts;
            print(stdout, "Margin of safety: " + t.MarginOfSafety + "\n");
            print(stdout, "Implied yield: " + t.ImpliedYield + "\n");
            print(stdout, "Implied growth: " + t.ImpliedGrowth + "\n");
        }
        if (table) {
            for (const DetailRow& row : table->rows) {
                std::string line;
                for (std::size_t i = 0; i < row.size(); ++i)
                    line += (i ? "\t" : "") + row[i];
                print(stdout, line + "\n");
            }
        }
    }
    if (detailMissing && !v.result.failed)
        print(stderr, "tellurin: no year-by-year table for a term below one year\n");
    return v.result.failed || detailMissing ? kSomeFailed : kDone;
}

// Standard error for a batch: row reports, and a progress bar when it is a terminal and the
// batch has run for a second.
class Terminal {
public:
    explicit Terminal(std::optional<std::uint64_t> total)
        : total_(total), tty_(::isatty(STDERR_FILENO) == 1),
          start_(std::chrono::steady_clock::now()) {}
    ~Terminal() { clear(); }

    void report(std::string_view line) {
        clear();
        print(stderr, "tellurin: " + std::string(line) + "\n");
    }

    void progress(long rows, std::uint64_t bytes) {
        if (!tty_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        char line[128];
        if (total_ && *total_ > 0) {
            constexpr int kWidth = 30;
            const double part =
                std::min(1.0, static_cast<double>(bytes) / static_cast<double>(*total_));
            const int filled = static_cast<int>(part * kWidth);
            std::snprintf(line, sizeof line, "\r[%.*s%*s] %3d%%  %ld rows", filled,
                          "##############################", kWidth - filled, "",
                          static_cast<int>(part * 100), rows);
        } else {
            std::snprintf(line, sizeof line, "\r%ld rows", rows);
        }
        print(stderr, line);
        shown_ = true;
    }

    void clear() {
        if (shown_)
            print(stderr, "\r\033[K");
        shown_ = false;
    }

private:
    std::optional<std::uint64_t> total_;
    bool tty_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

int batchCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Values every row of a CSV watch list. Its header names the columns earnings,\n"
        "dividends, growth, term and yield, in any order and case; other columns are kept.\n"
        "Each row is written with its own fields, then value, text and failed. With a price\n"
        "column, also margin, margin_fraction, implied_yield, implied_yield_figure,\n"
        "implied_growth and implied_growth_figure."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to FILE (- for standard output, the "
                                                   "default)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")},
                                  QStringLiteral("Value rows on N threads (default: every "
                                                 "core)."),
                                  QStringLiteral("N"));
    const QCommandLineOption locale(QStringLiteral("locale"),
                                    QStringLiteral("Read and write numbers in the user's number "
                                                   "settings instead of the C locale."));
    parser.addOptions({help, output, jobs, locale});
    parser.addPositionalArgument(QStringLiteral("FILE.csv"),
                                 QStringLiteral("The watch list (- for standard input)."));
    const QStringList valueOptions{"-o", "--output", "-j", "--jobs"};
    QString arrangeError;
    const std::optional<QStringList> arranged =
        numbersAsPositional(args, valueOptions, arrangeError);
    if (!arranged)
        return usageError("batch", arrangeError);
    if (!parser.parse(*arranged))
        return usageError("batch", parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, QStringLiteral("batch")).toStdString());
        return kDone;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError("batch",
                          QStringLiteral("batch takes one file; %1 given").arg(files.size()));

    BatchOptions options;
    options.numbers = numberSettings(parser.isSet(locale));
    options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (parser.isSet(jobs)) {
        bool ok = false;
        options.jobs = parser.value(jobs).toInt(&ok);
        if (!ok || options.jobs < 1 || options.jobs > 1024)
            return usageError("batch", QStringLiteral("--jobs wants a whole number from 1 to "
                                                      "1024, not '%1'")
                                           .arg(parser.value(jobs)));
    }

    const std::string inPath = files.first().toStdString();
    const bool fromStdin = inPath == "-";
    std::string error;
    const int fd = fromStdin ? STDIN_FILENO : openInput(inPath, error);
    if (fd < 0) {
        print(stderr, "tellurin: " + inPath + ": " + error + "\n");
        return kUsage;
    }
    FdSource source(fd);
    options.inputName = fromStdin ? "stdin" : inPath;

    const std::string outPath = parser.isSet(output) ? parser.value(output).toStdString() : "-";
    const bool toStdout = outPath == "-";
    AtomicFile file;
    FdSink stdoutSink(STDOUT_FILENO);
    if (!toStdout && !file.open(outPath, error)) {
        print(stderr, "tellurin: " + outPath + ": " + error + "\n");
        return kUsage;
    }
    ByteSink& sink = toStdout ? static_cast<ByteSink&>(stdoutSink) : file;

    Terminal terminal(source.size());
    options.diagnostic = [&](std::string_view line) { terminal.report(line); };
    options.progress = [&](long rows, std::uint64_t bytes) { terminal.progress(rows, bytes); };
    const BatchResult result = runBatch(source, sink, options);
    terminal.clear();
    if (!fromStdin)
        ::close(fd);
    if (result.status == BatchResult::Status::Error) {
        const bool writing = result.error == "cannot write the output";
        print(stderr,
              "tellurin: " + (writing ? outPath : options.inputName) + ": " + result.error + "\n");
        return kUsage;
    }
    if (!toStdout && !file.commit(error)) {
        print(stderr, "tellurin: " + outPath + ": " + error + "\n");
        return kUsage;
    }
    return result.status == BatchResult::Status::SomeFailed ? kSomeFailed : kDone;
}

} // namespace

bool isCommandLine(int argc, char* argv[]) {
    if (argc < 2)
        return false;
    const char* a = argv[1];
    return a[0] != '-' || std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 ||
           std::strcmp(a, "--version") == 0 || std::strcmp(a, "-v") == 0;
}

int runCommandLine(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const QString command = args.value(1);
    if (command == u"--help" || command == u"-h" || command == u"help") {
        print(stdout, kGeneralHelp);
        return kDone;
    }
    if (command == u"--version" || command == u"-v") {
        print(stdout, "tellurin " TELLURIN_VERSION "\n");
        return kDone;
    }
    args.removeAt(1);
    if (command == u"value")
        return valueCommand(args);
    if (command == u"batch")
        return batchCommand(args);
    return usageError("", QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace tellurin::cli

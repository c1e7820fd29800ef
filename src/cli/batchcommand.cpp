// SPDX-License-Identifier: GPL-3.0-or-later
// `tellurin batch FILE.csv`: values a watch list (batch.h) between files or standard streams.

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/command.h"
#include "cli/files.h"
#include "cli/progress.h"
#include "listfile/format.h"

#include <QCommandLineParser>
#include <optional>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace tellurin::cli {

namespace {

// One job for every CPU this process may run on.
int defaultJobs() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the CPUs allowed to this process: bound to 2 of 8, it gets 2 jobs.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // hardware_concurrency() may return 0 when the number is unknown; the maximum keeps at least
    // one job.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// ",", ";", "tab" (or a tab itself), "auto" (0); nullopt for anything else.
std::optional<char> delimiterOption(const QString& value) {
    // The zero character is a value here, distinct from nullopt, which means the text was not
    // understood.
    if (value == u"auto")
        return '\0';
    if (value == u"tab" || value == u"\t")
        return '\t';
    // Both accepted texts are a single ASCII character, so value[0] exists and the cast to char
    // loses nothing.
    if (value == u"," || value == u";")
        return static_cast<char>(value[0].unicode());
    return std::nullopt;
}

// N of --jobs: a whole number from 1 to 1024; nullopt for anything else.
std::optional<int> jobsOption(const QString& value) {
    bool ok = false;
    // toInt clears ok for an empty text, for "4.5" and for a number too large for int, so these
    // are refused along with 0 and 1025.
    const int n = value.toInt(&ok);
    if (!ok || n < 1 || n > 1024)
        return std::nullopt;
    return n;
}

// Values the file `inPath` ("-": standard input) into `outPath` ("-": standard output), with the
// progress and the rows' reports on the terminal unless `quiet`; the exit status.
int valueFile(const std::string& inPath, const std::string& outPath, bool quiet,
              BatchOptions& options) {
    const bool fromStdin = inPath == "-";
    const bool toStdout = outPath == "-";
    int error = 0;
    const int fd = fromStdin ? STDIN_FILENO : openInput(inPath, error);
    // Nothing has been opened yet on this path, so there is nothing to close before returning.
    if (fd < 0) {
        print(stderr, "tellurin: " + inPath + ": " + errorText(error) + "\n");
        return kUsage;
    }
    // Standard input was not opened here and is left open. Every return after this point has to
    // call this once, since the descriptor has no owner that closes it.
    const auto closeInput = [&] {
        if (!fromStdin)
            ::close(fd);
    };
    // Before anything is read or written: the output must not be the input.
    if (toStdout ? sameFile(fd, STDOUT_FILENO) : sameFile(fd, outPath)) {
        closeInput();
        print(stderr, "tellurin: " + (toStdout ? std::string("standard output") : outPath) +
                          ": the output is the input file; write to another file\n");
        return kUsage;
    }
    onFatalSignal(nullptr);
    FdSource source(fd);
    options.inputName = fromStdin ? "stdin" : inPath;

    // Declared at function level because sink may refer to it until the end; it is opened only for
    // a named output.
    AtomicFile file;
    FdSink stdoutSink(STDOUT_FILENO);
    if (!toStdout) {
        if (const int e = file.open(outPath); e != 0) {
            closeInput();
            print(stderr, "tellurin: " + outPath + ": " + errorText(e) + "\n");
            return kUsage;
        }
    }
    // The two sinks are different types, so one is cast to the shared base for the conditional to
    // have a common type.
    ByteSink& sink = toStdout ? static_cast<ByteSink&>(stdoutSink) : file;

    Terminal terminal(source.size(), quiet);
    // These callbacks refer to the local terminal, while options belongs to the caller. They may
    // be called during runBatch but not after this function returns.
    options.diagnostic = [&](std::string_view line) { terminal.report(line); };
    options.progress = [&](long rows, std::uint64_t bytes) { terminal.progress(rows, bytes); };
    options.guessed = [&](char d) {
        terminal.report(options.inputName + ": the delimiter is " + listfile::delimiterName(d) +
                        " (guessed from the header)");
    };
    const BatchResult result = runBatch(source, sink, options);
    // runBatch has returned, so the source is read no further, and the paths below need not close
    // the input themselves.
    closeInput();
    const std::string outName = toStdout ? "standard output" : outPath;
    // Returning here skips commit() for a named output. Errors share status 1 with wrong usage,
    // whereas failed rows give 2.
    if (result.status == BatchResult::Status::Error) {
        terminal.flush();
        print(stderr, "tellurin: " + result.error->message(options.inputName, outName) + "\n");
        return kUsage;
    }
    if (!toStdout) {
        // Reached with SomeFailed too: rows without a value do not hold back the output file. A
        // commit that fails turns the whole run into an error, even when every row was valued.
        if (const int e = file.commit(); e != 0) {
            terminal.flush();
            print(stderr, "tellurin: " + outPath + ": " + errorText(e) + "\n");
            return kUsage;
        }
    }
    // The counts in the summary are grouped with the user's separator, or with a comma when the
    // settings have none.
    if (result.status == BatchResult::Status::SomeFailed)
        terminal.summary(
            batchSummary(result.rows, result.failed, result.unreadablePrices,
                         options.numbers.grouping.empty() ? "," : options.numbers.grouping));
    terminal.flush();
    return result.status == BatchResult::Status::SomeFailed ? kSomeFailed : kDone;
}

} // namespace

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
                                  QStringLiteral("Value rows on N threads (default: one for each "
                                                 "CPU the program may use)."),
                                  QStringLiteral("N"));
    const QCommandLineOption locale(QStringLiteral("locale"),
                                    QStringLiteral("Read and write numbers in the user's number "
                                                   "settings instead of the C locale."));
    const QCommandLineOption delimiter(
        {QStringLiteral("d"), QStringLiteral("delimiter")},
        QStringLiteral("The fields' delimiter: ',' (the default), ';', tab, or auto to guess it "
                       "from the header line. The output uses the same."),
        QStringLiteral("D"));
    const QCommandLineOption keepBom(QStringLiteral("keep-bom"),
                                     QStringLiteral("Write the input's byte-order mark, if it "
                                                    "has one, at the start of the output."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Report no rows, only the summary."));
    parser.addOptions({help, output, jobs, locale, delimiter, keepBom, quiet});
    parser.addPositionalArgument(QStringLiteral("FILE.csv"),
                                 QStringLiteral("The watch list (- for standard input)."));
    // Every option that takes a value must be listed in both spellings. If "-j" were missing, the
    // 4 of "-j 4" would be moved behind "--" as a file name, and the parser would take "--" as the
    // number of jobs.
    const QStringList valueOptions{"-o", "--output", "-j", "--jobs", "-d", "--delimiter"};
    QString arrangeError;
    // Only the output's name is checked for emptiness here; an empty --jobs or --delimiter is
    // refused further down by its own reader.
    const std::optional<QStringList> arranged =
        numbersAsPositional(args, valueOptions, {"-o", "--output"}, arrangeError);
    if (!arranged)
        return usageError("batch", arrangeError);
    // parse() reports failure to the caller, unlike process(), which would print the error and
    // exit by itself, bypassing usageError and its status.
    if (!parser.parse(*arranged))
        return usageError("batch", parser.errorText());
    // Tested before the files are counted, so that "batch --help" works without a file.
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, QStringLiteral("batch")).toStdString());
        return kDone;
    }
    const QStringList files = parser.positionalArguments();
    // Both none and several are refused: "batch a.csv b.csv" reports 2 given.
    if (files.size() != 1)
        return usageError("batch",
                          QStringLiteral("batch takes one file; %1 given").arg(files.size()));

    BatchOptions options;
    options.numbers = numberSettings(parser.isSet(locale));
    // Set first and replaced only when --jobs is given.
    options.jobs = defaultJobs();
    if (parser.isSet(jobs)) {
        const std::optional<int> n = jobsOption(parser.value(jobs));
        if (!n)
            return usageError("batch", QStringLiteral("--jobs wants a whole number from 1 to "
                                                      "1024, not '%1'")
                                           .arg(parser.value(jobs)));
        options.jobs = *n;
    }
    if (parser.isSet(delimiter)) {
        const std::optional<char> d = delimiterOption(parser.value(delimiter));
        // Tests whether there is a value, not which character it is: "auto" gives a zero
        // character, passes this test and makes runBatch guess. Without the option the comma from
        // BatchOptions stands.
        if (!d)
            return usageError("batch", QStringLiteral("--delimiter wants ',', ';', tab or auto, "
                                                      "not '%1'")
                                           .arg(parser.value(delimiter)));
        options.delimiter = *d;
    }
    options.keepBom = parser.isSet(keepBom);

    // Without --output the name is "-", which valueFile takes as standard output. Its return value
    // is the command's exit status.
    return valueFile(files.first().toStdString(),
                     parser.isSet(output) ? parser.value(output).toStdString() : "-",
                     parser.isSet(quiet), options);
}

} // namespace tellurin::cli

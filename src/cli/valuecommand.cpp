// SPDX-License-Identifier: GPL-3.0-or-later
// `tellurin value E D G T Y`: the value box's text for five figures, with --price the Market Price
// window's texts, with --detail the year-by-year table, with --json all of it as one object.

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/json.h"
#include "cli/rows.h"
#include "numbers/readings.h"
#include "valuation/analysis.h"
#include "valuation/detail.h"

#include <QCommandLineParser>
#include <array>
#include <optional>
#include <string>

namespace tellurin::cli {

namespace {

// The price of --price, or nullopt with the reason in `problem`. Unlike a figure, an empty
// price is no number: asking for an analysis needs a price.
std::optional<double> priceFigure(const std::string& text, const NumberSettings& ns,
                                  std::string& problem) {
    // Set before the read because a blank price returns without calling readNumber, which would
    // otherwise supply the reason. A caller must therefore judge by the returned optional, not by
    // whether `problem` is empty.
    problem = notANumber(kPriceName, text);
    return isBlank(text) ? std::nullopt : readNumber(kPriceName, text, ns, problem);
}

// One tab-separated line for each row of the year-by-year table.
void printTable(const DetailTable& table) {
    for (const DetailRow& row : table.rows) {
        std::string line;
        // The tab goes before each cell but the first, so a row of three cells has two tabs and
        // none at its end.
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i ? "\t" : "") + row[i];
        print(stdout, line + "\n");
    }
}

// The value box's text, then the price's texts and the table where they were asked for.
void printTexts(const RowResult& result, const std::optional<PriceResult>& analysis,
                const std::optional<DetailTable>& table) {
    print(stdout, result.text + "\n");
    if (analysis) {
        const PriceTexts& a = analysis->texts;
        print(stdout, "Margin of safety: " + a.MarginOfSafety + "\n");
        print(stdout, "Implied yield: " + a.ImpliedYield + "\n");
        print(stdout, "Implied growth: " + a.ImpliedGrowth + "\n");
    }
    if (table)
        printTable(*table);
}

// Any reason other than TermBelowOneYear gets the second message, so a new NoDetail value needs
// its own case here.
const char* noTableMessage(NoDetail why) {
    return why == NoDetail::TermBelowOneYear
               ? "tellurin: no year-by-year table for a term below one year\n"
               : "tellurin: no year-by-year table: its figures are too large to show\n";
}

} // namespace

// Everything that can end in a usage error is checked before the first result is printed, so a
// script that gets kUsage for a bad figure or price finds no partial result on stdout.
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
    // Qt's parser takes an argument that begins with a dash for an option, and a negative growth
    // such as -2 looks like one. The parser must therefore be given the rearranged list, not
    // `args`.
    const std::optional<QStringList> arranged = numbersAsPositional(args, {"--price"}, {}, error);
    if (!arranged)
        return usageError("value", error);
    // parse() hands a failure back to be reported here; QCommandLineParser's process() would end
    // the program itself.
    if (!parser.parse(*arranged))
        return usageError("value", parser.errorText());
    // Tested before the figures are counted, so that --help works with no figures given.
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, QStringLiteral("value")).toStdString());
        return kDone;
    }
    const QStringList figures = parser.positionalArguments();
    // The loop below indexes `figures` up to kFigures without a check of its own, so the exact
    // count has to be settled first.
    if (figures.size() != kFigures)
        return usageError("value", QStringLiteral("value takes five figures: earnings, "
                                                  "dividends, growth, term and yield; %1 given")
                                       .arg(figures.size()));

    const NumberSettings ns = numberSettings(parser.isSet(locale));
    // `texts` owns the characters that `views` points into. It must live until valueFigures
    // returns, and an element must not be changed once its view is taken.
    std::array<std::string, kFigures> texts;
    FigureTexts views;
    for (std::size_t i = 0; i < kFigures; ++i) {
        texts[i] = figures[static_cast<qsizetype>(i)].toStdString();
        views[i] = texts[i];
    }
    const Valued v = valueFigures(views, ns);
    // Only a figure that is no number stops the command. One that reads but does not fit a float
    // comes back as a failed result, which is printed below like any other.
    if (v.unreadable >= 0) {
        print(stderr, "tellurin: " + v.problem + "\n");
        return kUsage;
    }
    std::optional<PriceResult> analysis;
    if (parser.isSet(price)) {
        std::string problem;
        const std::optional<double> number =
            priceFigure(parser.value(price).toStdString(), ns, problem);
        if (!number) {
            print(stderr, "tellurin: " + problem + "\n");
            return kUsage;
        }
        analysis = analysedAt(v.params, v.result.outcome, *number, ns);
    }

    std::optional<DetailTable> table;
    // ComputeDetail is given the address of this reason, which is looked at only when there is no
    // table.
    NoDetail noDetail = NoDetail::FiguresDoNotFit;
    // A failed value gets no table; its own status text already says why, so the message below is
    // held back for it.
    if (parser.isSet(detail) && !v.result.failed)
        table = ComputeDetail(v.params, ns, &noDetail);
    const bool detailMissing = parser.isSet(detail) && !table;
    if (parser.isSet(json)) {
        // A null pointer means the option was not given. For the detail, a pointer to an empty
        // optional means that the table was asked for but there is none.
        print(stdout, jsonObject(v.result, analysis ? &*analysis : nullptr,
                                 parser.isSet(detail) ? &table : nullptr));
    } else {
        printTexts(v.result, analysis, table);
    }
    if (detailMissing && !v.result.failed)
        print(stderr, noTableMessage(noDetail));
    // A missing table counts as a failure even beside a good value: with --detail and a term below
    // one year the value is still printed, but the exit code is kSomeFailed.
    return v.result.failed || detailMissing ? kSomeFailed : kDone;
}

} // namespace tellurin::cli

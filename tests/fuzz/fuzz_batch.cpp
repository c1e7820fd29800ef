// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a watch list (half the time behind a valid header, so rows are reached at
// once, and then half the time with a price column). Checks: nothing crashes; the record
// splitter's chunks parse into the records of the whole input; every input row comes out as one
// output row with the header's fields, the three result columns and, when the header names a
// price, the six price columns, then its fields beyond the header's width (a record that cannot
// be read keeps its bytes in its first field); every failed row and every row whose price is no
// number is reported once, so rows in = rows valued + rows reported; the output is the same on
// one thread and on several.

#include "cli/batch.h"
#include "fuzz_support.h"
#include "support/splitcheck.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace tellurin;
using namespace tellurin::fuzz;

namespace {

struct Run {
    cli::BatchResult result;
    std::string out;
    std::string diagnostics;
    long reports = 0;
};

Run batch(std::string_view input, int jobs, std::size_t block) {
    testing::StringSource in(input, block);
    testing::StringSink out;
    Run run;
    cli::BatchOptions options;
    options.jobs = jobs;
    options.diagnostic = [&](std::string_view line) {
        run.diagnostics.append(line).push_back('\n');
        ++run.reports;
    };
    run.result = cli::runBatch(in, out, options);
    run.out = std::move(out.out);
    return run;
}

std::string_view withoutBom(std::string_view s) {
    return s.starts_with("\xEF\xBB\xBF") ? s.substr(3) : s;
}

// The header names a price column: "price" in any case, blanks around it.
bool namesPrice(const std::vector<std::string>& header) {
    return std::any_of(header.begin(), header.end(), [](const std::string& name) {
        const std::size_t b = name.find_first_not_of(" \t");
        if (b == std::string::npos)
            return false;
        const std::string t = name.substr(b, name.find_last_not_of(" \t") + 1 - b);
        return t.size() == 5 && std::equal(t.begin(), t.end(), "price", [](char c, char p) {
                   return (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) == p;
               });
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8192)
        return -1;
    std::string input;
    if (data[0] & 1)
        input = data[0] & 2 ? "name,earnings,dividends,growth,term,yield,price\n"
                            : "name,earnings,dividends,growth,term,yield\n";
    input.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view body = withoutBom(input);
    const std::string shown = printable(input.substr(0, 200));

    const std::string cuts = testing::checkCuts(body);
    FUZZ_CHECK(cuts.empty(), cuts + " in [" + shown + "]");

    const Run run = batch(input, 1, 1 + data[0] / 2);
    if (run.result.status == cli::BatchResult::Status::Error) {
        FUZZ_CHECK(run.out.empty(), "output written before an error: " + shown);
        return 0;
    }
    const auto in = testing::parseAll(body, 1);
    const auto out = testing::parseAll(withoutBom(run.out), 1);
    FUZZ_CHECK(!in.empty() && in.size() == out.size(), std::to_string(in.size()) + " records in, " +
                                                           std::to_string(out.size()) + " out: [" +
                                                           shown + "]");
    const std::size_t width = in[0].fields.size();
    const bool priced = namesPrice(in[0].fields);
    const std::size_t added = priced ? 9 : 3;
    FUZZ_CHECK(out[0].fields.size() == width + added, "header width: " + shown);
    long failed = 0;
    long badPrices = 0;
    long reported = 0;
    for (std::size_t r = 1; r < out.size(); ++r) {
        const auto& f = out[r].fields;
        const std::size_t own = in[r].fields.size();
        const std::size_t extra = own > width ? own - width : 0;
        FUZZ_CHECK(f.size() == width + added + extra,
                   "row " + std::to_string(r) + " width: " + shown);
        // Its own fields unchanged, as far as the header reaches, and those beyond it after the
        // added columns; a record that cannot be read keeps its bytes in its first field.
        for (std::size_t i = 0; i < width && i < own; ++i)
            FUZZ_CHECK(f[i] == in[r].fields[i], "row " + std::to_string(r) + " changed: " + shown);
        for (std::size_t i = 0; i < extra; ++i)
            FUZZ_CHECK(f[width + added + i] == in[r].fields[width + i],
                       "row " + std::to_string(r) + " lost a field: " + shown);
        FUZZ_CHECK(!in[r].problem || f[0] == in[r].raw,
                   "row " + std::to_string(r) + " lost its bytes: " + shown);
        const std::string& flag = f[width + 2];
        FUZZ_CHECK(flag == "true" || flag == "false", "failed column: " + shown);
        FUZZ_CHECK((flag == "true") == f[width].empty(), "value and failed disagree: " + shown);
        failed += flag == "true";
        bool badPrice = false;
        if (priced) {
            // Text, figure for the margin, the implied yield and growth: a figure only beside a
            // text; a price that is no number marks all three texts alike, with no figures.
            const std::string& margin = f[width + 3];
            // The reason may carry a hint after it (a grouping separator in the wrong place).
            badPrice =
                margin.starts_with("row ") && margin.find("is not a number") != std::string::npos;
            for (std::size_t part = 0; part < 3; ++part) {
                const std::string& text = f[width + 3 + 2 * part];
                const std::string& figure = f[width + 4 + 2 * part];
                FUZZ_CHECK(figure.empty() || !text.empty(), "a figure without a text: " + shown);
                FUZZ_CHECK(!badPrice || (text == margin && figure.empty()),
                           "a bad price marked unlike: " + shown);
            }
            badPrices += badPrice;
        }
        reported += flag == "true" || badPrice;
    }
    FUZZ_CHECK(run.result.rows == static_cast<long>(out.size()) - 1, "row count: " + shown);
    FUZZ_CHECK(run.result.unreadablePrices == badPrices, "bad prices counted: " + shown);
    // Each failed row and each row with a bad price reported once, a record that cannot be read
    // too: rows in = rows valued + rows reported.
    FUZZ_CHECK(run.result.failed == failed, "failed rows counted: " + shown);
    FUZZ_CHECK(run.reports == reported, std::to_string(run.reports) + " reports, " +
                                            std::to_string(reported) + " reported rows: " + shown);
    FUZZ_CHECK(static_cast<long>(in.size()) - 1 == (run.result.rows - reported) + run.reports,
               "rows in are not rows valued + rows reported: " + shown);

    const Run threads = batch(input, 3, 5);
    FUZZ_CHECK(threads.out == run.out && threads.diagnostics == run.diagnostics,
               "threads change the output: " + shown);
    return 0;
}

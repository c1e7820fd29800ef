// SPDX-License-Identifier: GPL-3.0-or-later
// Figures through ComputeDetail after an Evaluate that succeeded, with the term mostly within
// [-5, 200] and now and then up to the cap.
// Checks: either no table, or n + 2 rows (n the whole years of the term) with the exact
// headings, the years 1..n, well-formed "Standard" texts where figures stand, the end value only
// in the last year's row, and a "Valuation" row whose sum is the exact sum of the shown present
// values (added here in integer hundredths from the texts); a term below one year gives no
// table; other number settings change only the separators.

#include "fuzz_support.h"
#include "numbers/readings.h"
#include "numbers/texts.h"
#include "valuation/detail.h"
#include "valuation/engine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

using namespace tellurin;
using namespace tellurin::fuzz;

namespace {

float figure(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return 0.0f;
    case 1:
    case 2:
        return static_cast<float>(in.ConsumeIntegralInRange(-150, 250));
    case 3:
    case 4:
    case 5:
        return static_cast<float>(in.ConsumeIntegralInRange(-1000000, 1000000)) / 100.0f;
    default:
        return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    }
}

// Long tables cost a quarter of a second each under the sanitizers: rare, but there.
float term(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 31)) {
    case 0:
        return in.ConsumeFloatingPointInRange(-5.0f, kTermCap);
    case 1:
        return kTermCap;
    case 2:
        return in.ConsumeFloatingPointInRange(-5.0f, 5.0f);
    case 3:
    case 4:
        return static_cast<float>(in.ConsumeIntegralInRange(0, 200)) / 4.0f;
    default:
        return static_cast<float>(in.ConsumeIntegralInRange(-5, 200));
    }
}

// A "Standard" text as a signed count of hundredths.
__int128 hundredths(const FixedDigits& f) {
    __int128 count = 0;
    for (char c : f.digits)
        count = count * 10 + (c - '0');
    return f.negative ? -count : count;
}

std::string toString(__int128 v) {
    if (v == 0)
        return "0";
    const bool negative = v < 0;
    unsigned __int128 m = negative ? -static_cast<unsigned __int128>(v) : v;
    std::string out;
    for (; m > 0; m /= 10)
        out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    return negative ? "-" + out : out;
}

std::string figures(const ParameterSet& p) {
    return "E " + hexFloat(p.Earnings) + ", D " + hexFloat(p.Dividends) + ", G " +
           hexFloat(p.Growth) + ", T " + hexFloat(p.Term) + ", Y " + hexFloat(p.Yield);
}

void checkTable(const ParameterSet& p, const DetailTable& table, const NumberSettings& ns) {
    const std::string what = "ComputeDetail(" + figures(p) + ") in " + settingsName(ns);
    const auto& rows = table.rows;
    const int n = static_cast<int>(std::floor(p.Term));
    FUZZ_CHECK(rows.size() == static_cast<std::size_t>(n) + 2,
               what + ": " + std::to_string(rows.size()) + " rows");
    FUZZ_CHECK(
        (rows[0] == DetailRow{"Year", "Earnings", "Dividends", "End Value", "Present value"}),
        what + ": headings");

    const auto standard = [&](int row, int col) {
        const std::string& text =
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        const auto f = parseFixed(text, ns, true, 2);
        FUZZ_CHECK(f.has_value(), what + ": cell (" + std::to_string(row) + ", " +
                                      std::to_string(col) + ") = [" + printable(text) + "]");
        const auto read = strictNumber(text, ns);
        FUZZ_CHECK(read.has_value(), what + ": cell (" + std::to_string(row) + ", " +
                                         std::to_string(col) + ") does not read back");
        return *f;
    };

    __int128 sum = 0;
    for (int k = 1; k <= n; ++k) {
        const DetailRow& row = rows[static_cast<std::size_t>(k)];
        FUZZ_CHECK(row[0] == std::to_string(k), what + ": year cell of row " + std::to_string(k) +
                                                    " = [" + printable(row[0]) + "]");
        standard(k, 1);
        standard(k, 2);
        if (k < n) {
            FUZZ_CHECK(row[3].empty(), what + ": end value in row " + std::to_string(k));
        } else {
            standard(k, 3);
            // The end value rests on the last year's earnings as shown.
            const double shown = *strictNumber(row[1], ns);
            const std::string expected =
                formatStandard(shown / static_cast<double>(p.Yield / 100.0f), ns);
            FUZZ_CHECK(row[3] == expected, what + ": end value [" + printable(row[3]) +
                                               "], from the shown earnings [" +
                                               printable(expected) + "]");
        }
        sum += hundredths(standard(k, 4));
    }
    const DetailRow& last = rows[static_cast<std::size_t>(n) + 1];
    FUZZ_CHECK(last[0].empty() && last[1].empty() && last[2].empty() && last[3] == "Valuation",
               what + ": \"Valuation\" row");
    const __int128 total = hundredths(standard(n + 1, 4));
    FUZZ_CHECK(total == sum, what + ": \"Valuation\" " + printable(last[4]) +
                                 ", the present values add up to " + toString(sum) + " hundredths");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ParameterSet p;
    p.Earnings = figure(in);
    p.Dividends = figure(in);
    p.Growth = figure(in);
    p.Yield = figure(in);
    p.Term = term(in);
    const NumberSettings& other = *kSettings[in.ConsumeIntegralInRange(1, kSettingsCount - 1)];

    ParameterSet evaluated = p;
    if (Evaluate(evaluated, kEnglish).Failed)
        return 0; // the table is built only after a value was computed
    const auto table = ComputeDetail(evaluated, kEnglish);
    const auto local = ComputeDetail(evaluated, other);
    const std::string what = "ComputeDetail(" + figures(p) + ")";
    if (printing()) {
        std::fprintf(stderr, "%s in %s: %s\n", what.c_str(), settingsName(other).c_str(),
                     table ? ("valuation " + table->rows.back()[4]).c_str() : "no table");
    }
    FUZZ_CHECK(table.has_value() == local.has_value(), what + " in " + settingsName(other));
    if (!table)
        return 0;
    FUZZ_CHECK(p.Term >= 1.0f, what + ": a table for a term below one year");
    checkTable(evaluated, *table, kEnglish);
    checkTable(evaluated, *local, other);
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        for (std::size_t c = 0; c < kDetailColumns; ++c)
            FUZZ_CHECK(toEnglish(local->rows[r][c], other) == table->rows[r][c],
                       what + " in " + settingsName(other) + ": cell (" + std::to_string(r) + ", " +
                           std::to_string(c) + ") [" + printable(local->rows[r][c]) +
                           "], English [" + table->rows[r][c] + "]");
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Figures and a price through ImpliedYield and ImpliedGrowth: figures mostly where the value
// moves one way (earnings above 0, dividends of 0 or above, a term above 0, mostly short), now
// and then any bit pattern; a price that is the value at a grid figure, an amount in cents, any
// double, or an edge (0, NaN, infinities, beyond the float range).
// Checks, for both solvers: either a status (one of the known texts), or a figure in the search
// range whose grid text (its general text) reads back to it, at which Evaluate succeeds
// with the promised value, at which the value box shows the price's own text or which lies
// within half a cent or 0.1 % of the price, and whose shown text is a two-decimal text with "%"
// (more decimals only where two would read 0). A price taken from a grid figure's value, the
// other figures where the value moves one way, is always answered. There, a price at least 1 %
// higher gives a yield no higher and a growth no lower. The quick solvers give the step-by-step
// reference's status, figure and value to the bit. A hang shows as libFuzzer's -timeout.

#include "fuzz_support.h"
#include "numbers/readings.h"
#include "numbers/texts.h"
#include "valuation/analysis.h"
#include "valuation/engine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace tellurin;
using namespace tellurin::fuzz;

namespace {

float amount(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return 0.0f;
    case 1:
        return static_cast<float>(in.ConsumeIntegralInRange(-5, 20));
    case 2: {
        constexpr float kEdgeFigures[] = {std::numeric_limits<float>::quiet_NaN(),
                                          std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::denorm_min(),
                                          -100.0f,
                                          1000.0f,
                                          -1.0f};
        return kEdgeFigures[in.ConsumeIntegralInRange(0, 6)];
    }
    case 7: // any bit pattern
        return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    default: // a figure with two decimals, mostly above 0
        return static_cast<float>(in.ConsumeIntegralInRange(-10000, 1000000)) / 100.0f;
    }
}

float term(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return static_cast<float>(in.ConsumeIntegralInRange(-40, 400)) / 4.0f;
    case 1:
        return static_cast<float>(in.ConsumeIntegralInRange(0, 10001));
    case 2:
        return amount(in);
    default:
        return static_cast<float>(in.ConsumeIntegralInRange(1, 60));
    }
}

float percent(FuzzedDataProvider& in) {
    if (in.ConsumeBool())
        return static_cast<float>(in.ConsumeIntegralInRange(-10000, 100000)) / 100.0f;
    return amount(in);
}

std::optional<float> windowReading(const std::string& text, const NumberSettings& ns) {
    return toFloat(readCell(text, ns));
}

bool isAnalysisStatus(std::string_view text) {
    for (const char* s : {statusText(Outcome::Nothing), statusText(Outcome::EarningsMissing),
                          statusText(Outcome::YieldMissing), statusText(Outcome::TermMissing),
                          statusText(Outcome::TermTooLong), statusText(Outcome::Incorrect),
                          statusText(Outcome::PriceNotPositive), statusText(Outcome::NoYield),
                          statusText(Outcome::NoGrowth), statusText(Outcome::NoSingleAnswer)}) {
        if (text == s)
            return true;
    }
    return false;
}

// Where the value moves one way with the solved figure.
bool oneWay(const ParameterSet& p, bool yield) {
    return p.Earnings > 0 && p.Dividends >= 0 && p.Term > 0 && p.Term <= kTermCap &&
           std::isfinite(p.Earnings) && std::isfinite(p.Dividends) &&
           (yield ? std::isfinite(p.Growth) : std::isfinite(p.Yield) && p.Yield > 0);
}

std::string figures(const ParameterSet& p) {
    return "E " + hexFloat(p.Earnings) + ", D " + hexFloat(p.Dividends) + ", G " +
           hexFloat(p.Growth) + ", T " + hexFloat(p.Term) + ", Y " + hexFloat(p.Yield);
}

ImpliedFigure solve(const ParameterSet& p, bool yield, double price, const NumberSettings& ns) {
    return yield ? ImpliedYield(p, price, ns) : ImpliedGrowth(p, price, ns);
}

void checkFound(const ParameterSet& p, bool yield, double price, const NumberSettings& ns,
                const ImpliedFigure& found) {
    const std::string shown = ImpliedFigureText(found, ns);
    const std::string gridText = formatGeneral(found.Figure, ns);
    const std::string what = std::string(yield ? "ImpliedYield(" : "ImpliedGrowth(") + figures(p) +
                             ", price " + hexFloat(price) + ") = [" + printable(shown) +
                             "] figure " + hexFloat(found.Figure) + " [" + printable(gridText) +
                             "] value " + hexFloat(found.Value);
    if (printing())
        std::fprintf(stderr, "%s\n", what.c_str());
    if (!found.found()) {
        FUZZ_CHECK(isAnalysisStatus(shown), what + ": no status text");
        return;
    }
    const float low = yield ? 0.0f : kImpliedGrowthMin;
    const float high = yield ? kImpliedYieldMax : kImpliedGrowthMax;
    FUZZ_CHECK(found.Figure > low && found.Figure <= high, what + ": outside the range");
    const std::optional<float> read = windowReading(gridText, ns);
    FUZZ_CHECK(read && std::bit_cast<std::uint32_t>(*read) ==
                           std::bit_cast<std::uint32_t>(found.Figure),
               what + ": the grid text reads back as " + hexFloat(read.value_or(0)));
    ParameterSet q = p;
    (yield ? q.Yield : q.Growth) = *read;
    const Evaluation e = Evaluate(q, ns);
    FUZZ_CHECK(!e.Failed && q.TheoreticValue == found.Value,
               what + ": Evaluate gives [" + e.Text + "] " + hexFloat(q.TheoreticValue));
    const double miss = std::fabs(static_cast<double>(found.Value) - price);
    const std::optional<float> asFloat = toFloat(price);
    const bool showsPrice = asFloat && ValueText(found.Value, ns) == ValueText(*asFloat, ns);
    FUZZ_CHECK(showsPrice || miss <= std::max(0.005, 1e-3 * price), what + ": misses the price");
    const std::string& text = shown;
    const std::string_view number = std::string_view(text).substr(0, text.size() - 1);
    bool percentage = parseFixed(number, ns, true, 2).has_value();
    // More decimals only for a figure below 0.01 that is not 0.
    for (int decimals = 3; decimals <= 50 && !percentage; ++decimals) {
        const std::optional<FixedDigits> d = parseFixed(number, ns, true, decimals);
        percentage =
            d && d->digits[0] == '0' && d->digits.find_first_not_of('0') != std::string::npos;
    }
    FUZZ_CHECK(text.size() > 1 && text.back() == '%' && percentage, what + ": no percentage text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ParameterSet p;
    p.Earnings = amount(in);
    p.Dividends = amount(in);
    p.Growth = percent(in);
    p.Term = term(in);
    p.Yield = percent(in);
    const NumberSettings& ns = *kSettings[in.ConsumeIntegralInRange(0, kSettingsCount - 1)];

    // The price, and the solver that must answer it, if one must.
    double price = 0;
    std::optional<bool> mustAnswer;
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: { // the value at a grid figure of yield or growth
        const bool yield = in.ConsumeBool();
        const std::optional<float> figure = windowReading(formatGeneral(percent(in), ns), ns);
        ParameterSet q = p;
        if (figure)
            (yield ? q.Yield : q.Growth) = *figure;
        const bool inRange =
            figure && (yield ? *figure > 0 && *figure <= kImpliedYieldMax
                             : *figure > kImpliedGrowthMin && *figure <= kImpliedGrowthMax);
        if (!Evaluate(q, ns).Failed) {
            price = q.TheoreticValue;
            if (inRange && oneWay(q, yield) && price > 0)
                mustAnswer = yield;
        }
        break;
    }
    case 1:
        price = static_cast<double>(in.ConsumeIntegralInRange<std::int64_t>(-100, 100000000)) / 100;
        break;
    case 2:
        price = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
        break;
    default: {
        constexpr double kEdgePrices[] = {0.0,
                                          -0.0,
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          1e39,
                                          std::numeric_limits<double>::denorm_min(),
                                          0.004};
        price = kEdgePrices[in.ConsumeIntegralInRange(0, 7)];
        break;
    }
    }

    for (const bool yield : {true, false}) {
        const ImpliedFigure found = solve(p, yield, price, ns);
        checkFound(p, yield, price, ns, found);
        const ImpliedFigure plain =
            yield ? reference::ImpliedYield(p, price, ns) : reference::ImpliedGrowth(p, price, ns);
        FUZZ_CHECK(found.Result == plain.Result &&
                       std::bit_cast<std::uint32_t>(found.Figure) ==
                           std::bit_cast<std::uint32_t>(plain.Figure) &&
                       std::bit_cast<std::uint32_t>(found.Value) ==
                           std::bit_cast<std::uint32_t>(plain.Value),
                   figures(p) + ", price " + hexFloat(price) + ": the reference gives " +
                       ImpliedFigureText(plain, ns) + " at " + hexFloat(plain.Figure));
        if (mustAnswer == yield)
            FUZZ_CHECK(found.found(),
                       figures(p) + ": the value " + hexFloat(price) +
                           " of a grid figure is not found: " + ImpliedFigureText(found, ns));
        // A dearer share offers a lower yield and needs a higher growth.
        const double dearer = price * (1.01 + in.ConsumeProbability<double>());
        if (!found.found() || !std::isfinite(dearer) || !oneWay(p, yield))
            continue;
        const ImpliedFigure next = solve(p, yield, dearer, ns);
        checkFound(p, yield, dearer, ns, next);
        if (next.found())
            FUZZ_CHECK(yield ? next.Figure <= found.Figure : next.Figure >= found.Figure,
                       figures(p) + ": at " + hexFloat(price) + " " +
                           formatGeneral(found.Figure, ns) + ", at " + hexFloat(dearer) + " " +
                           formatGeneral(next.Figure, ns));
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Five arbitrary 32-bit figures through Evaluate, biased towards the figures where the engine
// changes course: 0 and -0, the term cap and the floats around it, -100, NaN and infinities,
// and ordinary decimal figures.
// Checks: the text is one of the status texts exactly when Failed is set, otherwise a value text
// ("0", "Standard" or "#,###", then " (No dividends)" exactly when the dividends are 0); the five
// figures are unchanged; text, Failed and TheoreticValue equal a plain year-by-year model of the
// calculation written here; other number settings change only the separators. A hang shows as
// libFuzzer's -timeout.

#include "fuzz_support.h"
#include "numbers/texts.h"
#include "valuation/engine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace tellurin;
using namespace tellurin::fuzz;

namespace {

// The leading space belongs to the suffix: the model appends it straight after the number, and
// isValueText cuts the same length off again.
constexpr const char* kNoDividends = " (No dividends)";

// One draw out of sixteen picks the kind of figure, so 13 to 15 land in the default branch. Once
// the input runs out each draw gives its lowest value, so an empty input makes all five figures
// kTermCap.
float figure(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0:
        return kTermCap;
    case 1:
        // The smallest float that the model's `T > kTermCap` test turns away.
        return std::nextafter(kTermCap, 2 * kTermCap); // 10000.0009765625
    case 2:
        return std::nextafter(kTermCap, 0.0f);
    case 3:
        return 10001.0f;
    case 4:
        // Compares equal to 0 and so takes the same branches, but its bits differ, which the
        // unchanged-figures check would notice.
        return -0.0f;
    case 5:
        return 0.0f;
    case 6:
        return -100.0f;
    case 7: {
        constexpr float kEdgeFigures[] = {
            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max(),      std::numeric_limits<float>::denorm_min(),
            std::numeric_limits<float>::min(),       -std::numeric_limits<float>::denorm_min()};
        return kEdgeFigures[in.ConsumeIntegralInRange(0, 7)];
    }
    case 8:
    case 9:
    case 10: // a whole figure such as a term or a percentage
        return static_cast<float>(in.ConsumeIntegralInRange(-150, 250));
    case 11:
    case 12: // a figure with two decimals
        // Whole numbers up to 1000000 are exact in a float, so the division is the only rounding.
        return static_cast<float>(in.ConsumeIntegralInRange(-1000000, 1000000)) / 100.0f;
    default: // any bit pattern
        return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    }
}

// Rounds to a float the way a stored result rounds: false when it lies beyond the float range.
bool stored(double value, float& out) {
    // The limit is the largest finite float. A double slightly above it is refused even where the
    // cast would round back down to it. On failure `out` keeps its old value.
    if (!std::isfinite(value) || std::fabs(value) > 0x1.fffffep+127)
        return false;
    out = static_cast<float>(value);
    return true;
}

// theoreticValue can hold a new figure even when failed is true; see where the model first sets
// it.
struct Modelled {
    std::string text;
    bool failed = false;
    float theoreticValue = 0;
};

// The calculation step by step, in one thread, years in order.
Modelled model(const ParameterSet& p) {
    // Starts as failed with the caller's TheoreticValue, so an early return hands the earlier
    // result back untouched.
    Modelled out{"", true, p.TheoreticValue};
    const float E = p.Earnings, D = p.Dividends, G = p.Growth, T = p.Term, Y = p.Yield;
    const auto fail = [&](const char* text) {
        out.text = text;
        return out;
    };
    // Must come before the single checks, since E == 0 alone would claim this case too. With E =
    // 0, Y = 0 and T = 5 the answer is EarningsMissing.
    if (E == 0 && Y == 0 && T == 0)
        return fail(statusText(Outcome::Nothing));
    if (E == 0)
        return fail(statusText(Outcome::EarningsMissing));
    if (Y == 0)
        return fail(statusText(Outcome::YieldMissing));
    if (T == 0)
        return fail(statusText(Outcome::TermMissing));
    // Tested before the finite check, so a term of +infinity counts as too long, while NaN
    // compares false and ends as Incorrect. It also bounds the yearly loop below.
    if (T > kTermCap)
        return fail(statusText(Outcome::TermTooLong));
    if (!std::isfinite(E) || !std::isfinite(D) || !std::isfinite(G) || !std::isfinite(T) ||
        !std::isfinite(Y))
        return fail(statusText(Outcome::Incorrect));

    // Divided as floats and widened only afterwards: this rounding carries into the result, which
    // is later compared bit for bit.
    const float y = Y / 100.0f;
    const float g = G / 100.0f;
    const double growthBase = 1.0 + static_cast<double>(g);
    const double discountBase = 1.0 + static_cast<double>(y);
    const double growth = std::pow(growthBase, static_cast<double>(T));
    float endEarnings = 0;
    // The power is not finite for a negative base with a fractional term (G = -150, T = 2.5) or a
    // zero base with a negative term (G = -100, T = -1).
    if (!std::isfinite(growth) || !stored(static_cast<double>(E) * growth, endEarnings))
        return fail(statusText(Outcome::Incorrect));
    // Y is not 0 here, but a tiny one can become 0 when divided by 100, as the smallest denormal
    // does.
    if (y == 0)
        return fail(statusText(Outcome::Incorrect));
    const float endValue = endEarnings / y;
    if (!std::isfinite(endValue))
        return fail(statusText(Outcome::Incorrect));
    const double discount = std::pow(discountBase, static_cast<double>(T));
    float today = 0;
    // A yield of -100 makes discountBase 0, so for a positive term the discount is 0 and must not
    // be divided by.
    if (!std::isfinite(discount) || discount == 0 ||
        !stored(static_cast<double>(endValue) / discount, today))
        return fail(statusText(Outcome::Incorrect));
    // Set before the dividends are added: a failure from here on still reports Failed, yet leaves
    // this figure in place of the earlier result.
    out.theoreticValue = today;

    float sum = 0;
    // Only whole years pay: T = 2.5 runs k = 1 and 2, and a term below 1, negative ones included,
    // runs none.
    for (int k = 1; k <= T; ++k) {
        const double yearGrowth = std::pow(growthBase, k);
        float dividend = 0;
        if (!std::isfinite(yearGrowth) || !stored(static_cast<double>(D) * yearGrowth, dividend))
            return fail(statusText(Outcome::Incorrect));
        const double yearDiscount = std::pow(discountBase, k);
        // Each year is added in double and rounded back to float, so adding the years in another
        // order could change the last bits.
        if (!std::isfinite(yearDiscount) || yearDiscount == 0 ||
            !stored(static_cast<double>(sum) + static_cast<double>(dividend) / yearDiscount, sum))
            return fail(statusText(Outcome::Incorrect));
    }
    // Two finite floats can still overflow when added; theoreticValue then stays at `today`.
    const float value = today + sum;
    if (!std::isfinite(value))
        return fail(statusText(Outcome::Incorrect));
    out.theoreticValue = value;
    out.failed = false;
    const std::string suffix = D == 0 ? kNoDividends : "";
    // Zero carries no suffix, even without dividends. Negative values fall under `value < 5`. From
    // 5 up to 30 the value is cut, not rounded, to one decimal: 12.37 gives 123.7, then 123, then
    // 12.3.
    if (value == 0)
        out.text = "0";
    else if (value < 5)
        out.text = formatStandard(value, kEnglish) + suffix;
    else if (value < 30)
        out.text = formatStandard(std::trunc(value * 10.0f) / 10.0f, kEnglish) + suffix;
    else
        out.text = formatThousands(value, kEnglish) + suffix;
    return out;
}

bool isStatus(const std::string& text) {
    for (const char* s : {statusText(Outcome::Nothing), statusText(Outcome::EarningsMissing),
                          statusText(Outcome::YieldMissing), statusText(Outcome::TermMissing),
                          statusText(Outcome::TermTooLong), statusText(Outcome::Incorrect)}) {
        if (text == s)
            return true;
    }
    return false;
}

bool isValueText(std::string text, const NumberSettings& ns, bool noDividends) {
    // Accepted whatever noDividends says, matching the model's bare "0".
    if (text == "0")
        return true;
    const std::string suffix = kNoDividends;
    // The strict size comparison keeps a suffix with no number before it from counting.
    const bool hasSuffix = text.size() > suffix.size() &&
                           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (hasSuffix != noDividends)
        return false;
    if (hasSuffix)
        text.resize(text.size() - suffix.size());
    // Two decimals or none, with the whole part grouped: "12.30" and "1,234" pass in English
    // settings, "1234" does not.
    return parseFixed(text, ns, true, 2) || parseFixed(text, ns, true, 0);
}

// Comparing bits tells -0 from 0 and lets a NaN equal itself, which == on floats does not.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

std::string figures(const ParameterSet& p) {
    return "E " + hexFloat(p.Earnings) + ", D " + hexFloat(p.Dividends) + ", G " +
           hexFloat(p.Growth) + ", T " + hexFloat(p.Term) + ", Y " + hexFloat(p.Yield);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ParameterSet p;
    p.Earnings = figure(in);
    p.Dividends = figure(in);
    p.Growth = figure(in);
    p.Term = figure(in);
    p.Yield = figure(in);
    p.TheoreticValue = -12345.5f; // the earlier result, kept by a failed check
    // Starts at 1 because entry 0 is kEnglish, which the main run already uses.
    const NumberSettings& other = *kSettings[in.ConsumeIntegralInRange(1, kSettingsCount - 1)];

    // The copy and the model come before Evaluate, which may overwrite p.TheoreticValue; the model
    // needs the earlier result as its starting point.
    const ParameterSet before = p;
    const Modelled expected = model(p);
    const Evaluation result = Evaluate(p, kEnglish);
    const std::string what = "Evaluate(" + figures(before) + ") = [" + result.Text + "]" +
                             (result.Failed ? " failed" : "");
    // Printed ahead of the checks, so the figures are seen even when one of them aborts.
    if (printing())
        std::fprintf(stderr, "%s\n", what.c_str());

    FUZZ_CHECK(bits(p.Earnings) == bits(before.Earnings) &&
                   bits(p.Dividends) == bits(before.Dividends) &&
                   bits(p.Growth) == bits(before.Growth) && bits(p.Term) == bits(before.Term) &&
                   bits(p.Yield) == bits(before.Yield),
               what + ": a figure changed to " + figures(p));
    FUZZ_CHECK(result.Failed == isStatus(result.Text), what);
    if (!result.Failed)
        FUZZ_CHECK(isValueText(result.Text, kEnglish, before.Dividends == 0),
                   what + ": no value text");
    FUZZ_CHECK(result.Text == expected.text && result.Failed == expected.failed,
               what + ", step by step [" + expected.text + "]");
    // Holds for failed runs too, where the expected figure is either the earlier result or the
    // value without dividends.
    FUZZ_CHECK(bits(p.TheoreticValue) == bits(expected.theoreticValue),
               what + ": TheoreticValue " + hexFloat(p.TheoreticValue) + ", step by step " +
                   hexFloat(expected.theoreticValue));

    // Starts from `before`, not p, so that a run failing early again keeps the same earlier result
    // and the bits can be compared.
    ParameterSet again = before;
    const Evaluation local = Evaluate(again, other);
    FUZZ_CHECK(local.Failed == result.Failed &&
                   bits(again.TheoreticValue) == bits(p.TheoreticValue) &&
                   toEnglish(local.Text, other) == result.Text,
               what + ", in " + settingsName(other) + " [" + printable(local.Text) + "]");
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Finite float and double figures through the number texts, in four number settings.
// Checks: every text is well formed ("Standard", "#,###", "0.00#", general format); the digits
// are the figure rounded as documented (7 or 15 significant digits first, then to the shown
// decimals, halves away from zero), computed here from the standard library's shortest-free
// scientific text; the strict reading of the text gives the figure back within the rounding;
// the settings change only the separators.

#include "fuzz_support.h"

#include "numbers/readings.h"
#include "numbers/texts.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tellurin;
using namespace tellurin::fuzz;

namespace {

std::string stripZeros(std::string digits) {
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    return digits.empty() ? "0" : digits;
}

// The count of units of the integer `digits` x 10^shift, rounded to a whole number, halves away
// from zero (the digits are a magnitude).
std::string roundShifted(const std::string& digits, long shift) {
    if (shift >= 0)
        return stripZeros(digits + std::string(static_cast<std::size_t>(shift), '0'));
    const long keep = static_cast<long>(digits.size()) + shift;
    if (keep < 0)
        return "0";
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    if (digits[static_cast<std::size_t>(keep)] >= '5') {
        long i = keep - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
            kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    return stripZeros(kept);
}

// |value| rounded to `significant` digits, then to `decimals` places: a count of
// 10^-decimals units.
template <class F> std::string expectedCount(F value, int significant, int decimals) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                             significant - 1);
    const std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits.push_back(text[i]);
    }
    const long exponent = std::strtol(text.c_str() + e + 1, nullptr, 10);
    return roundShifted(digits, exponent - (significant - 1) + decimals);
}

// The figure rounded to its significant digits, as the standard library writes it
// ("d.ddddddde+xx").
template <class F> std::string roundedText(F value, int significant) {
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    return std::string(buf, res.ptr);
}

// The largest doubles round up beyond the double range at 15 digits (1.79769313486232E+308):
// such a text cannot read back.
template <class F> bool roundsBeyondRange(F value, int significant) {
    return std::isinf(std::strtod(roundedText(value, significant).c_str(), nullptr));
}

std::string describe(const char* what, const std::string& text, double value,
                     const NumberSettings& ns) {
    return std::string(what) + "(" + hexFloat(value) + ") = [" + printable(text) + "] in " +
           settingsName(ns);
}

// A fixed text checked for its form, its digits and its strict reading; `decimals` -1 is the
// "0.00#" pattern.
template <class F>
void checkFixed(const char* what, const std::string& text, F value, const NumberSettings& ns,
                bool grouped, int decimals, int significant, const std::string& english) {
    const auto fixed = parseFixed(text, ns, grouped, decimals);
    FUZZ_CHECK(fixed.has_value(), describe(what, text, value, ns) + ": malformed");
    FUZZ_CHECK(toEnglish(text, ns) == english,
               describe(what, text, value, ns) + ", English [" + english + "]");

    const int places = decimals < 0 ? 3 : decimals;
    std::string shown = fixed->digits;
    if (fixed->decimals < places)
        shown.push_back('0'); // "0.00#" without its third decimal
    const std::string expected = expectedCount(value, significant, places);
    FUZZ_CHECK(stripZeros(shown) == expected, describe(what, text, value, ns) + ": expected " +
                                                  expected + " units of 10^-" +
                                                  std::to_string(places));
    FUZZ_CHECK(fixed->negative == (value < 0 && expected != "0"),
               describe(what, text, value, ns) + ": sign");

    const auto read = strictNumber(text, ns);
    if (roundsBeyondRange(value, significant)) {
        FUZZ_CHECK(!read.has_value(), describe(what, text, value, ns) + ": reads back");
        return;
    }
    FUZZ_CHECK(read.has_value(), describe(what, text, value, ns) + ": does not read back");
    const long double v = value;
    const long double tolerance = 0.5L * std::pow(10.0L, -places) * (1 + 1e-9L) +
                                  std::fabs(v) * (significant == 7 ? 1e-6L : 1e-14L);
    FUZZ_CHECK(std::fabs(static_cast<long double>(*read) - v) <= tolerance,
               describe(what, text, value, ns) + " reads back as " + hexFloat(*read));
}

template <class F>
void checkGeneral(F value, const NumberSettings& ns, const std::string& english) {
    constexpr int significant = sizeof(F) == 4 ? 7 : 15;
    const std::string text = formatGeneral(value, ns);
    FUZZ_CHECK(isGeneralText(text, ns, significant),
               describe("formatGeneral", text, value, ns) + ": malformed");
    FUZZ_CHECK(toEnglish(text, ns) == english,
               describe("formatGeneral", text, value, ns) + ", English [" + english + "]");
    const auto read = strictNumber(text, ns);
    if (roundsBeyondRange(value, significant)) {
        FUZZ_CHECK(!read.has_value(), describe("formatGeneral", text, value, ns) + ": reads back");
        return;
    }
    FUZZ_CHECK(read.has_value(), describe("formatGeneral", text, value, ns) + ": no number");

    const std::string rounded = roundedText(value, significant);
    FUZZ_CHECK(*read == std::strtod(rounded.c_str(), nullptr),
               describe("formatGeneral", text, value, ns) + " reads back as " + hexFloat(*read) +
                   ", rounded figure " + rounded);
    // Written again at the same precision, the reading gives the same text. Not for a float
    // that shows a power of ten: the float nearest to it may lie just below, where seven digits
    // reach one place further.
    const F back = static_cast<F>(*read);
    std::string_view mantissa(rounded);
    mantissa = mantissa.substr(mantissa[0] == '-' ? 1 : 0);
    mantissa = mantissa.substr(0, mantissa.find('e'));
    const bool powerOfTen = mantissa == (significant == 7 ? "1.000000" : "1.00000000000000");
    FUZZ_CHECK((sizeof(F) == 4 && powerOfTen) || formatGeneral(back, ns) == text,
               describe("formatGeneral", text, value, ns) + ", its reading written again is [" +
                   printable(formatGeneral(back, ns)) + "]");
}

void checkFloat(float value) {
    const std::string standard = formatStandard(value, kEnglish);
    const std::string thousands = formatThousands(value, kEnglish);
    const std::string pattern = formatPattern000x(value, kEnglish);
    const std::string general = formatGeneral(value, kEnglish);
    for (const NumberSettings* ns : kSettings) {
        checkFixed("formatStandard(float)", formatStandard(value, *ns), value, *ns, true, 2, 7,
                   standard);
        checkFixed("formatThousands", formatThousands(value, *ns), value, *ns, true, 0, 7,
                   thousands);
        checkFixed("formatPattern000x", formatPattern000x(value, *ns), value, *ns, false, -1, 7,
                   pattern);
        checkGeneral(value, *ns, general);
    }
}

void checkDouble(double value) {
    const std::string standard = formatStandard(value, kEnglish);
    const std::string general = formatGeneral(value, kEnglish);
    for (const NumberSettings* ns : kSettings) {
        checkFixed("formatStandard(double)", formatStandard(value, *ns), value, *ns, true, 2, 15,
                   standard);
        checkGeneral(value, *ns, general);
    }
}

// The detail table's sum: an exact count of 10^-scale units, shown to two decimals.
void checkFixedCount(std::int64_t count, int scale) {
    const std::string english = formatStandardFixed(count, scale, kEnglish);
    for (const NumberSettings* ns : kSettings) {
        const std::string text = formatStandardFixed(count, scale, *ns);
        const std::string what = "formatStandardFixed(" + std::to_string(count) + ", " +
                                 std::to_string(scale) + ") = [" + printable(text) + "] in " +
                                 settingsName(*ns);
        const auto fixed = parseFixed(text, *ns, true, 2);
        FUZZ_CHECK(fixed.has_value(), what + ": malformed");
        FUZZ_CHECK(toEnglish(text, *ns) == english, what + ", English [" + english + "]");
        const std::uint64_t magnitude =
            count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
        const std::string expected = roundShifted(std::to_string(magnitude), 2 - scale);
        FUZZ_CHECK(stripZeros(fixed->digits) == expected, what + ": expected " + expected);
        FUZZ_CHECK(fixed->negative == (count < 0 && expected != "0"), what + ": sign");
        // Read back exactly in hundredths where they fit 64 bits.
        const auto back = strictFixed(text, 2, *ns);
        if (back) {
            const std::uint64_t shown = *back < 0 ? 0 - static_cast<std::uint64_t>(*back)
                                                  : static_cast<std::uint64_t>(*back);
            FUZZ_CHECK(std::to_string(shown) == expected,
                       what + ": strictFixed reads " + std::to_string(*back));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int shape = in.ConsumeIntegralInRange(0, 5);
    switch (shape) {
    case 0: { // any float bit pattern
        const float value = std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
        if (std::isfinite(value))
            checkFloat(value);
        break;
    }
    case 1: { // any double bit pattern
        const double value = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
        if (std::isfinite(value))
            checkDouble(value);
        break;
    }
    case 2:   // a decimal figure n / 10^k: halves, nines before a carry, figures near 10^15
    case 3: { // the same as a float
        const std::int64_t n = in.ConsumeIntegral<std::int64_t>();
        const int k = in.ConsumeIntegralInRange(0, 22);
        const double value = static_cast<double>(n) / std::pow(10.0, k);
        if (shape == 2)
            checkDouble(value);
        else if (std::fabs(value) < 3.4e38)
            checkFloat(static_cast<float>(value));
        break;
    }
    case 4: { // a float near a power of ten, a few units of its last place away
        const int exponent = in.ConsumeIntegralInRange(-45, 38);
        const int units = in.ConsumeIntegralInRange(-8, 8);
        float value = static_cast<float>(std::pow(10.0, exponent));
        const bool negative = in.ConsumeBool();
        for (int i = 0; i < std::abs(units) && std::isfinite(value); ++i)
            value = std::nextafter(value, units < 0 ? 0.0f : HUGE_VALF);
        if (std::isfinite(value))
            checkFloat(negative ? -value : value);
        break;
    }
    default:
        checkFixedCount(in.ConsumeIntegral<std::int64_t>(), in.ConsumeIntegralInRange(0, 8));
        break;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/texts.h"

#include "numbers/decimal.h"
#include "numbers/digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>

// Every conversion here goes through <charconv>: the C library's printf follows the process
// locale, which the toolkit sets from the user's environment.

namespace tellurin {

using decimal::Decimal;
using decimal::fixedText;

namespace decimal {

// Written in one string: the value box's text is made for every row of a batch.
std::string fixedText(Decimal d, int decimals, const NumberSettings& ns, bool group) {
    // Rounding comes first because a carry can lengthen the whole part: 9.996 at two decimals
    // becomes 10.00 and its point moves from 1 to 2. The size, the sign and the grouping below all
    // rely on the rounded digits.
    decimal::roundTo(d, decimals);
    const std::size_t whole = d.point > 0 ? static_cast<std::size_t>(d.point) : 1;
    const std::size_t groups = group ? (whole - 1) / kGroupDigits : 0;
    const auto fraction = static_cast<std::size_t>(std::max(decimals, 0));
    std::string out;
    out.reserve(1 + whole + groups * ns.grouping.size() + ns.decimal.size() + fraction);
    // Tested after rounding, so -0.004 at two decimals gives "0.00" without a minus sign.
    if (d.negative && !decimal::isZero(d))
        out.push_back('-');
    // The digits stand for 0.DIGITS x 10^point, so places before or after the stored ones read as
    // zero: 0.005 is "5" with point -2, and its three decimals look up -2, -1 and 0, giving 005.
    const auto digitAt = [&](long at) {
        return at >= 0 && at < static_cast<long>(d.digits.size())
                   ? d.digits[static_cast<std::size_t>(at)]
                   : '0';
    };
    if (d.point <= 0) {
        out.push_back('0');
    } else {
        for (std::size_t i = 0; i < whole; ++i) {
            // Counts the digits still to come, so groups line up from the right: 1234567 gets its
            // separators before the 2 and the 5.
            if (group && i > 0 && (whole - i) % kGroupDigits == 0)
                out += ns.grouping;
            out.push_back(digitAt(static_cast<long>(i)));
        }
    }
    if (decimals > 0) {
        out += ns.decimal;
        for (int i = 0; i < decimals; ++i)
            out.push_back(digitAt(static_cast<long>(d.point) + i));
    }
    return out;
}

// Integer shortcut for fixedText, which must give the same text. False means the figure is left to
// fixedText, and out is then unchanged.
bool quickFixedText(float value, int decimals, const NumberSettings& ns, bool group,
                    std::string& out) {
    bool negative = false;
    std::uint64_t units = 0;
    // The range is checked before anything else because decimals later indexes the power table and
    // fills a buffer of three digits.
    if (decimals < 0 || decimals > 3 || !sevenDigitUnits(value, decimals, negative, units))
        return false;
    // units counts steps of 10^-decimals: 1234.5 at two decimals is 123450, which splits into 1234
    // and 50.
    std::uint64_t whole = units / kPowersOfTen[decimals];
    std::uint64_t fraction = units % kPowersOfTen[decimals];
    char wholeDigits[24];
    std::size_t n = 0;
    // Digits come out lowest first and are read backwards below. The loop runs at least once, so a
    // zero whole part still yields "0"; 64 bits need at most 20 places.
    do {
        wholeDigits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    const std::size_t groups = group ? (n - 1) / kGroupDigits : 0;
    out.clear();
    out.reserve(1 + n + groups * ns.grouping.size() + ns.decimal.size() +
                static_cast<std::size_t>(decimals));
    if (negative && units != 0)
        out.push_back('-');
    for (std::size_t i = 0; i < n; ++i) {
        if (group && i > 0 && (n - i) % kGroupDigits == 0)
            out += ns.grouping;
        out.push_back(wholeDigits[n - 1 - i]);
    }
    if (decimals > 0) {
        out += ns.decimal;
        char fractionDigits[3];
        // Filled from the back at full width, which keeps leading zeros: a fraction of 5 at two
        // decimals is "05".
        for (int i = decimals - 1; i >= 0; --i) {
            fractionDigits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        out.append(fractionDigits, static_cast<std::size_t>(decimals));
    }
    return true;
}

} // namespace decimal

namespace {

// The value from its significant digits: seven for a float, fifteen for a double.
template <class F> Decimal shownDecimal(F value) {
    // Later rounding starts from these digits, not from the binary value: the float nearest 1.005
    // lies slightly below it, yet its seven digits are 1.005 and two decimals give 1.01.
    return decimal::fromBinary(value, kSignificantDigits<F>);
}

// Whole part without grouping; zeros fill up to the point where the digits run out, so "12" with
// point 4 gives "1200".
std::string wholeDigits(const Decimal& d) {
    if (d.point <= 0)
        return "0";
    std::string whole = d.digits.substr(0, static_cast<std::size_t>(d.point));
    whole.append(static_cast<std::size_t>(d.point) - whole.size(), '0');
    return whole;
}

// Cuts or pads but never rounds, so d must already hold the digits wanted. "15" with point -2 and
// four decimals gives "0015".
std::string fractionDigits(const Decimal& d, int decimals) {
    std::string frac;
    for (int i = 0; i < decimals; ++i) {
        long at = static_cast<long>(d.point) + i;
        bool inside = at >= 0 && at < static_cast<long>(d.digits.size());
        frac.push_back(inside ? d.digits[static_cast<std::size_t>(at)] : '0');
    }
    return frac;
}

template <class F> std::string nonFinite(F value) {
    // NaN has to be tested first: it compares false with 0 and would otherwise come out as "inf".
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

// Fixed text of a float, from its seven digits in integers where they reach.
std::string floatFixedText(float value, int decimals, const NumberSettings& ns, bool group) {
    std::string out;
    if (decimal::quickFixedText(value, decimals, ns, group, out))
        return out;
    return fixedText(shownDecimal(value), decimals, ns, group);
}

template <class F> std::string standardText(F value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    if constexpr (std::is_same_v<F, float>)
        return floatFixedText(value, kStandardDecimals, ns, true);
    return fixedText(shownDecimal(value), kStandardDecimals, ns, true);
}

// The decimals that show the first significant digit of d once rounded: 0.000198 needs four
// (0.0002), 0.0006 three (0.001).
int decimalsShowingDigit(const Decimal& d) {
    // Zero has no significant digit to look for, so it leaves before digits[0] is read.
    if (decimal::isZero(d))
        return 0;
    const int first = 1 - d.point; // the decimal place of the first digit
    // A first digit of 5 or more rounds up into the place before it, so one decimal fewer is
    // enough. The result can be negative for figures of 1 and above; the caller takes the larger
    // of it and the standard decimals.
    return d.digits[0] >= '5' ? first - 1 : first;
}

template <class F> std::string standardShowingDigit(F value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const Decimal d = shownDecimal(value);
    return fixedText(d, std::max(kStandardDecimals, decimalsShowingDigit(d)), ns, true);
}

// Fixed form below 10^significant and down to 0.0001; exponent form outside, as a grid cell
// writes figures that its digits cannot show exactly (1E+15, 1.234568E+07, 1.5E-05).
template <class F> std::string generalText(F value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    constexpr int significant = kSignificantDigits<F>;
    Decimal d = decimal::fromBinary(value, significant);
    if (decimal::isZero(d))
        return "0";
    std::string out = d.negative ? "-" : "";
    // Judged on the rounded digits: the double 999999999999999.9 rounds to a 1 with point 16,
    // beyond 15, and is written 1E+15. At the low end 0.0001 has point -3 and stays fixed, while
    // 0.000015 has point -4.
    if (d.point > significant || d.point < kSmallestFixedPoint) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1)
            out += ns.decimal + d.digits.substr(1);
        int exponent = d.point - 1;
        out += exponent < 0 ? "E-" : "E+";
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) // at least two exponent digits
            out.push_back('0');
        out += std::to_string(magnitude);
        return out;
    }
    out += wholeDigits(d);
    // Zero or negative when the digits end at or before the point, as for 1200 ("12", point 4);
    // then no separator is written.
    int decimals = static_cast<int>(d.digits.size()) - d.point;
    if (decimals > 0)
        out += ns.decimal + fractionDigits(d, decimals);
    return out;
}

} // namespace

std::string formatStandard(float value, const NumberSettings& ns) {
    return standardText(value, ns);
}

std::string formatStandard(double value, const NumberSettings& ns) {
    return standardText(value, ns);
}

std::string formatStandardShowingDigit(float value, const NumberSettings& ns) {
    return standardShowingDigit(value, ns);
}

std::string formatStandardShowingDigit(double value, const NumberSettings& ns) {
    return standardShowingDigit(value, ns);
}

std::string formatStandardFixed(std::int64_t count, int scale, const NumberSettings& ns) {
    // Negated as unsigned, since the lowest 64-bit count has no positive counterpart and negating
    // it as signed would overflow.
    std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    Decimal d;
    d.negative = count < 0;
    d.digits.assign(buf, res.ptr);
    // Places the point by scale without going through a float, so every digit of the count stays
    // exact: 12345700 at scale 4 has eight digits and point 4, which is 1234.57.
    d.point = static_cast<int>(d.digits.size()) - scale;
    decimal::normalise(d);
    return fixedText(d, kStandardDecimals, ns, true);
}

std::string formatThousands(float value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    return floatFixedText(value, 0, ns, true);
}

std::string formatGeneral(double value, const NumberSettings& ns) {
    return generalText(value, ns);
}

std::string formatGeneral(float value, const NumberSettings& ns) {
    return generalText(value, ns);
}

std::string formatPattern000x(float value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    std::string text = floatFixedText(value, kPatternDecimals, ns, false);
    // Drops at most one zero, so two decimals remain: 1.250 becomes 1.25 and 1.200 becomes 1.20.
    if (text.back() == '0')
        text.pop_back();
    return text;
}

} // namespace tellurin

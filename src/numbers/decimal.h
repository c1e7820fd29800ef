// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decimal figure the number texts are written from, the strict fixed-point reading is
// rounded in and the exact sums are taken in. Part of the number library's own workings, not of
// its interface.

#include "numbers/settings.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

namespace tellurin::decimal {

// A finite decimal figure: value = 0.digits x 10^point, digits without a leading zero unless the
// figure is zero (then digits is empty).
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

inline bool isZero(const Decimal& d) {
    return d.digits.empty();
}

inline void normalise(Decimal& d) {
    std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.point -= static_cast<int>(lead);
    std::size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last + 1);
}

// Rounds to `decimals` places, halves away from zero.
inline void roundTo(Decimal& d, int decimals) {
    if (isZero(d))
        return;
    long keep = static_cast<long>(d.point) + decimals;
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    normalise(d);
}

// The value rounded (to nearest, from its exact binary value) to `significant` digits, read from
// the standard library's scientific text: the reference the quick rounding below is held to.
template <class F> Decimal fromBinaryText(F value, int significant) {
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != res.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    }
    int exponent = 0;
    if (p != res.ptr) {
        ++p; // 'e'
        std::from_chars(*p == '+' ? p + 1 : p, res.ptr, exponent);
    }
    d.point = exponent + 1;
    normalise(d);
    return d;
}

// 10^0 to 10^13, the powers the integer digit work below scales by.
inline constexpr std::uint64_t kPowersOfTen[] = {
    1ULL,           10ULL,           100ULL,           1000ULL,          10000ULL,
    100000ULL,      1000000ULL,      10000000ULL,      100000000ULL,     1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL};

// A float rounded to seven significant digits in integers: its exact value m x 2^e times a power
// of ten, the remainder against the half telling the rounding (halves to even, as the scientific
// text rounds). Zeros and magnitudes from 2^-19 to below 2^64 (where every step fits 64 bits);
// false for the rest (subnormal, huge or not finite figures), which the text reading takes.
//
// The digits as one integer from 10^6 to 10^7 - 1, the value being about digits x 10^(exponent -
// 6); 0 for a zero.
inline bool sevenDigits(float value, bool& negative, std::uint64_t& digits, int& exponent) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    negative = (bits >> 31) != 0;
    const auto biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0 && fraction == 0) {
        digits = 0;
        exponent = 0;
        return true;
    }
    const int e2 = biased - 150; // value = m x 2^e2
    if (biased == 0 || e2 < -42 || e2 > 40)
        return false;
    const std::uint64_t m = fraction | (std::uint32_t{1} << 23);
    // floor(log10 of the value) is this or one more: floor(b x log10 2) for b = floor(log2).
    const int b = e2 + 23;
    exponent = (b * 78913) >> 18;
    // The value x 10^(6 - exponent) as a whole part and a remainder over `unit`.
    std::uint64_t whole = 0;
    std::uint64_t rest = 0, unit = 1;
    const auto scaled = [&](int e10) {
        const int s = 6 - e10;
        if (s >= 0) {
            const std::uint64_t n = m * kPowersOfTen[s];
            if (e2 >= 0) {
                whole = n << e2;
                rest = 0;
                unit = 1;
            } else {
                whole = n >> -e2;
                unit = std::uint64_t{1} << -e2;
                rest = n & (unit - 1);
            }
        } else {
            const std::uint64_t n = m << e2; // e2 >= 0 here: the value is 10^7 or more
            const std::uint64_t divisor = kPowersOfTen[-s];
            whole = n / divisor;
            rest = n % divisor;
            unit = divisor;
        }
    };
    scaled(exponent);
    if (whole >= kPowersOfTen[7])
        scaled(++exponent);
    const std::uint64_t twice = rest * 2;
    if (twice > unit || (twice == unit && (whole & 1) != 0))
        ++whole;
    if (whole == kPowersOfTen[7]) {
        whole = kPowersOfTen[6];
        ++exponent;
    }
    digits = whole;
    return true;
}

// sevenDigits in units of 10^-decimals (decimals up to 6), the dropped digits rounded as roundTo
// rounds them: halves away from zero; none kept at all gives 0. False where sevenDigits does not
// reach, or the units would not fit 64 bits.
inline bool sevenDigitUnits(float value, int decimals, bool& negative, std::uint64_t& units) {
    std::uint64_t digits = 0;
    int exponent = 0;
    if (!sevenDigits(value, negative, digits, exponent))
        return false;
    const int shift = exponent - 6 + decimals;
    units = 0;
    if (shift > 11)
        return false;
    if (shift >= 0) {
        units = digits * kPowersOfTen[shift];
    } else if (shift >= -7) {
        const std::uint64_t dropped = kPowersOfTen[-shift];
        units = digits / dropped + ((digits % dropped) * 2 >= dropped ? 1 : 0);
    }
    return true;
}

// sevenDigits as a Decimal.
inline bool quickSeven(float value, Decimal& d) {
    bool negative = false;
    std::uint64_t whole = 0;
    int exponent = 0;
    if (!sevenDigits(value, negative, whole, exponent))
        return false;
    if (whole == 0) {
        d = Decimal{negative, {}, 0};
        return true;
    }
    char digits[7];
    for (int i = 6; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    }
    std::size_t n = 7;
    while (digits[n - 1] == '0')
        --n;
    d.negative = negative;
    d.digits.assign(digits, n);
    d.point = exponent + 1;
    return true;
}

// The value rounded (to nearest, from its exact binary value) to `significant` digits.
template <class F> Decimal fromBinary(F value, int significant) {
    if constexpr (std::is_same_v<F, float>) {
        Decimal d;
        if (significant == 7 && quickSeven(value, d))
            return d;
    }
    return fromBinaryText(value, significant);
}

// The fixed text of d rounded to `decimals` places, halves away from zero, its whole part grouped
// when `group`; a figure that rounds to zero has no minus sign (texts.cpp).
std::string fixedText(Decimal d, int decimals, const NumberSettings& ns, bool group);
// fixedText of a float's seven digits, written from sevenDigits' integers; false where those do
// not reach (the caller then takes fixedText).
bool quickFixedText(float value, int decimals, const NumberSettings& ns, bool group,
                    std::string& out);

// a + k x b, exact, for a small k (the digits grow by the digits of k at most).
Decimal addMultiple(const Decimal& a, const Decimal& b, int k);

} // namespace tellurin::decimal

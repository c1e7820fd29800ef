// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decimal figure the number texts are written from, the strict fixed-point reading is
// rounded in and the exact sums are taken in. Part of the number library's own workings, not of
// its interface.

#include <charconv>
#include <string>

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

// The value rounded (to nearest, from its exact binary value) to `significant` digits.
template <class F> Decimal fromBinary(F value, int significant) {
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

// a + k x b, exact, for a small k (the digits grow by the digits of k at most).
Decimal addMultiple(const Decimal& a, const Decimal& b, int k);

} // namespace tellurin::decimal

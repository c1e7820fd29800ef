// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/arithmetic.h"

#include "numbers/decimal.h"
#include "numbers/digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tellurin {

namespace decimal {

namespace {

// Digit strings as whole numbers, most significant digit first, of the same length.
bool magnitudeLess(const std::string& a, const std::string& b) {
    return a < b;
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
    std::string out(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        out[i + 1] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    out[0] = static_cast<char>('0' + carry);
    return out;
}

// a - b for a not below b.
std::string subtractMagnitudes(const std::string& a, const std::string& b) {
    std::string out(a.size(), '0');
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = d < 0 ? 1 : 0;
        out[i] = static_cast<char>('0' + d + 10 * borrow);
    }
    return out;
}

std::string multiplyMagnitude(const std::string& a, int k) {
    std::string out(a.size() + 4, '0'); // k below 10,000
    int carry = 0;
    std::size_t o = out.size();
    for (std::size_t i = a.size(); i-- > 0;) {
        const int d = (a[i] - '0') * k + carry;
        out[--o] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    while (carry > 0) {
        out[--o] = static_cast<char>('0' + carry % 10);
        carry /= 10;
    }
    return out;
}

// The digits of d as a whole number of units of 10^last, for last at or below d's last digit.
std::string unitsOf(const Decimal& d, int last, std::size_t width) {
    const int lastDigit = d.point - static_cast<int>(d.digits.size());
    std::string units = d.digits + std::string(static_cast<std::size_t>(lastDigit - last), '0');
    return std::string(width - units.size(), '0') + units;
}

} // namespace

Decimal addMultiple(const Decimal& a, const Decimal& b, int k) {
    if (isZero(b) || k == 0)
        return a;
    // k x b first: its digits, with the sign.
    Decimal kb;
    kb.negative = b.negative != (k < 0);
    kb.digits = multiplyMagnitude(b.digits, std::abs(k));
    kb.point = b.point + static_cast<int>(kb.digits.size() - b.digits.size());
    normalise(kb);
    if (isZero(a))
        return kb;
    // Both as whole numbers of the smaller unit, as wide as the wider.
    const int last = std::min(a.point - static_cast<int>(a.digits.size()),
                              kb.point - static_cast<int>(kb.digits.size()));
    const int first = std::max(a.point, kb.point);
    const auto width = static_cast<std::size_t>(first - last);
    const std::string x = unitsOf(a, last, width);
    const std::string y = unitsOf(kb, last, width);
    Decimal out;
    if (a.negative == kb.negative) {
        out.negative = a.negative;
        out.digits = addMagnitudes(x, y);
        out.point = first + 1;
    } else {
        const bool aLarger = !magnitudeLess(x, y);
        out.negative = aLarger ? a.negative : kb.negative;
        out.digits = aLarger ? subtractMagnitudes(x, y) : subtractMagnitudes(y, x);
        out.point = first;
    }
    normalise(out);
    return out;
}

} // namespace decimal

std::optional<double> decimalStep(float from, double step, int k) {
    if (!std::isfinite(from) || !std::isfinite(step))
        return std::nullopt;
    const decimal::Decimal sum =
        decimal::addMultiple(decimal::fromBinary(from, kSignificantDigits<float>),
                             decimal::fromBinary(step, kSignificantDigits<double>), k);
    if (decimal::isZero(sum))
        return 0.0;
    // 0.digits x 10^point as "digits e (point - count)", read once.
    const std::string text = (sum.negative ? "-" : "") + sum.digits + "e" +
                             std::to_string(sum.point - static_cast<int>(sum.digits.size()));
    double out = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc() || !std::isfinite(out))
        return std::nullopt;
    return out;
}

} // namespace tellurin

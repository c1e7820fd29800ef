// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/readings.h"

#include "numbers/decimal.h"
#include "numbers/digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

// Every conversion here goes through <charconv>: the C library's strtod follows the process
// locale, which the toolkit sets from the user's environment.

namespace tellurin {

using decimal::Decimal;

namespace {

// Beyond this many digits (leading zeros aside) an exponent alone decides a double: zero or an
// infinity.
constexpr std::size_t kDecidingExponentDigits = 9;
// Beyond this many digits an exponent puts every digit of a fixed-point count beyond 64 bits or
// below its last unit.
constexpr std::size_t kFixedExponentDigits = 6;

struct NumberParts {
    bool negative = false;
    std::string whole;
    std::string fraction;
    bool exponentNegative = false;
    std::string exponent;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWith(std::string_view text, std::size_t pos, const std::string& piece) {
    return !piece.empty() && text.substr(pos, piece.size()) == piece;
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// A sign at pos: moves past it and sets `negative`; false, and nothing changed, without one.
bool readSign(std::string_view text, std::size_t& pos, bool& negative) {
    if (pos >= text.size() || (text[pos] != '-' && text[pos] != '+'))
        return false;
    negative = text[pos] == '-';
    ++pos;
    return true;
}

bool isExponentLetter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// An exponent from its letter at pos (E, e, D or d): an optional sign and at least one digit.
// Moves past it into the parts; without digits nothing is read and pos stays on the letter.
void readExponent(std::string_view text, std::size_t& pos, NumberParts& n) {
    std::size_t at = pos + 1;
    bool negative = false;
    readSign(text, at, negative);
    const std::size_t first = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    if (at == first)
        return;
    n.exponentNegative = negative;
    n.exponent.assign(text.substr(first, at - first));
    pos = at;
}

// Converts the parts; a figure beyond the double range gives an infinity, one too small for it
// gives a zero of the right sign.
double partsValue(const NumberParts& n) {
    const std::string_view whole = withoutLeadingZeros(n.whole);
    const std::size_t lastDigit = n.fraction.find_last_not_of('0');
    const std::string_view fraction =
        std::string_view(n.fraction).substr(0, lastDigit == std::string::npos ? 0 : lastDigit + 1);
    const std::string_view exponent = withoutLeadingZeros(n.exponent);

    const double zero = n.negative ? -0.0 : 0.0;
    const double infinity = n.negative ? -std::numeric_limits<double>::infinity()
                                       : std::numeric_limits<double>::infinity();
    if (whole.empty() && fraction.empty())
        return zero;
    long exp = 0;
    if (exponent.size() > kDecidingExponentDigits)
        return n.exponentNegative ? zero : infinity;
    if (!exponent.empty())
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp);
    if (n.exponentNegative)
        exp = -exp;

    std::string ascii = n.negative ? "-" : "";
    ascii += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        ascii += '.';
        ascii += fraction;
    }
    ascii += "e" + std::to_string(exp);
    double value = 0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        long order = whole.empty() ? -static_cast<long>(fraction.find_first_not_of('0'))
                                   : static_cast<long>(whole.size());
        return order + exp > 0 ? infinity : zero;
    }
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size())
        return zero;
    return value;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Runs of blanks are passed eight bytes at a time: a pasted text may bring megabytes of them, and
// every key reads the cell again.
constexpr std::uint64_t kEightSpaces = 0x2020202020202020ull;
constexpr std::size_t kWord = sizeof kEightSpaces;

bool eightSpacesAt(std::string_view text, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, kWord);
    return word == kEightSpaces;
}

// The strict grammar: blanks only at the two ends; at most one sign, in front or behind; digits
// with grouping separators after the first digit and before the decimal separator; at most one
// decimal separator; an optional exponent (E or D, optional sign, digits).
std::optional<NumberParts> strictParts(std::string_view text, const NumberSettings& ns) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin + kWord <= end && eightSpacesAt(text, begin))
        begin += kWord;
    while (end >= begin + kWord && eightSpacesAt(text, end - kWord))
        end -= kWord;
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);

    NumberParts n;
    std::size_t pos = 0;
    const bool leadingSign = readSign(text, pos, n.negative);
    // Grouping separators after the first digit; the decimal separator ends the whole part even
    // where it begins like the grouping separator.
    while (pos < text.size()) {
        if (isDigit(text[pos])) {
            n.whole.push_back(text[pos++]);
        } else if (!n.whole.empty() && !startsWith(text, pos, ns.decimal) &&
                   startsWith(text, pos, ns.grouping)) {
            pos += ns.grouping.size();
        } else {
            break;
        }
    }
    if (startsWith(text, pos, ns.decimal)) {
        pos += ns.decimal.size();
        while (pos < text.size() && isDigit(text[pos]))
            n.fraction.push_back(text[pos++]);
    }
    if (n.whole.empty() && n.fraction.empty())
        return std::nullopt;
    // An exponent letter without digits stays unread and fails the text below.
    if (pos < text.size() && isExponentLetter(text[pos]))
        readExponent(text, pos, n);
    if (!leadingSign)
        readSign(text, pos, n.negative);
    if (pos != text.size())
        return std::nullopt;
    return n;
}

// Every power of ten up to 10^22 is exact in a double.
constexpr std::array<double, 23> kExactPowers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Integers up to 2^53 are exact in a double.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;
// More significant digits than this could overflow the 64-bit count.
constexpr int kCountedDigits = 19;

// plainNumber's reading, inlined into checkNumber too: a batch reads five figures a row through it.
[[gnu::always_inline]] inline std::optional<double> plainReading(std::string_view text,
                                                                 const NumberSettings& ns) {
    if (ns.decimal.size() != 1)
        return std::nullopt;
    const char point = ns.decimal[0];
    if (isDigit(point) || point == '-' || point == '+' || isBlank(point))
        return std::nullopt;
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const char* const number = p;
    // The digits as one integer count of 10^-fraction units. It wraps beyond 19 digits; they are
    // counted again below then, leading zeros aside.
    std::uint64_t count = 0;
    const auto digits = [&] {
        const char* const first = p;
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9)
                break;
            count = count * 10 + digit;
        }
        return p - first;
    };
    const std::ptrdiff_t whole = digits();
    std::ptrdiff_t fraction = 0;
    if (p != end && *p == point) {
        ++p;
        fraction = digits();
    }
    if (p != end || whole + fraction == 0)
        return std::nullopt;
    int significant = static_cast<int>(std::min<std::ptrdiff_t>(whole + fraction, kCountedDigits));
    if (whole + fraction > kCountedDigits) {
        count = 0;
        significant = 0;
        for (const char* d = number; d != end; ++d) {
            if (*d == point || (count == 0 && *d == '0'))
                continue;
            if (significant < kCountedDigits)
                count = count * 10 + static_cast<std::uint64_t>(*d - '0');
            ++significant;
        }
    }

    double value = 0;
    if (significant <= kCountedDigits && count <= kExactIntegers &&
        fraction < static_cast<std::ptrdiff_t>(kExactPowers.size())) {
        // Both exact, so the one rounding of the division gives the nearest float to the text.
        value = static_cast<double>(count) / kExactPowers[static_cast<std::size_t>(fraction)];
    } else {
        // <charconv> reads "." only; beyond the double range and below its smallest normal
        // figure the general reading decides.
        if (point != '.')
            return std::nullopt;
        const auto res = std::from_chars(number, end, value, std::chars_format::fixed);
        if (res.ec != std::errc() || res.ptr != end || !std::isnormal(value))
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<double> plainNumber(std::string_view text, const NumberSettings& ns) {
    return plainReading(text, ns);
}

std::optional<double> strictNumber(std::string_view text, const NumberSettings& ns) {
    if (const auto plain = plainNumber(text, ns))
        return plain;
    return generalNumber(text, ns);
}

std::optional<double> generalNumber(std::string_view text, const NumberSettings& ns) {
    const auto parts = strictParts(text, ns);
    if (!parts)
        return std::nullopt;
    const double value = partsValue(*parts);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Grouping separators only between groups of exactly three digits in the whole part, the first
// group of one to three: "1,000", "12,345,678.5"; not "1,5", "1,,5", "12,34".
bool groupsOfThree(std::string_view text, const NumberSettings& ns) {
    if (ns.grouping.empty())
        return true;
    std::size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string_view::npos)
        return true;
    if (text[pos] == '-' || text[pos] == '+')
        ++pos;
    int groups = 0;
    std::size_t digits = 0;
    while (pos < text.size()) {
        if (isDigit(text[pos])) {
            ++digits;
            ++pos;
        } else if (!startsWith(text, pos, ns.decimal) && startsWith(text, pos, ns.grouping)) {
            if (digits == 0 || digits > 3 || (groups > 0 && digits != 3))
                return false;
            ++groups;
            digits = 0;
            pos += ns.grouping.size();
        } else {
            break;
        }
    }
    return groups == 0 || digits == 3;
}

} // namespace

CheckedNumber checkNumber(std::string_view text, const NumberSettings& ns) {
    // A plain text has no grouping separator to misplace.
    if (const auto plain = plainReading(text, ns))
        return {CheckedNumber::Result::Number, *plain};
    const auto parts = strictParts(text, ns);
    if (!parts)
        return {CheckedNumber::Result::NotANumber, 0};
    if (!groupsOfThree(text, ns))
        return {CheckedNumber::Result::MisplacedGrouping, 0};
    const double value = partsValue(*parts);
    if (!std::isfinite(value))
        return {CheckedNumber::Result::OutOfRange, 0};
    return {CheckedNumber::Result::Number, value};
}

std::optional<double> strictGroupedNumber(std::string_view text, const NumberSettings& ns) {
    const CheckedNumber n = checkNumber(text, ns);
    if (n.result != CheckedNumber::Result::Number)
        return std::nullopt;
    return n.value;
}

std::optional<std::int64_t> strictFixed(std::string_view text, int scale,
                                        const NumberSettings& ns) {
    const auto parts = strictParts(text, ns);
    if (!parts)
        return std::nullopt;
    // The digits as a Decimal, then rounded at the scale like any shown figure.
    Decimal d;
    d.negative = parts->negative;
    d.digits = parts->whole + parts->fraction;
    long exponent = 0;
    const std::string_view expDigits = withoutLeadingZeros(parts->exponent);
    if (expDigits.size() > kFixedExponentDigits) {
        if (!parts->exponentNegative && d.digits.find_first_not_of('0') != std::string::npos)
            return std::nullopt;
        return 0;
    }
    std::from_chars(expDigits.data(), expDigits.data() + expDigits.size(), exponent);
    d.point =
        static_cast<int>(parts->whole.size() + (parts->exponentNegative ? -exponent : exponent));
    decimal::normalise(d);
    decimal::roundTo(d, scale);
    if (decimal::isZero(d))
        return 0;
    const long places = static_cast<long>(d.point) + scale; // digits of the count
    if (places > kCountDigits)
        return std::nullopt;
    std::string count = d.digits;
    count.append(static_cast<std::size_t>(places) - count.size(), '0');
    std::uint64_t magnitude = 0;
    auto res = std::from_chars(count.data(), count.data() + count.size(), magnitude);
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (d.negative ? 1 : 0);
    if (res.ec != std::errc() || magnitude > limit)
        return std::nullopt;
    return d.negative ? static_cast<std::int64_t>(0 - magnitude)
                      : static_cast<std::int64_t>(magnitude);
}

double readCell(std::string_view text, const NumberSettings& ns) {
    if (auto strict = strictNumber(text, ns))
        return *strict;

    std::string s;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n')
            s.push_back(c);
    }
    if (!s.empty() && s[0] == '&')
        return 0;

    NumberParts n;
    std::size_t pos = 0;
    readSign(s, pos, n.negative);
    bool point = false;
    while (pos < s.size()) {
        if (isDigit(s[pos])) {
            (point ? n.fraction : n.whole).push_back(s[pos++]);
        } else if (!point && startsWith(s, pos, ns.decimal)) {
            point = true;
            pos += ns.decimal.size();
        } else {
            break;
        }
    }
    if (n.whole.empty() && n.fraction.empty())
        return 0;
    if (pos < s.size() && isExponentLetter(s[pos]))
        readExponent(s, pos, n);
    return partsValue(n);
}

} // namespace tellurin

/*
 * Converts figures to text and text to figures by way of decimal digit strings, so that rounding
 * works on the digits a user would see and not on binary fractions. On the way out, a number
 * becomes a Decimal, is cut to its significant digits, rounded to its places and written with the
 * caller's separators. On the way in, the text is split into NumberParts, which become either a
 * double or an exact scaled count. The tolerant cell reading tries the strict one first and falls
 * back to the leading number. The functions keep no state between calls.
 */
#include "valuation/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

// Every conversion here goes through <charconv>: the C library's printf and strtod follow the
// process locale, which the toolkit sets from the user's environment.

namespace tellurin {

namespace {

// A finite decimal figure: value = 0.digits x 10^point, digits without a leading zero unless the
// figure is zero (then digits is empty).
struct Decimal {
    // Stays set when rounding empties the digits, so a writer has to test for zero before it puts
    // out a minus sign.
    bool negative = false;
    std::string digits;
    // May be negative or exceed the number of digits: 1234.5 is "12345" with point 4, 0.05 is "5"
    // with point -1, and 1200 is "12" with point 4.
    int point = 0;
};

// Holds only for a normalised figure; digits of "00" would not count as zero here.
bool isZero(const Decimal& d) {
    return d.digits.empty();
}

// Each leading zero removed lowers the point by one, while trailing zeros go without moving it:
// "00120" with point 5 becomes "12" with point 3, still 120. Code that changes the digits must end
// here, since zero is recognised by empty digits.
void normalise(Decimal& d) {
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

// The value rounded (to nearest, from its exact binary value) to `significant` digits.
template <class F> Decimal toDecimal(F value, int significant) {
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
        // from_chars takes a minus sign but no plus sign, so the plus is stepped over.
        std::from_chars(*p == '+' ? p + 1 : p, res.ptr, exponent);
    }
    // Scientific form has one digit before the point and Decimal has none, hence one more:
    // 1.2345e+03 gives point 4.
    d.point = exponent + 1;
    normalise(d);
    return d;
}

// Rounds to `decimals` places, halves away from zero.
void roundTo(Decimal& d, int decimals) {
    if (isZero(d))
        return;
    // The number of leading digits that survive. 1234.565 to 2 places has point 4, so 6 digits
    // stay, and the seventh, a 5, rounds the figure up to 1234.57.
    long keep = static_cast<long>(d.point) + decimals;
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    // The first dropped place lies before the first digit, so it is a 0 and the figure rounds to
    // zero. With keep at exactly 0 the first digit still decides: 0.005 to 2 places becomes 0.01.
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
        // The carry ran through every kept digit, or none was kept, so a new leading 1 is needed
        // and the point moves: 9.996 to 2 places goes from "999" to "1000" with point 2, which is
        // 10.
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    normalise(d);
}

std::string wholeDigits(const Decimal& d) {
    if (d.point <= 0)
        return "0";
    // substr stops at the end of the digits, so the subtraction below cannot go under zero; the
    // missing places are filled with zeros, "12" with point 4 giving "1200".
    std::string whole = d.digits.substr(0, static_cast<std::size_t>(d.point));
    whole.append(static_cast<std::size_t>(d.point) - whole.size(), '0');
    return whole;
}

std::string fractionDigits(const Decimal& d, int decimals) {
    std::string frac;
    for (int i = 0; i < decimals; ++i) {
        // Positions before the first digit or past the last one read as 0: "5" with point -1 gives
        // "05" for two decimals.
        long at = static_cast<long>(d.point) + i;
        bool inside = at >= 0 && at < static_cast<long>(d.digits.size());
        frac.push_back(inside ? d.digits[static_cast<std::size_t>(at)] : '0');
    }
    return frac;
}

std::string grouped(const std::string& whole, const std::string& separator) {
    std::string out;
    std::size_t n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Counts from the right: a separator goes in wherever the digits still to come are a
        // multiple of three, so "1234567" is split before the 2 and before the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out.push_back(whole[i]);
    }
    return out;
}

// Fixed text with grouping; a figure that rounds to zero has no minus sign.
std::string fixedText(Decimal d, int decimals, const NumberSettings& ns, bool group) {
    roundTo(d, decimals);
    std::string out;
    if (d.negative && !isZero(d))
        out = "-";
    std::string whole = wholeDigits(d);
    out += group ? grouped(whole, ns.grouping) : whole;
    if (decimals > 0)
        out += ns.decimal + fractionDigits(d, decimals);
    return out;
}

template <class F> std::string nonFinite(F value) {
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

// Fixed form below 10^significant and down to 0.0001; exponent form outside, as a grid cell
// writes figures that its digits cannot show exactly (1E+15, 1.234568E+07, 1.5E-05).
template <class F> std::string generalText(F value, int significant, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    Decimal d = toDecimal(value, significant);
    if (isZero(d))
        return "0";
    std::string out = d.negative ? "-" : "";
    // The point is tested after rounding to the significant digits. With 7 of them, 1234567 has
    // point 7 and stays fixed, while 12345678 has point 8 and becomes 1.234568E+07; 0.0001 has
    // point -3 and is the last small one in fixed form.
    if (d.point > significant || d.point < -3) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1)
            out += ns.decimal + d.digits.substr(1);
        int exponent = d.point - 1;
        out += exponent < 0 ? "E-" : "E+";
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out.push_back('0');
        out += std::to_string(magnitude);
        return out;
    }
    out += wholeDigits(d);
    // Digits left after the whole part; zero or negative for a whole figure, which then gets no
    // decimal separator.
    int decimals = static_cast<int>(d.digits.size()) - d.point;
    if (decimals > 0)
        out += ns.decimal + fractionDigits(d, decimals);
    return out;
}

// ---- reading ----

struct NumberParts {
    // Digits as typed, with separators taken out and zeros at either end still in place; the users
    // of the parts strip them.
    bool negative = false;
    std::string whole;
    std::string fraction;
    bool exponentNegative = false;
    std::string exponent;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An empty separator never matches. Without that test an empty grouping setting would match
// everywhere and advance strictParts by nothing, and its loop would not end. `pos` may equal the
// text's length but must not exceed it.
bool startsWith(std::string_view text, std::size_t pos, const std::string& piece) {
    return !piece.empty() && text.substr(pos, piece.size()) == piece;
}

// Converts the parts; a figure beyond the double range gives an infinity, one too small for it
// gives a zero of the right sign.
double partsValue(const NumberParts& n) {
    std::string whole = n.whole;
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    std::string fraction = n.fraction;
    std::size_t lastDigit = fraction.find_last_not_of('0');
    fraction.erase(lastDigit == std::string::npos ? 0 : lastDigit + 1);
    std::string exponent = n.exponent;
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size()));

    const double zero = n.negative ? -0.0 : 0.0;
    const double infinity = n.negative ? -std::numeric_limits<double>::infinity()
                                       : std::numeric_limits<double>::infinity();
    // Decided before the exponent is looked at, so a zero with a huge exponent is zero and not
    // infinity.
    if (whole.empty() && fraction.empty())
        return zero;
    // Beyond nine digits the exponent alone decides: zero or infinity.
    long exp = 0;
    if (exponent.size() > 9)
        return n.exponentNegative ? zero : infinity;
    // At most nine digits are left here, which fit a long even where it has 32 bits.
    if (!exponent.empty())
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp);
    if (n.exponentNegative)
        exp = -exp;

    // from_chars knows only "." and no grouping, so the number is spelled afresh: "1.234,50E2" in
    // the German format is read as "1234.5e2".
    std::string ascii = n.negative ? "-" : "";
    ascii += whole.empty() ? "0" : whole;
    if (!fraction.empty())
        ascii += "." + fraction;
    ascii += "e" + std::to_string(exp);
    double value = 0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // The error is the same for too large and too small, so the place of the first nonzero digit
    // plus the exponent tells them apart: 1E400 gives 1 + 400 and is infinite, 0.001E-400 gives -2
    // - 400 and is zero.
    if (res.ec == std::errc::result_out_of_range) {
        long order = whole.empty() ? -static_cast<long>(fraction.find_first_not_of('0'))
                                   : static_cast<long>(whole.size());
        return order + exp > 0 ? infinity : zero;
    }
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size())
        return zero;
    return value;
}

// A line feed is not a blank here, so a text ending in one fails the strict reading and is left to
// readCell's tolerant one.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The strict grammar: blanks only at the two ends; at most one sign, in front or behind; digits
// with grouping separators after the first digit and before the decimal separator; at most one
// decimal separator; an optional exponent (E or D, optional sign, digits).
// Runs of blanks are passed eight bytes at a time: a pasted text may bring megabytes of them, and
// every key reads the cell again.
constexpr std::uint64_t kEightSpaces = 0x2020202020202020ull;

// The caller makes sure that eight bytes follow `at`. memcpy allows any alignment, and as the
// eight bytes are equal, byte order does not matter.
bool eightSpacesAt(std::string_view text, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    return word == kEightSpaces;
}

std::optional<NumberParts> strictParts(std::string_view text, const NumberSettings& ns) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin + 8 <= end && eightSpacesAt(text, begin))
        begin += 8;
    // Written as a sum because end - 8 would wrap round for a text shorter than eight bytes. The
    // byte loops below take the remaining spaces and the tabs.
    while (end >= begin + 8 && eightSpacesAt(text, end - 8))
        end -= 8;
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);

    NumberParts n;
    std::size_t pos = 0;
    bool leadingSign = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        n.negative = text[pos] == '-';
        leadingSign = true;
        ++pos;
    }
    while (pos < text.size()) {
        if (isDigit(text[pos])) {
            n.whole.push_back(text[pos++]);
        } else if (startsWith(text, pos, ns.decimal)) {
            break;
        } else if (!n.whole.empty() && startsWith(text, pos, ns.grouping)) {
            // Group sizes are not checked: "12,34" in the English format reads as 1234.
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
    if (pos < text.size() &&
        (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            n.exponentNegative = text[pos] == '-';
            ++pos;
        }
        while (pos < text.size() && isDigit(text[pos]))
            n.exponent.push_back(text[pos++]);
        // An exponent letter needs digits: "5E" is refused here, though readCell goes on to read
        // it as 5.
        if (n.exponent.empty())
            return std::nullopt;
    }
    // Looked for only without a sign in front; "-5-" therefore leaves a character over and is
    // refused below.
    if (!leadingSign && pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        n.negative = text[pos] == '-';
        ++pos;
    }
    if (pos != text.size())
        return std::nullopt;
    return n;
}

} // namespace

std::string formatStandard(float value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // Rounding to 7 digits first hides the float's binary error: 2.675f becomes exactly 2.675 and
    // then 2.68, even if the float lies slightly below.
    return fixedText(toDecimal(value, 7), 2, ns, true);
}

std::string formatStandard(double value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    return fixedText(toDecimal(value, 15), 2, ns, true);
}

std::string formatStandardFixed(std::int64_t count, int scale, const NumberSettings& ns) {
    // Negated as unsigned, because the lowest int64 has no positive counterpart.
    std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    Decimal d;
    d.negative = count < 0;
    d.digits.assign(buf, res.ptr);
    // The last `scale` digits are decimals: 12345700 with scale 4 has eight digits and point 4,
    // giving 1,234.57.
    d.point = static_cast<int>(d.digits.size()) - scale;
    normalise(d);
    return fixedText(d, 2, ns, true);
}

std::string formatThousands(float value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    return fixedText(toDecimal(value, 7), 0, ns, true);
}

std::string formatGeneral(double value, const NumberSettings& ns) {
    return generalText(value, 15, ns);
}

std::string formatGeneral(float value, const NumberSettings& ns) {
    return generalText(value, 7, ns);
}

std::string formatPattern000x(float value, const NumberSettings& ns) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // With three decimals always written, the last character is the third decimal. Only that one
    // may go: 1.5 gives "1.500" and then "1.50".
    std::string text = fixedText(toDecimal(value, 7), 3, ns, false);
    if (text.back() == '0')
        text.pop_back();
    return text;
}

std::optional<double> strictNumber(std::string_view text, const NumberSettings& ns) {
    const auto parts = strictParts(text, ns);
    if (!parts)
        return std::nullopt;
    const double value = partsValue(*parts);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Works on the typed digits and never passes through a double, so no binary error gets in.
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
    std::string expDigits = parts->exponent;
    expDigits.erase(0, std::min(expDigits.find_first_not_of('0'), expDigits.size()));
    // Such an exponent would not leave the point a manageable int. It gives zero for zero digits
    // or a negative exponent, and otherwise a count that cannot fit.
    if (expDigits.size() > 6) {
        if (!parts->exponentNegative && d.digits.find_first_not_of('0') != std::string::npos)
            return std::nullopt;
        return 0;
    }
    std::from_chars(expDigits.data(), expDigits.data() + expDigits.size(), exponent);
    // With a negative exponent the sum wraps as unsigned, and the cast to int brings back the
    // signed result.
    d.point =
        static_cast<int>(parts->whole.size() + (parts->exponentNegative ? -exponent : exponent));
    normalise(d);
    roundTo(d, scale);
    if (isZero(d))
        return 0;
    const long places = static_cast<long>(d.point) + scale; // digits of the count
    // The largest int64 has 19 digits, and any 19 digits fit the unsigned magnitude. The test also
    // keeps the padding below short. After rounding, there are never more digits than places, so
    // the padding length cannot wrap.
    if (places > 19)
        return std::nullopt;
    std::string count = d.digits;
    count.append(static_cast<std::size_t>(places) - count.size(), '0');
    std::uint64_t magnitude = 0;
    auto res = std::from_chars(count.data(), count.data() + count.size(), magnitude);
    // A negative count may reach one further, down to the lowest int64.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (d.negative ? 1 : 0);
    if (res.ec != std::errc() || magnitude > limit)
        return std::nullopt;
    return d.negative ? static_cast<std::int64_t>(0 - magnitude)
                      : static_cast<std::int64_t>(magnitude);
}

double readCell(std::string_view text, const NumberSettings& ns) {
    // Has to come first, since the reading below knows neither grouping nor a sign behind:
    // "1,234.50-" is -1234.5 here, whereas "1,234.50 abc" stops at the comma and gives 1.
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
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
        n.negative = s[pos] == '-';
        ++pos;
    }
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
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
        std::size_t at = pos + 1;
        bool negative = false;
        if (at < s.size() && (s[at] == '-' || s[at] == '+')) {
            negative = s[at] == '-';
            ++at;
        }
        std::string digits;
        while (at < s.size() && isDigit(s[at]))
            digits.push_back(s[at++]);
        // The letter counts as an exponent only with digits after it, so "5 Euro" and "12 days"
        // read as 5 and 12.
        if (!digits.empty()) {
            n.exponentNegative = negative;
            n.exponent = digits;
        }
    }
    return partsValue(n);
}

} // namespace tellurin

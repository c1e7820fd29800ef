// SPDX-License-Identifier: GPL-3.0-or-later
// The quick reading of plain number texts against the general reading, bit for bit.
// An input beginning with "m" names a figure: the texts tried are the exact decimal midpoint
// between that double and the next one up, and texts a hair above and below it (cut short,
// nudged in the last digit, a digit added far behind), each with and without a sign, in English
// and German settings. Any other input is tried as it is, and as digits built from its bytes.
// Checks: where the quick reading answers, the text is plain, the general reading gives the very
// same bits, and so do strictNumber and checkNumber; a plain text of at most 15 significant
// digits and 22 decimals is always answered; the midpoint texts read as strtod reads them.

#include "fuzz_support.h"

#include "numbers/readings.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace tellurin;
using namespace tellurin::fuzz;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The plain grammar, written again: [-+] digits [decimal digits], one digit at least, the
// decimal separator one byte. Counts the significant digits and the decimals.
struct Plain {
    int significant = 0;
    int decimals = 0;
};

std::optional<Plain> plainShape(std::string_view text, const NumberSettings& ns) {
    if (ns.decimal.size() != 1)
        return std::nullopt;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    Plain shape;
    bool digit = false;
    bool point = false;
    bool leading = true;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digit = true;
            leading = leading && c == '0';
            shape.significant += leading ? 0 : 1;
            shape.decimals += point ? 1 : 0;
        } else if (c == ns.decimal[0] && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    return shape;
}

void checkText(std::string_view text, const NumberSettings& ns) {
    const auto describe = [&](const char* what) {
        return std::string(what) + " of [" + printable(text) + "] in " + settingsName(ns);
    };
    const std::optional<double> plain = plainNumber(text, ns);
    const std::optional<double> general = generalNumber(text, ns);
    const std::optional<double> strict = strictNumber(text, ns);
    const std::optional<Plain> shape = plainShape(text, ns);
    if (printing())
        std::printf("[%s] %s: plain %s, general %s\n", printable(text).c_str(),
                    settingsName(ns).c_str(), plain ? hexFloat(*plain).c_str() : "-",
                    general ? hexFloat(*general).c_str() : "-");

    FUZZ_CHECK(strict.has_value() == general.has_value(), describe("strictNumber"));
    if (strict)
        FUZZ_CHECK(sameBits(*strict, *general), describe("strictNumber") + " = " +
                                                    hexFloat(*strict) + ", general reading " +
                                                    hexFloat(*general));
    if (plain) {
        FUZZ_CHECK(shape.has_value(), describe("plainNumber") + ": answers a text not plain");
        FUZZ_CHECK(general.has_value(), describe("plainNumber") + " = " + hexFloat(*plain) +
                                            ", the general reading has no number");
        FUZZ_CHECK(sameBits(*plain, *general), describe("plainNumber") + " = " + hexFloat(*plain) +
                                                   ", general reading " + hexFloat(*general));
        const CheckedNumber checked = checkNumber(text, ns);
        FUZZ_CHECK(checked.result == CheckedNumber::Result::Number &&
                       sameBits(checked.value, *plain),
                   describe("checkNumber") + " differs from plainNumber " + hexFloat(*plain));
    }
    if (shape && shape->significant <= 15 && shape->decimals <= 22)
        FUZZ_CHECK(plain.has_value(), describe("plainNumber") + ": leaves a short plain text");
}

// The decimal text with its decimal point as `ns` writes it.
std::string inSettings(const std::string& english, const NumberSettings& ns) {
    std::string out = english;
    for (char& c : out) {
        if (c == '.')
            c = ns.decimal[0];
    }
    return out;
}

void checkEverywhere(const std::string& english, bool againstStrtod) {
    for (const char* sign : {"", "-", "+"}) {
        const std::string signed_ = sign + english;
        for (const NumberSettings* ns : kSettings) {
            checkText(inSettings(signed_, *ns), *ns);
        }
        if (againstStrtod) {
            errno = 0;
            const double expected = std::strtod(signed_.c_str(), nullptr);
            const auto plain = plainNumber(signed_, kEnglish);
            if (plain)
                FUZZ_CHECK(sameBits(*plain, expected), "plainNumber of [" + signed_ +
                                                           "] = " + hexFloat(*plain) + ", strtod " +
                                                           hexFloat(expected));
        }
    }
}

// The decimal one unit of its last digit up ("1.29" -> "1.30", "9.9" -> "10.0").
std::string nudgedUp(std::string text) {
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if (text[i] == '.')
            continue;
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    return "1" + text;
}

// The decimal one unit of its last digit down; the text itself when it is all zeros.
std::string nudgedDown(std::string text) {
    if (text.find_first_not_of("0.") == std::string::npos)
        return text;
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if (text[i] == '.')
            continue;
        if (text[i] != '0') {
            --text[i];
            return text;
        }
        text[i] = '9';
    }
    return text;
}

// Around the midpoint above `figure`: the exact midpoint, which rounds to the even neighbour,
// and texts just either side of it.
void checkMidpoint(double figure, unsigned cut) {
    figure = std::fabs(figure);
    // Fixed texts stay short enough from 1e-30 to 1e30.
    if (!std::isfinite(figure) || figure < 1e-30 || figure > 1e30)
        return;
    const double next = std::nextafter(figure, HUGE_VAL);
    // Exact: two neighbouring doubles' midpoint needs 54 bits, a long double holds 64.
    const long double mid = (static_cast<long double>(figure) + next) / 2;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.200Lf", mid);
    std::string exact = buf;
    exact.erase(exact.find_last_not_of('0') + 1);
    if (exact.back() == '.')
        exact.pop_back();

    std::vector<std::string> texts{exact, nudgedUp(exact), nudgedDown(exact)};
    const std::string withPoint = exact.find('.') == std::string::npos ? exact + "." : exact;
    texts.push_back(withPoint + "000000000001");
    texts.push_back(nudgedDown(exact) + "999999999999");
    // Cut to a few significant digits (below the midpoint), and one unit above the cut.
    const int kept = 1 + static_cast<int>(cut % 24);
    std::string shortened;
    int seen = 0;
    bool point = false;
    for (const char c : exact) {
        if (c == '.') {
            if (seen >= kept)
                break;
            point = true;
            shortened.push_back(c);
        } else if (seen < kept) {
            shortened.push_back(c);
            seen += seen > 0 || c != '0' ? 1 : 0;
        } else if (point) {
            break;
        } else {
            shortened.push_back('0'); // the whole part keeps its length
        }
    }
    texts.push_back(shortened);
    texts.push_back(nudgedUp(shortened));
    for (const std::string& t : texts)
        checkEverywhere(t, true);
}

// Digits from the bytes (a byte's value modulo 10), a decimal point after the place the first
// byte names, a sign from the second.
std::string digitsOf(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return {};
    std::string text;
    const std::size_t point = data[0] % (size - 1);
    for (std::size_t i = 2; i < size; ++i) {
        if (i - 2 == point)
            text.push_back('.');
        text.push_back(static_cast<char>('0' + data[i] % 10));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1024)
        return -1; // longer texts add nothing but time
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!text.empty() && text[0] == 'm') {
        // "m<figure>[ <cut>]": the figure as strtod reads it.
        const std::string figure(text.substr(1));
        char* rest = nullptr;
        errno = 0;
        const double value = std::strtod(figure.c_str(), &rest);
        const unsigned cut = static_cast<unsigned>(std::strtoul(rest, nullptr, 10));
        checkMidpoint(value, cut);
        return 0;
    }
    for (const NumberSettings* ns : kSettings)
        checkText(text, *ns);
    const std::string digits = digitsOf(data, size);
    if (!digits.empty())
        checkEverywhere(digits, false);
    return 0;
}

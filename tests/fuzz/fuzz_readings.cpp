// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes read as a cell's text and converted strictly, in four number settings.
// Checks: nothing crashes; the strict conversion accepts exactly the texts of its grammar and
// gives the correctly rounded value (compared with the C library's strtod, which runs in the "C"
// locale here); a cell reads as its strict value wherever that exists, bit for bit, and otherwise
// as its leading number; a text beginning with "&" or holding no digit reads as 0.

#include "fuzz_support.h"

#include "numbers/readings.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace tellurin;
using namespace tellurin::fuzz;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSign(char c) {
    return c == '-' || c == '+';
}
bool isExponentMark(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

bool at(std::string_view text, std::size_t i, const std::string& piece) {
    return !piece.empty() && text.substr(i, piece.size()) == piece;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The figure written for strtod: "[-]digits.digits[e[-]digits]".
struct Ascii {
    std::string text;
    bool any = false; // a digit in the mantissa
};

double strtodValue(const std::string& ascii) {
    errno = 0;
    return std::strtod(ascii.c_str(), nullptr);
}

// The strict grammar, written again as a sequence of pieces: blanks (space, tab) at the ends;
// one sign in front or behind; a whole part that starts with a digit and goes on with digits and
// grouping separators; a decimal separator with digits after it; an exponent. The figure as
// ASCII, or nullopt when the text is no strict number.
std::optional<std::string> referenceStrict(std::string_view text, const NumberSettings& ns) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return std::nullopt;
    std::size_t end = text.find_last_not_of(" \t") + 1;
    text = text.substr(begin, end - begin);

    std::size_t i = 0;
    char sign = 0;
    if (i < text.size() && isSign(text[i]))
        sign = text[i++];
    std::string mantissa;
    if (i < text.size() && isDigit(text[i])) {
        for (;;) {
            if (i < text.size() && isDigit(text[i]))
                mantissa.push_back(text[i++]);
            else if (at(text, i, ns.decimal))
                break;
            else if (at(text, i, ns.grouping))
                i += ns.grouping.size();
            else
                break;
        }
    }
    if (at(text, i, ns.decimal)) {
        i += ns.decimal.size();
        mantissa.push_back('.');
        while (i < text.size() && isDigit(text[i]))
            mantissa.push_back(text[i++]);
    }
    if (mantissa.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    std::string exponent;
    if (i < text.size() && isExponentMark(text[i])) {
        ++i;
        exponent = "e";
        if (i < text.size() && isSign(text[i]))
            exponent.push_back(text[i++]);
        std::size_t digitsFrom = i;
        while (i < text.size() && isDigit(text[i]))
            exponent.push_back(text[i++]);
        if (i == digitsFrom)
            return std::nullopt;
    }
    if (i < text.size() && isSign(text[i])) {
        if (sign != 0)
            return std::nullopt;
        sign = text[i++];
    }
    if (i != text.size())
        return std::nullopt;
    return std::string(sign == '-' ? "-" : "") + mantissa + exponent;
}

// The lenient reading of a cell as its header describes it, for texts with no strict value:
// blanks, tabs and line feeds removed; "&" in front gives 0; then the leading [sign] digits
// [decimal digits] [exponent with digits]; 0 without a digit.
double referenceLenient(std::string_view text, const NumberSettings& ns) {
    std::string s;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n')
            s.push_back(c);
    }
    if (!s.empty() && s[0] == '&')
        return 0;
    std::size_t i = 0;
    std::string ascii;
    if (i < s.size() && isSign(s[i])) {
        if (s[i] == '-')
            ascii = "-";
        ++i;
    }
    bool point = false;
    bool digit = false;
    for (;;) {
        if (i < s.size() && isDigit(s[i])) {
            ascii.push_back(s[i++]);
            digit = true;
        } else if (!point && at(s, i, ns.decimal)) {
            ascii.push_back('.');
            i += ns.decimal.size();
            point = true;
        } else {
            break;
        }
    }
    if (!digit)
        return 0;
    if (i < s.size() && isExponentMark(s[i])) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && isSign(s[j]))
            exponent.push_back(s[j++]);
        std::size_t digitsFrom = j;
        while (j < s.size() && isDigit(s[j]))
            exponent.push_back(s[j++]);
        if (j > digitsFrom)
            ascii += exponent;
    }
    return strtodValue(ascii);
}

void checkText(std::string_view text, const NumberSettings& ns) {
    const auto describe = [&](const char* what) {
        return std::string(what) + " of [" + printable(text) + "] in " + settingsName(ns);
    };
    const std::optional<double> strict = strictNumber(text, ns);
    const double cell = readCell(text, ns);
    FUZZ_CHECK(!std::isnan(cell), describe("readCell"));

    const std::optional<std::string> grammar = referenceStrict(text, ns);
    const double expected = grammar ? strtodValue(*grammar) : 0;
    const bool converts = grammar && std::isfinite(expected);
    FUZZ_CHECK(strict.has_value() == converts,
               describe("strictNumber") +
                   (strict ? ": converts to " + hexFloat(*strict) : std::string(": fails")) +
                   (grammar ? ", reference figure " + *grammar : std::string(", reference fails")));

    if (strict) {
        FUZZ_CHECK(std::isfinite(*strict), describe("strictNumber"));
        FUZZ_CHECK(sameBits(*strict, expected), describe("strictNumber") + " = " +
                                                    hexFloat(*strict) + ", strtod of " + *grammar +
                                                    " = " + hexFloat(expected));
        FUZZ_CHECK(sameBits(cell, *strict), describe("readCell") + " = " + hexFloat(cell) +
                                                ", strictNumber = " + hexFloat(*strict));
        // Blanks at the ends change nothing.
        const std::string padded = " \t" + std::string(text) + "\t ";
        const auto again = strictNumber(padded, ns);
        FUZZ_CHECK(again && sameBits(*again, *strict), describe("strictNumber, padded"));

        // The detail table's exact reading agrees with the double one to within its rounding.
        const auto hundredths = strictFixed(text, 2, ns);
        if (std::fabs(*strict) < 1e13) {
            FUZZ_CHECK(hundredths.has_value(), describe("strictFixed"));
            const long double diff =
                static_cast<long double>(*hundredths) - static_cast<long double>(*strict) * 100;
            FUZZ_CHECK(std::fabs(diff) <= 0.5L + std::fabs(*strict) * 1e-12L,
                       describe("strictFixed") + " = " + std::to_string(*hundredths) +
                           " hundredths, strictNumber = " + hexFloat(*strict));
        }
    } else {
        FUZZ_CHECK(!strictFixed(text, 2, ns).has_value(), describe("strictFixed"));
        const double lenient = referenceLenient(text, ns);
        FUZZ_CHECK(sameBits(cell, lenient) || (cell == 0 && lenient == 0),
                   describe("readCell") + " = " + hexFloat(cell) + ", leading number " +
                       hexFloat(lenient));
    }

    if (!text.empty() && text[0] == '&')
        FUZZ_CHECK(cell == 0, describe("readCell") + " = " + hexFloat(cell));
    if (text.find_first_of("0123456789") == std::string_view::npos) {
        FUZZ_CHECK(cell == 0, describe("readCell") + " = " + hexFloat(cell));
        FUZZ_CHECK(!strict, describe("strictNumber"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return -1; // longer texts add nothing but time
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const NumberSettings* ns : kSettings)
        checkText(text, *ns);
    return 0;
}

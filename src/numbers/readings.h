// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number readings: texts in the user's number format read as figures.

#include "numbers/settings.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tellurin {

// Strict conversion: the whole text, blanks at both ends aside, must be one number in the user's
// format; otherwise nullopt. A number beyond the double range does not convert.
std::optional<double> strictNumber(std::string_view text, const NumberSettings& ns);

// strictNumber's two readings, apart so that they can be compared. plainNumber takes only the
// texts watch lists are made of, [-+]digits[decimal digits] with a one-byte decimal separator (no
// blanks, grouping or exponent), and answers nullopt for every other text and for the rare plain
// one it leaves to the general reading (very long or very small); where it answers, it gives the
// very float generalNumber gives. generalNumber reads every text of the strict grammar.
// strictNumber is plainNumber where that answers, generalNumber otherwise.
std::optional<double> plainNumber(std::string_view text, const NumberSettings& ns);
std::optional<double> generalNumber(std::string_view text, const NumberSettings& ns);

// The command line's reading (and the Market Price window's price box): the strict conversion,
// with grouping separators accepted only between groups of exactly three digits in the whole
// part ("1,000", "12,345,678.5"; not "1,5", "1,,5", "12,34"), where a slip between the two
// separators would give a figure ten or a thousand times off. The grid keeps strictNumber.
struct CheckedNumber {
    enum class Result {
        Number,
        NotANumber,
        MisplacedGrouping, // a strict number but for where its grouping separators stand
        OutOfRange,        // a number beyond the double range
    };
    Result result;
    double value; // for Number
};
CheckedNumber checkNumber(std::string_view text, const NumberSettings& ns);

// checkNumber's figure, or nullopt for anything but a Number.
std::optional<double> strictGroupedNumber(std::string_view text, const NumberSettings& ns);

// The same strict conversion, exact, to a count of 10^-scale units (halves away from zero):
// "1,234.57" with scale 4 gives 12345700. nullopt also when the count does not fit 64 bits.
std::optional<std::int64_t> strictFixed(std::string_view text, int scale, const NumberSettings& ns);

// The figure a grid cell shows: the strict reading where it succeeds, otherwise the leading
// number of the text (blanks, tabs and line feeds ignored, the user's decimal separator, an
// exponent with E or D); 0 when the text begins with no number or with "&". May return an
// infinity for a leading number beyond the double range.
double readCell(std::string_view text, const NumberSettings& ns);

} // namespace tellurin

#pragma once
// Number texts and number readings. Every function takes the number settings explicitly; only
// the platform layer knows where the user's settings come from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tellurin {

// Separators of the user's number format, UTF-8 (a grouping separator may be a no-break space).
struct NumberSettings {
    std::string decimal = ".";
    std::string grouping = ",";
};

inline const NumberSettings kEnglish{".", ","};
inline const NumberSettings kGerman{",", "."};

// "Standard": two decimals, halves away from zero, grouped whole part, "-" in front of a
// negative value; a negative value that rounds to zero shows no minus sign.
// A float starts from its value rounded to 7 significant digits, a double from 15.
std::string formatStandard(float value, const NumberSettings& ns);
std::string formatStandard(double value, const NumberSettings& ns);
// "Standard" text of the exact fixed-point figure count x 10^-scale (the detail table's sum).
std::string formatStandardFixed(std::int64_t count, int scale, const NumberSettings& ns);

// "#,###": rounded to a whole number, halves away from zero, grouped, no decimal separator.
std::string formatThousands(float value, const NumberSettings& ns);

// General number format of a grid cell: 15 significant digits for a double, 7 for a float,
// trailing zeros dropped, no grouping, exponent form (1E+15, 1E-05) only for very large or very
// small magnitudes.
std::string formatGeneral(double value, const NumberSettings& ns);
std::string formatGeneral(float value, const NumberSettings& ns);

// "0.00#": three decimals, halves away from zero, the third shown only when not 0; at least one
// whole digit, no grouping.
std::string formatPattern000x(float value, const NumberSettings& ns);

// Strict conversion: the whole text, blanks at both ends aside, must be one number in the user's
// format; otherwise nullopt. A number beyond the double range does not convert.
std::optional<double> strictNumber(std::string_view text, const NumberSettings& ns);

// The same strict conversion, exact, to a count of 10^-scale units (halves away from zero):
// "1,234.57" with scale 4 gives 12345700. nullopt also when the count does not fit 64 bits.
std::optional<std::int64_t> strictFixed(std::string_view text, int scale, const NumberSettings& ns);

// The figure a grid cell shows: the strict reading where it succeeds, otherwise the leading
// number of the text (blanks, tabs and line feeds ignored, the user's decimal separator, an
// exponent with E or D); 0 when the text begins with no number or with "&". May return an
// infinity for a leading number beyond the double range.
double readCell(std::string_view text, const NumberSettings& ns);

} // namespace tellurin

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the fuzz targets: the number settings they try, a check that aborts with a
// message, and recognisers for the number texts (written apart from the library on purpose).

#include "numbers/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tellurin::fuzz {

inline const NumberSettings kSwiss{".", "'"};
// Multi-byte grouping: a no-break space, as French or Czech settings have.
inline const NumberSettings kNoBreak{",", "\xC2\xA0"};
inline const NumberSettings* const kSettings[] = {&kEnglish, &kGerman, &kSwiss, &kNoBreak};
inline constexpr int kSettingsCount = 4;

// The text with control and non-ASCII bytes escaped, for the message of a failed check.
inline std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

[[noreturn]] inline void violated(const char* check, const char* file, int line,
                                  const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property violated: %s\n  %s\n", file, line, check, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// `detail` is only built when the check fails.
#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::tellurin::fuzz::violated(#cond, __FILE__, __LINE__, (detail));                       \
    } while (0)

inline std::string settingsName(const NumberSettings& ns) {
    return "settings {" + printable(ns.decimal) + " " + printable(ns.grouping) + "}";
}

inline std::string hexFloat(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a (%.17g)", value, value);
    return buf;
}

// TELLURIN_FUZZ_PRINT set: the targets print each input's figures and outcome (for running
// single corpus files by hand).
inline bool printing() {
    static const bool on = std::getenv("TELLURIN_FUZZ_PRINT") != nullptr;
    return on;
}

// Reads a text piece by piece.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool done() const { return pos_ == text_.size(); }
    bool eat(std::string_view piece) {
        if (piece.empty() || text_.substr(pos_, piece.size()) != piece)
            return false;
        pos_ += piece.size();
        return true;
    }
    // The run of ASCII digits at the cursor, consumed.
    std::string_view digits() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

inline bool allZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// A fixed text: [-] whole [decimal fraction]. `grouped`: the whole part in groups of three
// separated by the grouping separator; `decimals` exact count, or -1 for "two or three, the third
// not 0" ("0.00#"). The whole part has no leading zero, and a minus sign needs a figure that is not
// zero. On success, the figure as a count of 10^-decimals units (digits only, the sign apart).
struct FixedDigits {
    bool negative = false;
    std::string digits; // whole and fraction digits, no separators
    int decimals = 0;
};

inline std::optional<FixedDigits> parseFixed(std::string_view text, const NumberSettings& ns,
                                             bool grouped, int decimals) {
    Cursor c(text);
    FixedDigits out;
    out.negative = c.eat("-");
    std::string_view first = c.digits();
    if (first.empty() || (first.size() > 1 && first[0] == '0'))
        return std::nullopt;
    out.digits = first;
    if (grouped) {
        if (first.size() > 3)
            return std::nullopt;
        while (c.eat(ns.grouping)) {
            if (first == "0")
                return std::nullopt;
            std::string_view group = c.digits();
            if (group.size() != 3)
                return std::nullopt;
            out.digits += group;
        }
    }
    if (decimals != 0) {
        if (!c.eat(ns.decimal))
            return std::nullopt;
        std::string_view fraction = c.digits();
        if (decimals > 0 && static_cast<int>(fraction.size()) != decimals)
            return std::nullopt;
        if (decimals < 0 && !(fraction.size() == 2 || (fraction.size() == 3 && fraction[2] != '0')))
            return std::nullopt;
        out.digits += fraction;
        out.decimals = static_cast<int>(fraction.size());
    }
    if (!c.done())
        return std::nullopt;
    if (out.negative && allZero(out.digits))
        return std::nullopt;
    return out;
}

// A general number text: [-] digits [decimal digits], or [-] d [decimal digits] E(+|-) dd[d].
// Trailing fraction zeros dropped, at most `significant` significant digits, fixed form only from
// 0.0001 up to below 10^significant. "0" for zero.
inline bool isGeneralText(std::string_view text, const NumberSettings& ns, int significant) {
    if (text == "0")
        return true;
    Cursor c(text);
    c.eat("-");
    std::string_view whole = c.digits();
    if (whole.empty() || (whole.size() > 1 && whole[0] == '0'))
        return false;
    std::string_view fraction;
    if (c.eat(ns.decimal)) {
        fraction = c.digits();
        if (fraction.empty() || fraction.back() == '0')
            return false;
    }
    std::string all = std::string(whole) + std::string(fraction);
    std::size_t lead = all.find_first_not_of('0');
    if (lead == std::string::npos)
        return false; // zero is written "0"
    std::size_t last = all.find_last_not_of('0');
    if (static_cast<int>(last - lead + 1) > significant)
        return false;
    if (c.eat("E")) {
        bool negative = c.eat("-");
        if (!negative && !c.eat("+"))
            return false;
        std::string_view exponent = c.digits();
        if (exponent.size() < 2 || !c.done() || whole.size() != 1 || whole[0] == '0')
            return false;
        int e = std::atoi(std::string(exponent).c_str());
        // Exponent form only outside the fixed range.
        return negative ? e >= 5 : e >= significant;
    }
    if (!c.done())
        return false;
    if (whole != "0")
        return static_cast<int>(whole.size()) <= significant;
    // 0.000ddd: at most three zeros after the decimal separator before the first digit.
    return fraction.find_first_not_of('0') <= 3;
}

// The text with the separators of `ns` replaced by English ones ("." and ","); used to compare
// the texts of two settings digit by digit.
inline std::string toEnglish(std::string_view text, const NumberSettings& ns) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, ns.decimal.size()) == ns.decimal) {
            out.push_back('.');
            i += ns.decimal.size();
        } else if (text.substr(i, ns.grouping.size()) == ns.grouping) {
            out.push_back(',');
            i += ns.grouping.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace tellurin::fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's number format, passed explicitly to every text and reading; only the platform layer
// knows where the user's settings come from.

#include <string>
#include <utility>

namespace tellurin {

// Separators of the user's number format, UTF-8 (a grouping separator may be a no-break space).
struct NumberSettings {
    std::string decimal = ".";
    std::string grouping = ",";
};

inline const NumberSettings kEnglish{".", ","};
inline const NumberSettings kGerman{",", "."};

// The settings from the separators a system reports: no decimal separator means ".", and a
// grouping separator the same as the decimal one means none.
inline NumberSettings settingsFromSeparators(std::string decimal, std::string grouping) {
    NumberSettings ns{std::move(decimal), std::move(grouping)};
    if (ns.decimal.empty())
        ns.decimal = ".";
    if (ns.grouping == ns.decimal)
        ns.grouping.clear();
    return ns;
}

} // namespace tellurin

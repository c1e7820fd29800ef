#pragma once
// The user's number format, passed explicitly to every text and reading; only the platform layer
// knows where the user's settings come from.

#include <string>

namespace tellurin {

// Separators of the user's number format, UTF-8 (a grouping separator may be a no-break space).
struct NumberSettings {
    std::string decimal = ".";
    std::string grouping = ",";
};

inline const NumberSettings kEnglish{".", ","};
inline const NumberSettings kGerman{",", "."};

} // namespace tellurin

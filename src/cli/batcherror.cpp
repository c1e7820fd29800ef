// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batcherror.h"

#include "cli/files.h"

namespace tellurin::cli {

// Builds the text from left to right; the separator before the system's error text is left out
// when `detail` is empty, since a file name already ends with one.
std::string BatchError::message(std::string_view input, std::string_view output) const {
    std::string text;
    if (stage != Stage::Start)
        text.append(stage == Stage::Write ? output : input).append(": ");
    text += detail;
    if (error != 0)
        text.append(detail.empty() ? "" : ": ").append(errorText(error));
    return text;
}

} // namespace tellurin::cli

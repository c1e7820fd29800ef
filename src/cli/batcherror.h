// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a batch stopped: the stage, the system's errno when it was the system's doing, and what
// was found otherwise. The message is made from these where it is shown; nothing compares it.

#include <string>
#include <string_view>

namespace tellurin::cli {

struct BatchError {
    enum class Stage {
        Read,   // reading the input
        Header, // the header does not make a watch list (`detail` says why)
        Write,  // writing the output
        Start,  // the batch could not start (no memory, no thread)
    };
    Stage stage = Stage::Read;
    int error = 0; // errno, or 0
    std::string detail;

    // "<file>: <strerror>", or "<file>: <detail>" (with both: "<file>: <detail>: <strerror>"),
    // the file being the input for Read and Header, the output for Write; Start names none.
    [[nodiscard]] std::string message(std::string_view input, std::string_view output) const;
};

} // namespace tellurin::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a watch list is written: its delimiter, its line ending and its byte-order mark; a guess
// at the delimiter from the header line; and what the start of a file that does not read as a
// watch list says it is instead.

#include "listfile/records.h"

#include <string>
#include <string_view>

namespace tellurin::listfile {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Format {
    char delimiter = ',';
    // As found: the first record's line break (LF when the file has none).
    LineBreak lineBreak = LineBreak::LF;
    // The file began with the UTF-8 byte-order mark (which is not part of the first field).
    bool bom = false;
    bool operator==(const Format&) const = default;
};

// The delimiters a watch list may use.
inline constexpr std::string_view kDelimiters = ",;\t";

// "','", "';'", "tab".
std::string delimiterName(char delimiter);

// The one of ',', ';' and tab found most often outside quotes on the header line (the first
// record of `head`, which may begin with the byte-order mark); ',' when none is, or on a tie
// with ','.
char guessDelimiter(std::string_view head);

// What the start of a file says when its header does not name the columns: it is UTF-16, it
// begins with two byte-order marks, its first line is a spreadsheet's "sep=;" line, or its
// header is separated by another delimiter than the one it was read with.
struct FormatHint {
    enum class Kind { None, Utf16, DoubledBom, SepLine, OtherDelimiter };
    Kind kind = Kind::None;
    // SepLine: the delimiter the line names; OtherDelimiter: the one the header seems to use.
    char delimiter = ',';
    explicit operator bool() const { return kind != Kind::None; }
};
// `head`: the first bytes of the file as read (the header line at least, byte-order mark
// included); `delimiter`: the one it was read with.
FormatHint formatHint(std::string_view head, char delimiter);

} // namespace tellurin::listfile

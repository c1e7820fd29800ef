// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields and records written in a watch list's format, quoted only where a reader needs it.

#include "listfile/format.h"

#include <span>
#include <string>
#include <string_view>

namespace tellurin::listfile {

// Appends the field, quoted when it holds the delimiter, a quote, CR or LF (quotes doubled), or
// begins or ends with a blank, which many readers would drop.
void appendField(std::string& out, std::string_view field, char delimiter = ',');
// Whether appendField quotes the field.
bool quotedField(std::string_view field, char delimiter);

// Appends the fields with the format's delimiter, then `lineBreak` (the format's when None is
// not wanted, pass format.lineBreak). A record of one empty field is written as "" so that it
// does not read back as an empty line, which is no record.
void appendRecord(std::string& out, std::span<const std::string_view> fields, const Format& format,
                  LineBreak lineBreak);

} // namespace tellurin::listfile

// SPDX-License-Identifier: GPL-3.0-or-later
#include "listfile/writer.h"

namespace tellurin::listfile {

// Turns fields into delimited text at the end of the caller's string: appendRecord joins them
// through appendField, which asks quotedField whether the bare text will do.
bool quotedField(std::string_view field, char delimiter) {
    const bool edgeBlank = !field.empty() && (field.front() == ' ' || field.front() == '\t' ||
                                              field.back() == ' ' || field.back() == '\t');
    // A loop, not find_first_of: that searches the set once per character.
    bool plain = !edgeBlank;
    // A blank at either edge has already made plain false, which skips the loop; an empty field
    // stays plain.
    for (std::size_t i = 0; plain && i < field.size(); ++i) {
        const char c = field[i];
        plain = c != delimiter && c != '"' && c != '\r' && c != '\n';
    }
    return !plain;
}

void appendField(std::string& out, std::string_view field, char delimiter) {
    if (!quotedField(field, delimiter)) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        // The field a"b goes out as "a""b".
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void appendRecord(std::string& out, std::span<const std::string_view> fields, const Format& format,
                  LineBreak lineBreak) {
    // No fields at all are written like one empty field; two empty fields need no quotes, since
    // their delimiter keeps the line from being empty.
    if (fields.empty() || (fields.size() == 1 && fields[0].empty())) {
        out.append("\"\"");
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out.push_back(format.delimiter);
            appendField(out, fields[i], format.delimiter);
        }
    }
    out.append(lineBreakText(lineBreak));
}

} // namespace tellurin::listfile

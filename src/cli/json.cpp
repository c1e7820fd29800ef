// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json.h"

#include <cstdio>

namespace tellurin::cli {

// Builds the JSON line by appending to one string. jsonObject hands the same lambda to the cell
// walkers of the row and the price; it quotes names and texts through jsonString and copies
// numbers and flags unquoted, so their text must already be valid JSON. The table follows as an
// array of arrays of strings.
std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string jsonObject(const RowResult& r, const PriceResult* price,
                       const std::optional<DetailTable>* detail) {
    std::string out = "{";
    const auto member = [&](const Cell& cell) {
        if (out.size() > 1)
            out += ",";
        out += jsonString(cell.name) + ":";
        switch (cell.kind) {
        case Cell::Kind::Number:
        case Cell::Kind::Flag:
            out += cell.text;
            break;
        case Cell::Kind::Text:
            out += jsonString(cell.text);
            break;
        case Cell::Kind::Null:
            out += "null";
            break;
        }
    };
    forEachResultCell(r, member);
    if (price)
        forEachPriceCell(price, member);
    // A null pointer leaves the member out, while a pointer to an empty optional writes
    // "detail":null.
    if (detail) {
        out += ",\"detail\":";
        if (!*detail) {
            out += "null";
        } else {
            out += "[";
            for (const DetailRow& row : (*detail)->rows) {
                // Every finished row ends in ']', so a '[' at the end means this is the first row
                // and needs no comma.
                out += out.back() == '[' ? "[" : ",[";
                for (std::size_t i = 0; i < row.size(); ++i)
                    out += (i ? "," : "") + jsonString(row[i]);
                out += "]";
            }
            out += "]";
        }
    }
    return out + "}\n";
}

} // namespace tellurin::cli

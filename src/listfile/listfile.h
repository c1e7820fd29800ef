// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole watch list in memory, read and written so that an unchanged file is written back to
// the same bytes: every record keeps its bytes as they were (a record with a problem too), and
// the empty lines between records are kept. The batch streams the same records through
// records.h; both read with parseRecords and write with writer.h.

#include "listfile/format.h"
#include "listfile/header.h"
#include "listfile/records.h"
#include "listfile/writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellurin::listfile {

struct Record {
    long line = 0; // the line it begins on, from 1
    std::vector<std::string> fields;
    // Its bytes as read, line break not included. Empty for a record the program made or
    // changed: the writer writes `fields` then (setField does that).
    std::string raw;
    LineBreak lineBreak = LineBreak::LF;
    // The empty lines before it, as they were.
    std::string before;
    Problem problem;
    bool operator==(const Record&) const = default;
};

// Changes a field (adding empty ones up to it); the record is then written from its fields.
void setField(Record& record, std::size_t index, std::string text);

struct ListFile {
    Format format;
    // The header first.
    std::vector<Record> records;
    // The empty lines after the last record.
    std::string after;
};

// Reads a whole file. `delimiter`: the one to read with, or nullopt to guess it from the header
// line (guessDelimiter). The byte-order mark is taken off and noted in the format.
ListFile readListFile(std::string_view bytes, std::optional<char> delimiter = ',');

// The file's bytes: each record as it was read unless changed, then the others in the file's
// format with their own line break (the format's for a new one; a line break is put after a
// last record that had none when records follow it).
std::string writeListFile(const ListFile& file);

// The header's names, for mapHeader.
std::vector<std::string_view> headerNames(const ListFile& file);

} // namespace tellurin::listfile

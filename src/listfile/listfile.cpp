// SPDX-License-Identifier: GPL-3.0-or-later
#include "listfile/listfile.h"

namespace tellurin::listfile {

// Emptying `raw` and resetting `problem` together is what makes writeListFile build the record
// from its fields; either one left set would bring back the raw path. The record's line break and
// the empty lines before it stay.
void setField(Record& record, std::size_t index, std::string text) {
    if (record.fields.size() <= index)
        record.fields.resize(index + 1);
    record.fields[index] = std::move(text);
    record.raw.clear();
    record.problem = {};
}

ListFile readListFile(std::string_view bytes, std::optional<char> delimiter) {
    ListFile file;
    file.format.bom = bytes.starts_with(kBom);
    // The mark goes before parsing, so the row offsets and `end` below all count from the byte
    // after it.
    if (file.format.bom)
        bytes.remove_prefix(kBom.size());
    file.format.delimiter = delimiter ? *delimiter : guessDelimiter(bytes);
    Records records;
    parseRecords(bytes, ParseOptions{file.format.delimiter, 1, kMaxRecordBytes}, records);
    std::size_t end = 0; // where the last record's line break ended
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Records::Row& row = records.row(r);
        Record record;
        record.line = row.line;
        record.raw.assign(bytes.substr(row.rawBegin, row.rawEnd - row.rawBegin));
        record.lineBreak = row.lineBreak;
        // Whatever lies between the last line break and this record is kept: in "a\n\nb\n" the
        // first record ends at 2 and the second begins at 3, so its `before` is "\n".
        record.before.assign(bytes.substr(end, row.rawBegin - end));
        record.problem = row.problem;
        for (std::size_t i = 0; i < row.count; ++i)
            record.fields.emplace_back(records.field(row.first + i));
        end = row.rawEnd + lineBreakText(row.lineBreak).size();
        if (r == 0 && row.lineBreak != LineBreak::None)
            file.format.lineBreak = row.lineBreak;
        file.records.push_back(std::move(record));
    }
    file.after.assign(bytes.substr(end));
    return file;
}

std::string writeListFile(const ListFile& file) {
    std::string out = file.format.bom ? std::string(kBom) : std::string();
    for (std::size_t r = 0; r < file.records.size(); ++r) {
        const Record& record = file.records[r];
        out += record.before;
        const bool last = r + 1 == file.records.size();
        LineBreak lb = record.lineBreak;
        // Without a break here, the next record or the trailing empty lines would run on from this
        // record's last field. A last record with nothing after it keeps its missing break.
        if (lb == LineBreak::None && (!last || !file.after.empty()))
            lb = file.format.lineBreak;
        // A record with a problem goes out as its raw bytes even when they are empty, since its
        // fields may not represent what was read.
        if (!record.raw.empty() || record.problem) {
            out += record.raw;
            out += lineBreakText(lb);
            continue;
        }
        std::vector<std::string_view> fields(record.fields.begin(), record.fields.end());
        appendRecord(out, fields, file.format, lb);
    }
    out += file.after;
    return out;
}

// The views point into the first record's strings: they last only while `file` does and until that
// record's fields are changed.
std::vector<std::string_view> headerNames(const ListFile& file) {
    if (file.records.empty())
        return {};
    const Record& header = file.records.front();
    return {header.fields.begin(), header.fields.end()};
}

} // namespace tellurin::listfile

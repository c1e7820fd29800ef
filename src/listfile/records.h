// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A watch list's records (RFC 4180 with the file's delimiter): where each begins and ends, its
// fields, its bytes as they were, and what is wrong with it when it cannot be read.
//
// A quoted field must end at its closing quote: a character after it other than the delimiter,
// a line break or a second quote makes that one record a problem, which then ends at the next
// line break. A quote that never closes makes the record that holds it a problem ending at the
// end of the line where the quote opens; reading goes on after that line. Every other record is
// read as usual, so records in = records read + records with a problem, always.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tellurin::listfile {

enum class LineBreak : std::uint8_t { None, LF, CRLF, CR };
// "\n", "\r\n", "\r", or "" for None.
std::string_view lineBreakText(LineBreak b);

// No record may be longer: one that is becomes a problem without fields, so a missing closing
// quote cannot take all memory.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20;

struct Problem {
    enum class Kind : std::uint8_t { None, TextAfterQuote, UnclosedQuote, TooLong };
    Kind kind = Kind::None;
    // The line of the character after the closing quote, of the quote that is not closed, or
    // where the long record begins; from 1.
    long line = 0;
    // TextAfterQuote: that character's column on its line, counted in characters from 1.
    long column = 0;

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const Problem&) const = default;
    // "line 2, column 7: text after a closing quote", "line 5: a quoted field is not closed",
    // "line 9: a record longer than 64 MiB".
    [[nodiscard]] std::string text() const;
};

// A run of records in one block of memory: fields end to end, so a chunk of rows is a few
// allocations, not one per field.
class Records {
public:
    struct Row {
        std::uint32_t first; // index of its first field
        std::uint32_t count; // 0 for a record with a problem
        long line;           // the line the record begins on, from 1
        // Its bytes in the input that was parsed, line break not included.
        std::size_t rawBegin;
        std::size_t rawEnd;
        LineBreak lineBreak;
        Problem problem;
    };

    [[nodiscard]] std::size_t size() const { return rows_.size(); }
    [[nodiscard]] const Row& row(std::size_t r) const { return rows_[r]; }
    [[nodiscard]] std::string_view field(std::size_t f) const {
        const std::size_t begin = f == 0 ? 0 : ends_[f - 1];
        return std::string_view(bytes_).substr(begin, ends_[f] - begin);
    }
    // Field i of row r, or "" past its last.
    [[nodiscard]] std::string_view field(const Row& row, std::size_t i) const {
        return i < row.count ? field(row.first + i) : std::string_view();
    }
    [[nodiscard]] std::size_t bytes() const { return bytes_.size(); }
    void clear() {
        bytes_.clear();
        ends_.clear();
        rows_.clear();
    }
    // Gives back the memory of a block that grew far beyond `keep` bytes.
    void shrink(std::size_t keep);

private:
    friend class Parser;
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
    std::vector<Row> rows_;
};

struct ParseOptions {
    char delimiter = ',';
    long firstLine = 1;
    std::size_t maxRecordBytes = kMaxRecordBytes;
};

// Reads every record of `bytes` into `into` (appended). The bytes must be whole records: they
// end at the end of the input or right after a record's line break, as Splitter cuts them.
// Empty lines are no records. Returns the number of line breaks read.
long parseRecords(std::string_view bytes, const ParseOptions& options, Records& into);

// Finds where records end as bytes stream in, by the rules parseRecords reads them with, so
// that a file can be cut into chunks that each parse on their own: a cut falls right after a
// record's line break (never between CR and LF).
class Splitter {
public:
    explicit Splitter(char delimiter = ',') : delimiter_(delimiter) {}
    void scan(const char* data, std::size_t size);
    // Stream offsets: the end of the first record, and the latest place to cut; 0 while unknown.
    [[nodiscard]] std::uint64_t firstCut() const { return firstCut_; }
    [[nodiscard]] std::uint64_t lastCut() const { return cut_; }
    // Records and line breaks before lastCut() (before firstCut() for the first).
    [[nodiscard]] long recordsBeforeCut() const { return cutRecords_; }
    [[nodiscard]] long linesBeforeCut() const { return cutLines_; }
    [[nodiscard]] long linesBeforeFirstCut() const { return firstCutLines_; }
    // Bytes scanned so far, records begun (and ended) so far, and the line breaks so far.
    [[nodiscard]] std::uint64_t scanned() const { return pos_; }
    [[nodiscard]] long records() const { return records_; }
    [[nodiscard]] long lines() const { return lines_; }
    // A record has begun and not ended yet; the line it began on.
    [[nodiscard]] bool inRecord() const { return state_ != State::RecordNotBegun; }
    [[nodiscard]] long recordLine() const { return recordLine_; }

private:
    enum class State : std::uint8_t {
        RecordNotBegun,
        FieldNotBegun,
        Unquoted,
        Quoted,
        QuoteInQuoted,
        Broken
    };
    void cutAt(std::uint64_t at);
    std::size_t plainRun(const char* data, std::size_t from, std::size_t to);
    char delimiter_;
    State state_ = State::RecordNotBegun;
    std::uint64_t pos_ = 0;
    long records_ = 0;
    long lines_ = 0;
    long recordLine_ = 1;
    bool prevCr_ = false;
    bool crEndedRecord_ = false;
    std::uint64_t cut_ = 0, firstCut_ = 0;
    long cutRecords_ = 0, cutLines_ = 0, firstCutLines_ = 0;
};

} // namespace tellurin::listfile

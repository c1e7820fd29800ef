// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CSV records (RFC 4180) in and out. Reading is libcsv's, fed block by block, with the line each
// record starts on; writing quotes a field only where it must.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tellurin::cli {

// A run of records in one block of memory: fields end to end, so a chunk of rows is a few
// allocations, not one per field.
class Records {
public:
    struct Row {
        std::uint32_t first; // index of its first field
        std::uint32_t count;
        long line; // the line the record starts on, from 1
    };

    std::size_t size() const { return rows_.size(); }
    const Row& row(std::size_t r) const { return rows_[r]; }
    std::string_view field(std::size_t f) const {
        const std::size_t begin = f == 0 ? 0 : ends_[f - 1];
        return std::string_view(bytes_).substr(begin, ends_[f] - begin);
    }
    std::size_t bytes() const { return bytes_.size(); }
    void appendRow(const Records& from, std::size_t r) {
        const Row& row = from.rows_[r];
        const auto first = static_cast<std::uint32_t>(ends_.size());
        for (std::uint32_t i = 0; i < row.count; ++i) {
            bytes_.append(from.field(row.first + i));
            ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        }
        rows_.push_back({first, row.count, row.line});
    }
    void clear() {
        bytes_.clear();
        ends_.clear();
        rows_.clear();
    }

private:
    friend class CsvReader;
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
    std::vector<Row> rows_;
};

class CsvReader {
public:
    // No field and no record may be longer: a file that needs more is refused, so a missing
    // closing quote cannot take all memory.
    static constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20;

    // `firstLine`: the line the input starts on (a chunk of a longer file starts further down).
    explicit CsvReader(long firstLine = 1);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Parses the bytes; every record completed by them is appended to `into`. False when the
    // input cannot be read on (error() says why); nothing more is appended then.
    bool feed(const char* data, std::size_t size, Records& into);
    // The end of the input: completes the last record.
    bool finish(Records& into);

    const std::string& error() const { return error_; }
    // The line the parse has reached.
    long line() const { return line_; }
    // The first record ended with a carriage return (CRLF lines).
    bool crlf() const { return crlf_; }
    // At finish(): a quoted field was still open, so the last record ran to the end of the file.
    bool unclosedQuote() const { return unclosedQuote_; }
    long unclosedQuoteLine() const { return unclosedQuoteLine_; }

private:
    struct Parser;
    static void onField(void* data, std::size_t size, void* self);
    static void onRecordEnd(int c, void* self);
    void lineBreaks(const char* data, std::size_t size);
    void resume(Records& into);
    void pause();
    bool parse(const char* data, std::size_t size, Records& into);

    std::unique_ptr<Parser> parser_;
    Records* into_ = nullptr;
    // The record being read: its fields so far, at the end of *into_ from recordStart_, or
    // here between feeds.
    std::size_t fields_ = 0;
    std::size_t recordStart_ = 0;
    std::string pendingBytes_;
    std::vector<std::uint32_t> pendingEnds_;
    long line_ = 1;
    long recordLine_ = 1;
    long records_ = 0;
    bool lastWasCr_ = false;
    bool crlf_ = false;
    bool tooLong_ = false;
    bool unclosedQuote_ = false;
    long unclosedQuoteLine_ = 0;
    std::string error_;
};

// Finds where records end, following libcsv's states as CsvReader configures it, so that a file
// can be cut into chunks that each parse on their own: a cut falls right after a record's line
// break (never between CR and LF), where the parser is back in its first state.
class RecordSplitter {
public:
    void scan(const char* data, std::size_t size);
    // Stream offsets: the end of the first record, and the latest place to cut; 0 while unknown.
    std::uint64_t firstCut() const { return firstCut_; }
    std::uint64_t lastCut() const { return cut_; }
    // Records and line breaks before lastCut() (before firstCut() for the first).
    long recordsBeforeCut() const { return cutRecords_; }
    long linesBeforeCut() const { return cutLines_; }
    long linesBeforeFirstCut() const { return firstCutLines_; }

private:
    enum class State { RowNotBegun, FieldNotBegun, Unquoted, Quoted, QuoteInQuoted };
    void cutAt(std::uint64_t at);
    State state_ = State::RowNotBegun;
    std::uint64_t pos_ = 0;
    long records_ = 0;
    long lines_ = 0;
    bool prevCr_ = false;
    bool crEndedRecord_ = false;
    std::uint64_t cut_ = 0, firstCut_ = 0;
    long cutRecords_ = 0, cutLines_ = 0, firstCutLines_ = 0;
};

// Appends the field, quoted when it holds a comma, quote, CR or LF (quotes doubled), or begins
// or ends with a blank, which many readers would drop.
void appendField(std::string& out, std::string_view field);

} // namespace tellurin::cli

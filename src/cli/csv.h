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

    CsvReader();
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
    bool byteOrderMark() const { return bom_ == Bom::Seen; }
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
    bool parse(const char* data, std::size_t size, Records& into);

    std::unique_ptr<Parser> parser_;
    Records* into_ = nullptr;
    // The record being read, until its end.
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
    long line_ = 1;
    long recordLine_ = 1;
    long records_ = 0;
    bool lastWasCr_ = false;
    bool crlf_ = false;
    bool tooLong_ = false;
    bool unclosedQuote_ = false;
    long unclosedQuoteLine_ = 0;
    enum class Bom { Pending, Seen, None } bom_ = Bom::Pending;
    std::string bomPrefix_;
    std::string error_;
};

// Appends the field, quoted when it holds a comma, quote, CR or LF (quotes doubled), or begins
// or ends with a blank, which many readers would drop.
void appendField(std::string& out, std::string_view field);

} // namespace tellurin::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csv.h"

#include <cstdlib>
#include <cstring>
#include <csv.h>

namespace tellurin::cli {

namespace {

// RFC 4180: blanks belong to the field; libcsv would trim them from unquoted ones.
int noBlanks(unsigned char) {
    return 0;
}

// libcsv grows its field buffer through this; past the limit the parse ends with CSV_ENOMEM.
void* boundedRealloc(void* p, std::size_t size) {
    if (size > CsvReader::kMaxRecordBytes + 4096)
        return nullptr;
    return std::realloc(p, size);
}

} // namespace

struct CsvReader::Parser {
    csv_parser p;
};

CsvReader::CsvReader(long firstLine)
    : parser_(std::make_unique<Parser>()), line_(firstLine), recordLine_(firstLine) {
    // Every CR and LF outside a field is reported: the lines are counted from them.
    csv_init(&parser_->p, CSV_REPALL_NL);
    csv_set_space_func(&parser_->p, noBlanks);
    csv_set_realloc_func(&parser_->p, boundedRealloc);
}

CsvReader::~CsvReader() {
    csv_free(&parser_->p);
}

void CsvReader::lineBreaks(const char* data, std::size_t size) {
    // Only a quoted field holds them: LF, CRLF and a lone CR each end a line.
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')))
            ++line_;
    }
}

void CsvReader::onField(void* data, std::size_t size, void* self) {
    auto& r = *static_cast<CsvReader*>(self);
    Records& out = *r.into_;
    if (r.fields_ == 0)
        r.recordLine_ = r.line_;
    r.lastWasCr_ = false;
    ++r.fields_;
    if (r.tooLong_)
        return;
    const std::size_t recordBytes = out.bytes_.size() - r.recordStart_;
    if (recordBytes + size > kMaxRecordBytes || r.fields_ > kMaxRecordBytes / 8) {
        r.tooLong_ = true;
        return;
    }
    const char* text = static_cast<const char*>(data);
    out.bytes_.append(text, size);
    out.ends_.push_back(static_cast<std::uint32_t>(out.bytes_.size()));
    r.lineBreaks(text, size);
}

void CsvReader::onRecordEnd(int c, void* self) {
    auto& r = *static_cast<CsvReader*>(self);
    if (r.fields_ > 0 && !r.tooLong_) {
        Records& out = *r.into_;
        const auto count = static_cast<std::uint32_t>(r.fields_);
        out.rows_.push_back(
            {static_cast<std::uint32_t>(out.ends_.size()) - count, count, r.recordLine_});
        r.recordStart_ = out.bytes_.size();
        if (r.records_++ == 0)
            r.crlf_ = c == '\r';
    }
    if (r.fields_ > 0 || c != '\n' || !r.lastWasCr_) {
        if (c == '\r' || c == '\n')
            ++r.line_;
    }
    r.lastWasCr_ = c == '\r';
    r.fields_ = 0;
}

// Between feeds the caller may hand the completed records on, so the fields of a record not yet
// complete wait here, not at the end of those records.
void CsvReader::resume(Records& into) {
    into_ = &into;
    recordStart_ = into.bytes_.size();
    into.bytes_.append(pendingBytes_);
    for (std::uint32_t e : pendingEnds_)
        into.ends_.push_back(static_cast<std::uint32_t>(recordStart_ + e));
    pendingBytes_.clear();
    pendingEnds_.clear();
}

void CsvReader::pause() {
    Records& from = *into_;
    if (fields_ > 0 && !tooLong_) {
        const std::size_t firstField = from.ends_.size() - fields_;
        pendingBytes_.assign(from.bytes_, recordStart_, std::string::npos);
        for (std::size_t f = firstField; f < from.ends_.size(); ++f)
            pendingEnds_.push_back(static_cast<std::uint32_t>(from.ends_[f] - recordStart_));
        from.bytes_.resize(recordStart_);
        from.ends_.resize(firstField);
    }
    into_ = nullptr;
}

bool CsvReader::parse(const char* data, std::size_t size, Records& into) {
    if (!error_.empty())
        return false;
    resume(into);
    const std::size_t parsed = csv_parse(&parser_->p, data, size, onField, onRecordEnd, this);
    pause();
    if (parsed != size) {
        error_ = "a field longer than 64 MiB";
        return false;
    }
    if (tooLong_) {
        error_ = "a record longer than 64 MiB";
        return false;
    }
    return true;
}

bool CsvReader::feed(const char* data, std::size_t size, Records& into) {
    return parse(data, size, into);
}

bool CsvReader::finish(Records& into) {
    if (!error_.empty())
        return false;
    // Inside a quoted field that has not seen its closing quote (libcsv's state FIELD_BEGUN).
    constexpr int kFieldBegun = 2;
    if (parser_->p.quoted && parser_->p.pstate == kFieldBegun) {
        unclosedQuote_ = true;
        unclosedQuoteLine_ = fields_ == 0 ? line_ : recordLine_;
    }
    resume(into);
    csv_fini(&parser_->p, onField, onRecordEnd, this);
    pause();
    if (tooLong_) {
        error_ = "a record longer than 64 MiB";
        return false;
    }
    return true;
}

void RecordSplitter::cutAt(std::uint64_t at) {
    cut_ = at;
    cutRecords_ = records_;
    cutLines_ = lines_;
    if (firstCut_ == 0 && records_ == 1) {
        firstCut_ = at;
        firstCutLines_ = lines_;
    }
}

void RecordSplitter::scan(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i, ++pos_) {
        const char c = data[i];
        // A CR followed by anything but LF is a line break of its own, and where a record ended
        // with it, the place to cut is just before this character.
        if (prevCr_ && c != '\n') {
            ++lines_;
            if (crEndedRecord_)
                cutAt(pos_);
        }
        crEndedRecord_ = false;
        prevCr_ = c == '\r';
        const bool term = c == '\n' || c == '\r';
        if (c == '\n')
            ++lines_;
        // A line break outside quotes ends the record, if one has begun (else a blank line).
        const auto endOfLine = [&] {
            if (state_ != State::RowNotBegun)
                ++records_;
            state_ = State::RowNotBegun;
            if (c == '\n')
                cutAt(pos_ + 1);
            else
                crEndedRecord_ = true;
        };
        switch (state_) {
        case State::RowNotBegun:
        case State::FieldNotBegun:
        case State::Unquoted:
            if (term) {
                endOfLine();
            } else if (c == ',') {
                state_ = State::FieldNotBegun;
            } else if (c == '"' && state_ != State::Unquoted) {
                state_ = State::Quoted;
            } else {
                state_ = State::Unquoted;
            }
            break;
        case State::Quoted:
            if (c == '"')
                state_ = State::QuoteInQuoted;
            break;
        case State::QuoteInQuoted:
            if (term) {
                endOfLine();
            } else if (c == ',') {
                state_ = State::FieldNotBegun;
            } else {
                // A doubled quote, or a stray character: the field stays quoted either way.
                state_ = State::Quoted;
            }
            break;
        }
    }
}

void appendField(std::string& out, std::string_view field) {
    const bool edgeBlank = !field.empty() && (field.front() == ' ' || field.front() == '\t' ||
                                              field.back() == ' ' || field.back() == '\t');
    // A loop, not find_first_of: that searches the set once per character.
    bool plain = !edgeBlank;
    for (std::size_t i = 0; plain && i < field.size(); ++i) {
        const char c = field[i];
        plain = c != ',' && c != '"' && c != '\r' && c != '\n';
    }
    if (plain) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

} // namespace tellurin::cli

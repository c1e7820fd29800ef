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

constexpr std::string_view kBom = "\xEF\xBB\xBF";

} // namespace

struct CsvReader::Parser {
    csv_parser p;
};

CsvReader::CsvReader() : parser_(std::make_unique<Parser>()) {
    // Every CR and LF outside a field is reported: the lines are counted from them.
    csv_init(&parser_->p, CSV_REPALL_NL);
    csv_set_space_func(&parser_->p, noBlanks);
    csv_set_realloc_func(&parser_->p, boundedRealloc);
}

CsvReader::~CsvReader() {
    csv_free(&parser_->p);
}

void CsvReader::lineBreaks(const char* data, std::size_t size) {
    // Inside a quoted field: LF, CRLF and a lone CR each end a line.
    const char* end = data + size;
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++line_;
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))); ++p) {
        if (p + 1 == end || p[1] != '\n')
            ++line_;
    }
}

void CsvReader::onField(void* data, std::size_t size, void* self) {
    auto& r = *static_cast<CsvReader*>(self);
    if (r.ends_.empty())
        r.recordLine_ = r.line_;
    r.lastWasCr_ = false;
    if (r.tooLong_)
        return;
    if (r.bytes_.size() + size > kMaxRecordBytes || r.ends_.size() >= kMaxRecordBytes / 8) {
        r.tooLong_ = true;
        return;
    }
    const char* text = static_cast<const char*>(data);
    r.bytes_.append(text, size);
    r.ends_.push_back(static_cast<std::uint32_t>(r.bytes_.size()));
    r.lineBreaks(text, size);
}

void CsvReader::onRecordEnd(int c, void* self) {
    auto& r = *static_cast<CsvReader*>(self);
    if (!r.ends_.empty() && !r.tooLong_) {
        Records& out = *r.into_;
        const std::size_t base = out.bytes_.size();
        const auto first = static_cast<std::uint32_t>(out.ends_.size());
        out.bytes_.append(r.bytes_);
        for (std::uint32_t e : r.ends_)
            out.ends_.push_back(static_cast<std::uint32_t>(base + e));
        out.rows_.push_back({first, static_cast<std::uint32_t>(r.ends_.size()), r.recordLine_});
        if (r.records_++ == 0)
            r.crlf_ = c == '\r';
    }
    if (!r.ends_.empty() || c != '\n' || !r.lastWasCr_) {
        if (c == '\r' || c == '\n')
            ++r.line_;
    }
    r.lastWasCr_ = c == '\r';
    r.bytes_.clear();
    r.ends_.clear();
}

bool CsvReader::parse(const char* data, std::size_t size, Records& into) {
    if (!error_.empty())
        return false;
    into_ = &into;
    if (csv_parse(&parser_->p, data, size, onField, onRecordEnd, this) != size) {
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
    if (bom_ == Bom::Pending) {
        // The mark may arrive split over feeds.
        bomPrefix_.append(data, size);
        if (bomPrefix_.size() < kBom.size() && kBom.starts_with(bomPrefix_))
            return true;
        const bool seen = bomPrefix_.starts_with(kBom);
        bom_ = seen ? Bom::Seen : Bom::None;
        const std::string rest = bomPrefix_.substr(seen ? kBom.size() : 0);
        bomPrefix_.clear();
        return parse(rest.data(), rest.size(), into);
    }
    return parse(data, size, into);
}

bool CsvReader::finish(Records& into) {
    if (bom_ == Bom::Pending) {
        bom_ = Bom::None;
        const std::string rest = std::move(bomPrefix_);
        if (!parse(rest.data(), rest.size(), into))
            return false;
    }
    if (!error_.empty())
        return false;
    // Inside a quoted field that has not seen its closing quote (libcsv's state FIELD_BEGUN).
    constexpr int kFieldBegun = 2;
    if (parser_->p.quoted && parser_->p.pstate == kFieldBegun) {
        unclosedQuote_ = true;
        unclosedQuoteLine_ = ends_.empty() ? line_ : recordLine_;
    }
    into_ = &into;
    csv_fini(&parser_->p, onField, onRecordEnd, this);
    if (tooLong_) {
        error_ = "a record longer than 64 MiB";
        return false;
    }
    return true;
}

void appendField(std::string& out, std::string_view field) {
    const bool edgeBlank = !field.empty() && (field.front() == ' ' || field.front() == '\t' ||
                                              field.back() == ' ' || field.back() == '\t');
    if (!edgeBlank && field.find_first_of(",\"\r\n") == std::string_view::npos) {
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

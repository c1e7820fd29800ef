// SPDX-License-Identifier: GPL-3.0-or-later
#include "listfile/records.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tellurin::listfile {

std::string_view lineBreakText(LineBreak b) {
    switch (b) {
    case LineBreak::LF:
        return "\n";
    case LineBreak::CRLF:
        return "\r\n";
    case LineBreak::CR:
        return "\r";
    case LineBreak::None:
        break;
    }
    return {};
}

std::string Problem::text() const {
    const std::string at = "line " + std::to_string(line);
    switch (kind) {
    case Kind::TextAfterQuote:
        return at + ", column " + std::to_string(column) + ": text after a closing quote";
    case Kind::UnclosedQuote:
        return at + ": a quoted field is not closed";
    case Kind::TooLong:
        return at + ": a record longer than 64 MiB";
    case Kind::None:
        break;
    }
    return {};
}

void Records::shrink(std::size_t keep) {
    if (bytes_.capacity() > keep)
        std::string().swap(bytes_);
    if (ends_.capacity() * sizeof(std::uint32_t) > keep)
        std::vector<std::uint32_t>().swap(ends_);
    if (rows_.capacity() * sizeof(Row) > keep)
        std::vector<Row>().swap(rows_);
}

namespace {

bool isBreak(char c) {
    return c == '\n' || c == '\r';
}

// Line breaks in [from, to): every CR, and every LF that no CR precedes.
long breaksIn(std::string_view s, std::size_t from, std::size_t to) {
    long n = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] == '\r' || (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')))
            ++n;
    }
    return n;
}

// The column of s[at] on its line, in characters (UTF-8 continuation bytes not counted).
long columnOf(std::string_view s, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && !isBreak(s[start - 1]))
        --start;
    long column = 1;
    for (std::size_t i = start; i < at; ++i)
        column += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    return column;
}

} // namespace

// One pass over whole records: fields are copied out span by span.
class Parser {
public:
    Parser(std::string_view s, const ParseOptions& o, Records& into)
        : s_(s), o_(o), into_(into), line_(o.firstLine) {}

    long run() {
        std::size_t pos = 0;
        while (pos < s_.size()) {
            const std::size_t next = plainDelimiter() ? plainRecord(pos) : kNotPlain;
            pos = next != kNotPlain ? next : record(pos);
        }
        return line_ - o_.firstLine;
    }

private:
    static constexpr std::size_t kNotPlain = std::string_view::npos;
    static constexpr std::size_t kWord = sizeof(std::uint64_t);

    bool plainDelimiter() const {
        return o_.delimiter != '"' && o_.delimiter != '\n' && o_.delimiter != '\r';
    }

    // Where the next `c` is at or after pos (the input's size when there is none), found again
    // only once passed: a plain chunk is searched for quotes and CRs once.
    std::size_t nextOf(char c, std::size_t& cached, std::size_t pos) const {
        if (cached == kNotPlain || cached < pos) {
            const auto* hit =
                static_cast<const char*>(std::memchr(s_.data() + pos, c, s_.size() - pos));
            cached = hit ? static_cast<std::size_t>(hit - s_.data()) : s_.size();
        }
        return cached;
    }

    // A record at pos that holds no quote and ends at an LF, a CRLF or the input's end (the bulk
    // of a watch list), read at once: its fields are the runs between delimiters. kNotPlain for
    // any other record, which record() reads byte by byte.
    std::size_t plainRecord(std::size_t pos) {
        if (isBreak(s_[pos]))
            return kNotPlain;
        const auto* lf =
            static_cast<const char*>(std::memchr(s_.data() + pos, '\n', s_.size() - pos));
        std::size_t end = lf ? static_cast<std::size_t>(lf - s_.data()) : s_.size();
        std::size_t next = lf ? end + 1 : end;
        LineBreak lb = lf ? LineBreak::LF : LineBreak::None;
        if (nextOf('"', quote_, pos) < end)
            return kNotPlain;
        // A CR ends a plain record only as the first half of its CRLF.
        if (const std::size_t cr = nextOf('\r', cr_, pos); cr < end) {
            if (!lf || cr + 1 != end)
                return kNotPlain;
            end = cr;
            lb = LineBreak::CRLF;
        }
        if (end - pos > o_.maxRecordBytes)
            return kNotPlain;
        const std::size_t firstByte = into_.bytes_.size();
        const std::size_t firstField = into_.ends_.size();
        // Eight bytes at a time, copied whole and searched for the delimiter in the word; a
        // copy may run up to eight bytes past the field, into room trimmed off below.
        into_.bytes_.resize(firstByte + (end - pos) + kWord);
        char* const base = into_.bytes_.data();
        char* out = base + firstByte;
        const char* p = s_.data() + pos;
        const char* const stop = s_.data() + end;
        const char* const last = s_.data() + s_.size();
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        const std::uint64_t pattern = kOnes * static_cast<unsigned char>(o_.delimiter);
        while (p != stop) {
            const auto left = static_cast<std::size_t>(stop - p);
            if (std::endian::native != std::endian::little ||
                last - p < static_cast<std::ptrdiff_t>(kWord)) {
                if (*p == o_.delimiter)
                    into_.ends_.push_back(static_cast<std::uint32_t>(out - base));
                else
                    *out++ = *p;
                ++p;
                continue;
            }
            std::uint64_t word = 0;
            std::memcpy(&word, p, kWord);
            std::memcpy(out, &word, kWord);
            const std::uint64_t x = word ^ pattern;
            // The lowest flagged byte is the first delimiter.
            std::uint64_t hit = (x - kOnes) & ~x & kHighs;
            if (left < kWord)
                hit &= (std::uint64_t{1} << (8 * left)) - 1;
            if (hit == 0) {
                const std::size_t n = std::min(left, kWord);
                p += n;
                out += n;
                continue;
            }
            const auto at = static_cast<std::size_t>(std::countr_zero(hit) / 8);
            p += at + 1;
            out += at;
            into_.ends_.push_back(static_cast<std::uint32_t>(out - base));
        }
        into_.ends_.push_back(static_cast<std::uint32_t>(out - base));
        into_.bytes_.resize(static_cast<std::size_t>(out - base));
        const auto count = static_cast<std::uint32_t>(into_.ends_.size() - firstField);
        into_.rows_.push_back(
            {static_cast<std::uint32_t>(firstField), count, line_, pos, end, lb, Problem{}});
        countBreak(lb);
        return next;
    }

    // Empty lines, then one record from `pos`; returns where the next begins.
    std::size_t record(std::size_t pos) {
        while (pos < s_.size() && isBreak(s_[pos])) {
            if (!(s_[pos] == '\n' && pos > 0 && s_[pos - 1] == '\r'))
                ++line_;
            ++pos;
        }
        if (pos >= s_.size())
            return pos;
        const std::size_t begin = pos;
        const long line = line_;
        const std::size_t firstByte = into_.bytes_.size();
        const std::size_t firstField = into_.ends_.size();
        Problem problem;
        // Only a quoted field holds line breaks.
        bool quoted = false;
        for (;;) {
            // A field from pos.
            if (s_[pos] == '"') {
                quoted = true;
                const std::size_t open = pos;
                ++pos;
                for (;;) {
                    const auto* q = static_cast<const char*>(
                        std::memchr(s_.data() + pos, '"', s_.size() - pos));
                    if (!q) {
                        // Never closed: the record ends with the line the quote opened on.
                        problem = {Problem::Kind::UnclosedQuote, line_ + breaksIn(s_, begin, open),
                                   0};
                        std::size_t end = open;
                        while (end < s_.size() && !isBreak(s_[end]))
                            ++end;
                        return finishProblem(begin, end, line, problem, firstByte, firstField);
                    }
                    const auto at = static_cast<std::size_t>(q - s_.data());
                    append(pos, at);
                    pos = at + 1;
                    if (pos < s_.size() && s_[pos] == '"') {
                        append(pos, pos + 1);
                        ++pos;
                        continue;
                    }
                    break;
                }
                endField();
                if (pos < s_.size() && s_[pos] != o_.delimiter && !isBreak(s_[pos])) {
                    problem = {Problem::Kind::TextAfterQuote, line_ + breaksIn(s_, begin, pos),
                               columnOf(s_, pos)};
                    std::size_t end = pos;
                    while (end < s_.size() && !isBreak(s_[end]))
                        ++end;
                    return finishProblem(begin, end, line, problem, firstByte, firstField);
                }
            } else {
                const std::size_t start = pos;
                while (pos < s_.size() && s_[pos] != o_.delimiter && !isBreak(s_[pos]))
                    ++pos;
                append(start, pos);
                endField();
            }
            if (pos < s_.size() && s_[pos] == o_.delimiter) {
                ++pos;
                if (pos >= s_.size() || isBreak(s_[pos])) {
                    endField(); // a last empty field
                    break;
                }
                continue;
            }
            break;
        }
        // pos is at a line break or the end.
        const std::size_t end = pos;
        if (end - begin > o_.maxRecordBytes) {
            problem = {Problem::Kind::TooLong, line, 0};
            return finishProblem(begin, end, line, problem, firstByte, firstField);
        }
        const LineBreak lb = breakAt(pos);
        if (quoted)
            line_ += breaksIn(s_, begin, end);
        countBreak(lb);
        const auto count = static_cast<std::uint32_t>(into_.ends_.size() - firstField);
        into_.rows_.push_back(
            {static_cast<std::uint32_t>(firstField), count, line, begin, end, lb, Problem{}});
        return pos;
    }

    // Reads the line break at pos, moving past it.
    LineBreak breakAt(std::size_t& pos) const {
        if (pos >= s_.size())
            return LineBreak::None;
        if (s_[pos] == '\n') {
            ++pos;
            return LineBreak::LF;
        }
        if (pos + 1 < s_.size() && s_[pos + 1] == '\n') {
            pos += 2;
            return LineBreak::CRLF;
        }
        ++pos;
        return LineBreak::CR;
    }

    void countBreak(LineBreak lb) { line_ += lb != LineBreak::None; }

    std::size_t finishProblem(std::size_t begin, std::size_t end, long line, Problem problem,
                              std::size_t firstByte, std::size_t firstField) {
        into_.bytes_.resize(firstByte);
        into_.ends_.resize(firstField);
        std::size_t pos = end;
        const LineBreak lb = breakAt(pos);
        line_ = line + breaksIn(s_, begin, end);
        countBreak(lb);
        into_.rows_.push_back(
            {static_cast<std::uint32_t>(firstField), 0, line, begin, end, lb, problem});
        return pos;
    }

    void append(std::size_t from, std::size_t to) {
        into_.bytes_.append(s_.data() + from, to - from);
    }
    void endField() { into_.ends_.push_back(static_cast<std::uint32_t>(into_.bytes_.size())); }

    std::string_view s_;
    const ParseOptions& o_;
    Records& into_;
    long line_;
    std::size_t quote_ = kNotPlain, cr_ = kNotPlain;
};

long parseRecords(std::string_view bytes, const ParseOptions& options, Records& into) {
    return Parser(bytes, options, into).run();
}

void Splitter::cutAt(std::uint64_t at) {
    cut_ = at;
    cutRecords_ = records_;
    cutLines_ = lines_;
    if (firstCut_ == 0 && records_ == 1) {
        firstCut_ = at;
        firstCutLines_ = lines_;
    }
}

// Outside quotes and after the first record, a run of bytes with no quote and no CR holds only LF
// line breaks: each one ends a record (or an empty line) and is a place to cut. Such a run is
// passed a line at a time with memchr instead of byte by byte, the bulk of a plain file.
std::size_t Splitter::plainRun(const char* data, std::size_t from, std::size_t to) {
    const char* p = data + from;
    const char* const end = data + to;
    crEndedRecord_ = false;
    while (p < end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* const stop = lf ? lf : end;
        if (stop > p) {
            if (state_ == State::RecordNotBegun)
                recordLine_ = lines_ + 1;
            state_ = stop[-1] == delimiter_ ? State::FieldNotBegun : State::Unquoted;
            pos_ += static_cast<std::uint64_t>(stop - p);
        }
        if (!lf)
            break;
        ++lines_;
        if (state_ != State::RecordNotBegun)
            ++records_;
        state_ = State::RecordNotBegun;
        ++pos_;
        cutAt(pos_);
        p = lf + 1;
    }
    return to;
}

void Splitter::scan(const char* data, std::size_t size) {
    // Shorter runs cost less byte by byte; and a scan of one byte at a time never takes this
    // path, which the tests compare it with.
    constexpr std::size_t kShortestRun = 16;
    // The next quote and CR at or after i; found again once passed.
    const bool plainDelimiter = delimiter_ != '"' && delimiter_ != '\n' && delimiter_ != '\r';
    constexpr std::size_t kUnknown = std::string_view::npos;
    std::size_t quote = kUnknown, cr = kUnknown;
    const auto next = [&](std::size_t& at, char c, std::size_t i) {
        if (at == kUnknown || at < i) {
            const auto* hit = static_cast<const char*>(std::memchr(data + i, c, size - i));
            at = hit ? static_cast<std::size_t>(hit - data) : size;
        }
        return at;
    };
    for (std::size_t i = 0; i < size; ++i, ++pos_) {
        if (plainDelimiter && firstCut_ != 0 && !prevCr_ && state_ != State::Quoted &&
            state_ != State::QuoteInQuoted && state_ != State::Broken) {
            const std::size_t stop = std::min(next(quote, '"', i), next(cr, '\r', i));
            if (stop >= i + kShortestRun)
                i = plainRun(data, i, stop);
            if (i == size)
                break;
        }
        const char c = data[i];
        // A CR followed by anything but LF is a line break of its own, and where a record ended
        // with it, the place to cut is just before this character.
        if (prevCr_ && c != '\n' && crEndedRecord_)
            cutAt(pos_);
        crEndedRecord_ = false;
        const bool term = c == '\n' || c == '\r';
        if (c == '\r' || (c == '\n' && !prevCr_))
            ++lines_;
        prevCr_ = c == '\r';
        // A line break outside quotes ends the record, if one has begun (else an empty line).
        const auto endOfLine = [&] {
            if (state_ != State::RecordNotBegun)
                ++records_;
            state_ = State::RecordNotBegun;
            if (c == '\n')
                cutAt(pos_ + 1);
            else
                crEndedRecord_ = true;
        };
        const auto begin = [&] {
            if (state_ == State::RecordNotBegun)
                recordLine_ = lines_ + 1;
        };
        switch (state_) {
        case State::RecordNotBegun:
        case State::FieldNotBegun:
            if (term) {
                endOfLine();
            } else {
                begin();
                state_ = c == delimiter_ ? State::FieldNotBegun
                         : c == '"'      ? State::Quoted
                                         : State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (term)
                endOfLine();
            else if (c == delimiter_)
                state_ = State::FieldNotBegun;
            break;
        case State::Quoted:
            if (c == '"')
                state_ = State::QuoteInQuoted;
            break;
        case State::QuoteInQuoted:
            if (term)
                endOfLine();
            else if (c == delimiter_)
                state_ = State::FieldNotBegun;
            else
                state_ = c == '"' ? State::Quoted : State::Broken;
            break;
        case State::Broken:
            if (term)
                endOfLine();
            break;
        }
    }
}

} // namespace tellurin::listfile

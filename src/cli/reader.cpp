// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/reader.h"

#include <algorithm>

namespace tellurin::cli {

namespace {

// How much of the file's start the hints look at.
constexpr std::size_t kHeadBytes = 4096;

std::string hintText(const listfile::FormatHint& hint) {
    using Kind = listfile::FormatHint::Kind;
    const std::string option =
        "use --delimiter " +
        (hint.delimiter == '\t' ? std::string("tab") : "'" + std::string(1, hint.delimiter) + "'");
    switch (hint.kind) {
    case Kind::Utf16:
        return "the file is UTF-16; save it as UTF-8";
    case Kind::DoubledBom:
        return "the file begins with two byte-order marks; save it as UTF-8 with one";
    case Kind::SepLine:
        return "the first line is a spreadsheet's '" + std::string("sep=") + hint.delimiter +
               "' line, not a header: remove it and " + option;
    case Kind::OtherDelimiter:
        return "the header looks separated by " +
               (hint.delimiter == '\t' ? std::string("tabs")
                                       : "'" + std::string(1, hint.delimiter) + "'") +
               ": " + option;
    case Kind::None:
        break;
    }
    return {};
}

// The header line has ended: a line break outside quotes.
bool lineEnded(std::string_view s) {
    bool quoted = false;
    for (char c : s) {
        // A doubled quote inside a quoted field flips the state twice and so leaves it as it was:
        // in "a""b" the field stays quoted up to its last quote.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            return true;
    }
    return false;
}

} // namespace

// With delimiter 0 the splitter's comma only fills the place: readHeader makes a new splitter once
// the delimiter is known, before any byte is scanned.
BatchReader::BatchReader(ByteSource& in, char delimiter, std::size_t maxRecordBytes)
    : in_(in), delimiter_(delimiter), maxRecord_(maxRecordBytes),
      splitter_(delimiter == 0 ? ',' : delimiter) {}

// Appends one block to `into` and trims it to the bytes that came; a failed read restores the old
// length. A negative count is the negated errno, and 0 sets ended_. The bytes are not scanned
// here: each caller must pass them to the splitter once and in order, or its offsets no longer fit
// the stream.
bool BatchReader::readBlock(std::string& into) {
    const std::size_t old = into.size();
    into.resize(old + kBlockBytes);
    const long n = in_.read(into.data() + old, kBlockBytes);
    into.resize(old + static_cast<std::size_t>(std::max(n, 0L)));
    if (n < 0) {
        error_ = BatchError{BatchError::Stage::Read, static_cast<int>(-n), {}};
        return false;
    }
    read_.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    ended_ = n == 0;
    return true;
}

bool BatchReader::readMore() {
    const std::size_t old = pending_.size();
    if (!readBlock(pending_))
        return false;
    // Only the new bytes are scanned, since the splitter carries its quote state and counts over
    // from the earlier ones.
    splitter_.scan(pending_.data() + old, pending_.size() - old);
    return true;
}

// Splits the header record, the first `headerBytes` of what is pending, and maps its columns.
std::optional<BatchError> BatchReader::mapHeaderRecord(std::size_t headerBytes) {
    using Stage = BatchError::Stage;
    listfile::Records header;
    listfile::parseRecords(std::string_view(pending_).substr(0, headerBytes),
                           listfile::ParseOptions{format_.delimiter, 1, maxRecord_}, header);
    if (header.size() == 0)
        return BatchError{Stage::Header, 0, "no header row"};
    const listfile::Records::Row& row = header.row(0);
    if (row.problem)
        return BatchError{Stage::Header, 0, row.problem.text()};
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < row.count; ++i) {
        names.push_back(header.field(row.first + i));
        // The copies outlive this call, whereas readHeader erases the header's bytes from pending_
        // once they are mapped.
        headerFields_.emplace_back(names.back());
    }
    listfile::HeaderProblem problem;
    const std::optional<listfile::Header> mapped = listfile::mapHeader(names, problem);
    if (!mapped) {
        // Say what the file seems to be rather than which column is missing from it.
        const listfile::FormatHint hint = problem.kind == listfile::HeaderProblem::Kind::Missing
                                              ? listfile::formatHint(head_, format_.delimiter)
                                              : listfile::FormatHint{};
        return BatchError{Stage::Header, 0, hint ? hintText(hint) : problem.text()};
    }
    header_ = *mapped;
    if (row.lineBreak != listfile::LineBreak::None)
        format_.lineBreak = row.lineBreak;
    return std::nullopt;
}

std::optional<BatchError> BatchReader::readHeader() {
    using Stage = BatchError::Stage;
    const auto tooLong = [&] {
        return BatchError{Stage::Header, 0, "line 1: a record longer than 64 MiB"};
    };
    // The mark may come split over reads; the delimiter's guess wants the header line whole.
    while (!ended_ &&
           (pending_.size() < listfile::kBom.size() || (delimiter_ == 0 && !lineEnded(pending_)))) {
        // Not readMore: the splitter can't scan before the delimiter is known and the mark is
        // gone. The bytes gathered here are scanned together further down.
        if (!readBlock(pending_))
            return error_;
        if (pending_.size() > maxRecord_ + kChunkBytes)
            return tooLong();
    }
    // Taken before the mark is erased, so that the hints see the file's true start, a doubled mark
    // included.
    head_.assign(pending_, 0, std::min(pending_.size(), kHeadBytes));
    format_.bom = pending_.starts_with(listfile::kBom);
    if (format_.bom)
        pending_.erase(0, listfile::kBom.size());
    format_.delimiter = delimiter_ != 0 ? delimiter_ : listfile::guessDelimiter(pending_);
    guessed_ = delimiter_ == 0;
    // Offset 0 of this splitter is the first byte after the mark, and all later offsets count from
    // there.
    splitter_ = listfile::Splitter(format_.delimiter);
    splitter_.scan(pending_.data(), pending_.size());
    while (!ended_ && splitter_.firstCut() == 0) {
        if (!readMore())
            return error_;
        if (pending_.size() > maxRecord_ + kChunkBytes)
            return tooLong();
    }

    // A first cut of 0 means the input ended without a line break after the header: everything
    // pending is then the header.
    const std::size_t headerBytes = splitter_.firstCut() != 0
                                        ? static_cast<std::size_t>(splitter_.firstCut())
                                        : pending_.size();
    if (std::optional<BatchError> problem = mapHeaderRecord(headerBytes))
        return problem;
    pending_.erase(0, headerBytes);
    // From here on a splitter offset minus pendingStart_ is an index into pending_, so the two
    // must change together.
    pendingStart_ = headerBytes;
    nextLine_ = splitter_.linesBeforeFirstCut() + 1;
    nextRow_ = 1;
    return std::nullopt;
}

// Reads until at least kChunkBytes are pending and a record has ended among them, then cuts at the
// last record end and keeps the rest. With 131072 bytes pending and the last end at 120000, the
// chunk gets 120000 bytes and 11072 wait for the next call. At the end of the input all that is
// left goes out, even without a final line break.
bool BatchReader::next(Chunk& c) {
    for (;;) {
        const bool cut = splitter_.lastCut() > pendingStart_;
        if (ended_ || (cut && pending_.size() >= kChunkBytes))
            break;
        const std::size_t cutAt =
            cut ? static_cast<std::size_t>(splitter_.lastCut() - pendingStart_) : 0;
        // Only the unfinished record after the last cut is measured; whole records before it don't
        // count towards the limit.
        if (pending_.size() - cutAt > maxRecord_) {
            // The records before the long one go first.
            if (cut)
                break;
            skipOversized(c);
            return true;
        }
        if (!readMore())
            return false;
    }
    c.firstLine = nextLine_;
    c.firstRow = nextRow_;
    if (ended_) {
        if (pending_.empty())
            return false;
        c.raw.swap(pending_);
        // The swap left the chunk's former buffer here; unless it is emptied, the next call would
        // hand it out as input.
        pending_.clear();
        return true;
    }
    const auto at = static_cast<std::size_t>(splitter_.lastCut() - pendingStart_);
    // The chunk takes over the large buffer without a copy, and only the short tail is copied
    // back.
    c.raw.swap(pending_);
    pending_.assign(c.raw, at, std::string::npos);
    c.raw.resize(at);
    pendingStart_ = splitter_.lastCut();
    nextLine_ = splitter_.linesBeforeCut() + 1;
    // The splitter counts the header too, so its count is already the next row's number: the
    // header and ten rows make 11.
    nextRow_ = splitter_.recordsBeforeCut();
    return true;
}

void BatchReader::skipOversized(Chunk& c) {
    c.oversized = true;
    c.firstLine = splitter_.recordLine();
    c.firstRow = splitter_.records();
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::string().swap(pending_);
    const std::uint64_t start = pendingStart_;
    std::string block;
    while (!ended_) {
        block.clear();
        if (!readBlock(block))
            return;
        // Taken before the block is scanned, so it is the stream offset of the block's first byte.
        const std::uint64_t blockStart = splitter_.scanned();
        // Byte by byte to the record's end: the next chunk begins there.
        std::size_t i = 0;
        // The splitter tells only its latest cut: scanning the whole block at once could move it
        // past several records, which would then be lost.
        while (i < block.size() && splitter_.lastCut() <= start)
            splitter_.scan(block.data() + i++, 1);
        if (splitter_.lastCut() > start) {
            pendingStart_ = splitter_.lastCut();
            nextLine_ = splitter_.linesBeforeCut() + 1;
            nextRow_ = splitter_.recordsBeforeCut();
            pending_.assign(block, static_cast<std::size_t>(pendingStart_ - blockStart),
                            std::string::npos);
            // The first i bytes have been scanned already; scanning the others brings the splitter
            // level with the end of pending_, as readMore expects.
            splitter_.scan(block.data() + i, block.size() - i);
            return;
        }
    }
    // The long record ran to the end of the input.
    pendingStart_ = splitter_.scanned();
}

} // namespace tellurin::cli

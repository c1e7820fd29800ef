// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Batches in memory, and a check that the record splitter's cuts leave chunks that parse, each
// on its own, into exactly the records of the whole input, with the same line numbers and row
// counts. Qt-free: the fuzz target and the benchmark use it too.

#include "cli/stream.h"
#include "listfile/records.h"

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

namespace tellurin::testing {

// Hands out at most `block` bytes a read, so records straddle reads.
class StringSource : public cli::ByteSource {
public:
    explicit StringSource(std::string_view s, std::size_t block = std::size_t{1} << 16)
        : s_(s), block_(block) {}
    long read(char* buf, std::size_t size) override {
        const std::size_t n = std::min({size, block_, s_.size() - pos_});
        std::copy_n(s_.data() + pos_, n, buf);
        pos_ += n;
        return static_cast<long>(n);
    }

private:
    std::string_view s_;
    std::size_t block_;
    std::size_t pos_ = 0;
};

class StringSink : public cli::ByteSink {
public:
    int write(std::string_view bytes) override {
        if (failAfter != std::string::npos && out.size() + bytes.size() > failAfter)
            return failWith;
        out.append(bytes);
        return 0;
    }
    // A write that would take the output past this many bytes fails with failWith.
    std::size_t failAfter = std::string::npos;
    int failWith = 0;
    std::string out;
};

struct ParsedRecord {
    std::vector<std::string> fields;
    long line;
    listfile::Problem problem{};
    std::string raw{};
    bool operator==(const ParsedRecord&) const = default;
};

inline std::vector<ParsedRecord> parseAll(std::string_view bytes, long firstLine,
                                          char delimiter = ',') {
    listfile::Records records;
    listfile::parseRecords(bytes, listfile::ParseOptions{delimiter, firstLine}, records);
    std::vector<ParsedRecord> out;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const auto& row = records.row(r);
        ParsedRecord p{{},
                       row.line,
                       row.problem,
                       std::string(bytes.substr(row.rawBegin, row.rawEnd - row.rawBegin))};
        for (std::uint32_t i = 0; i < row.count; ++i)
            p.fields.emplace_back(records.field(row.first + i));
        out.push_back(std::move(p));
    }
    return out;
}

// What a splitter tells of the bytes it has scanned.
struct SplitterState {
    std::uint64_t lastCut, firstCut, scanned;
    long recordsBeforeCut, linesBeforeCut, linesBeforeFirstCut, records, lines, recordLine;
    bool inRecord;
    bool operator==(const SplitterState&) const = default;
};

inline SplitterState stateOf(const listfile::Splitter& s) {
    return {s.lastCut(),          s.firstCut(),       s.scanned(),
            s.recordsBeforeCut(), s.linesBeforeCut(), s.linesBeforeFirstCut(),
            s.records(),          s.lines(),          s.inRecord() ? s.recordLine() : 0,
            s.inRecord()};
}

// Empty when the cuts are sound, and the splitter stands in the same place whether it scans the
// bytes one at a time or in blocks; else what went wrong.
inline std::string checkCuts(std::string_view bytes, char delimiter = ',') {
    const std::vector<ParsedRecord> whole = parseAll(bytes, 1, delimiter);
    // Byte by byte, so every cut the splitter finds is seen.
    listfile::Splitter splitter(delimiter);
    struct Cut {
        std::uint64_t at;
        long records, lines;
    };
    std::vector<Cut> cuts{{0, 0, 0}};
    std::vector<SplitterState> states{stateOf(splitter)};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        splitter.scan(bytes.data() + i, 1);
        states.push_back(stateOf(splitter));
        if (splitter.lastCut() != cuts.back().at)
            cuts.push_back(
                {splitter.lastCut(), splitter.recordsBeforeCut(), splitter.linesBeforeCut()});
    }
    // Scanned in longer blocks (where runs without quotes are passed a line at a time), the
    // splitter stands where it stood byte by byte after each.
    for (const std::size_t block : {std::size_t{20}, std::size_t{64}, bytes.size()}) {
        listfile::Splitter blocks(delimiter);
        for (std::size_t at = 0; at < bytes.size(); at += block) {
            const std::size_t n = std::min(block, bytes.size() - at);
            blocks.scan(bytes.data() + at, n);
            if (!(stateOf(blocks) == states[at + n]))
                return "scanned in blocks of " + std::to_string(block) +
                       ", the splitter stands elsewhere after byte " + std::to_string(at + n);
        }
    }
    cuts.push_back({bytes.size(), -1, -1});
    std::vector<ParsedRecord> pieces;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        if (static_cast<long>(pieces.size()) != cuts[c].records && c > 0)
            return "cut at byte " + std::to_string(cuts[c].at) + " counts " +
                   std::to_string(cuts[c].records) + " records before it, not " +
                   std::to_string(pieces.size());
        const auto part = parseAll(bytes.substr(cuts[c].at, cuts[c + 1].at - cuts[c].at),
                                   cuts[c].lines + 1, delimiter);
        pieces.insert(pieces.end(), part.begin(), part.end());
    }
    if (pieces != whole)
        return "the chunks parse into other records than the whole input";
    for (const Cut& c : cuts) {
        if (c.records == 1 && splitter.firstCut() != c.at)
            return "the first cut is not the end of the first record";
        if (c.records == 1)
            break;
    }
    return {};
}

} // namespace tellurin::testing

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

// Empty when the cuts are sound, else what went wrong.
inline std::string checkCuts(std::string_view bytes, char delimiter = ',') {
    const std::vector<ParsedRecord> whole = parseAll(bytes, 1, delimiter);
    // Byte by byte, so every cut the splitter finds is seen.
    listfile::Splitter splitter(delimiter);
    struct Cut {
        std::uint64_t at;
        long records, lines;
    };
    std::vector<Cut> cuts{{0, 0, 0}};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        splitter.scan(bytes.data() + i, 1);
        if (splitter.lastCut() != cuts.back().at)
            cuts.push_back(
                {splitter.lastCut(), splitter.recordsBeforeCut(), splitter.linesBeforeCut()});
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

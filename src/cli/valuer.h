// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch's middle stage, run by the workers: parses a chunk's records and values each row,
// writing its output line and its report (if any) into the chunk.

#include "cli/batch.h"
#include "cli/chunk.h"
#include "cli/rows.h"
#include "listfile/format.h"
#include "listfile/header.h"

#include <string>
#include <string_view>

namespace tellurin::cli {

class Valuer {
public:
    Valuer(const listfile::Header& header, const listfile::Format& format,
           const BatchOptions& options)
        : header_(header), format_(format), options_(options),
          plainFigures_(listfile::kDelimiters.find(format.delimiter) != std::string_view::npos) {}

    void value(Chunk& c) const;

private:
    void valueRow(Chunk& c, std::size_t r) const;
    void oversizedRow(Chunk& c) const;
    void report(Chunk& c, long line, const std::string& text) const;
    std::string rowProblem(const listfile::Records& records,
                           const listfile::Records::Row& row) const;
    bool writtenAsRead(const Chunk& c, const listfile::Records::Row& row) const;
    void appendOwnFields(std::string& out, const Chunk& c, const listfile::Records::Row& row) const;
    void appendAdded(std::string& out, const RowResult& result, const PriceResult* price) const;
    void appendExtraFields(std::string& out, const Chunk& c,
                           const listfile::Records::Row& row) const;

    const listfile::Header& header_;
    const listfile::Format& format_;
    const BatchOptions& options_;
    // Exact figures and flags are digits, signs, points and letters: never quoted with the
    // delimiters a watch list may use.
    const bool plainFigures_;
};

} // namespace tellurin::cli

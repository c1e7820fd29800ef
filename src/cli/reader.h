// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch's first stage: reads the input in blocks, takes off the byte-order mark, finds the
// header and then cuts the rest into chunks of whole records for the workers. A record longer
// than the limit is not kept: it becomes a chunk of its own without bytes, and reading goes on
// after it, so memory stays bounded whatever the file holds.

#include "cli/batcherror.h"
#include "cli/chunk.h"
#include "cli/stream.h"
#include "listfile/format.h"
#include "listfile/header.h"
#include "listfile/records.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tellurin::cli {

class BatchReader {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;
    // A chunk is cut at the first record end after this many bytes.
    static constexpr std::size_t kChunkBytes = std::size_t{128} * 1024;

    // `delimiter`: the one to read with, or 0 to guess it from the header line.
    BatchReader(ByteSource& in, char delimiter,
                std::size_t maxRecordBytes = listfile::kMaxRecordBytes);

    // Reads the header; nullopt when it is good (header() and format() then tell), else why not.
    std::optional<BatchError> readHeader();
    [[nodiscard]] const listfile::Header& header() const { return header_; }
    // The header's fields as they were read.
    [[nodiscard]] const std::vector<std::string>& headerFields() const { return headerFields_; }
    [[nodiscard]] const listfile::Format& format() const { return format_; }
    // The delimiter was guessed (readHeader with 0).
    [[nodiscard]] bool guessed() const { return guessed_; }

    // Fills `c` with the next whole records (or one oversized record); false at the end of the
    // input, with `c` left empty, or on a read error (error() then says).
    bool next(Chunk& c);
    [[nodiscard]] const std::optional<BatchError>& error() const { return error_; }
    // Input bytes read so far; read from another thread for the progress bar.
    [[nodiscard]] const std::atomic<std::uint64_t>& bytesRead() const { return read_; }

private:
    std::optional<BatchError> mapHeaderRecord(std::size_t headerBytes);
    bool readMore();
    bool readBlock(std::string& into);
    void skipOversized(Chunk& c);

    ByteSource& in_;
    char delimiter_;
    std::size_t maxRecord_;
    listfile::Splitter splitter_;
    listfile::Header header_;
    std::vector<std::string> headerFields_;
    listfile::Format format_;
    bool guessed_ = false;
    // Bytes after the last cut handed out; pendingStart_ is their offset in the stream (the
    // byte-order mark left out).
    std::string pending_;
    std::uint64_t pendingStart_ = 0;
    // The line and row number of the first record of the next chunk.
    long nextLine_ = 1;
    long nextRow_ = 1;
    std::string head_; // the first bytes as read, for the hints
    bool ended_ = false;
    std::optional<BatchError> error_;
    std::atomic<std::uint64_t> read_{0};
};

} // namespace tellurin::cli

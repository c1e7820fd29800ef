// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values a watch list: a CSV file whose header names the five figures' columns, and optionally
// a price column, which adds the market-price analysis. Streams: rows are read in chunks, valued
// on worker threads and written in input order, so memory stays the same whatever the file's
// length.

#include "valuation/engine.h" // NumberSettings

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tellurin::cli {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read into `buf`, 0 at the end of the input, -1 on a read error.
    virtual long read(char* buf, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool write(std::string_view bytes) = 0;
};

struct BatchOptions {
    NumberSettings numbers{".", ","};
    int jobs = 1;
    // Names the input in diagnostics: "<inputName>:<line>: row 3: ...".
    std::string inputName = "-";
    // One line of standard error, without its newline; called from one thread at a time.
    std::function<void(std::string_view)> diagnostic;
    // Rows written and bytes read so far; called from the thread that writes, after each chunk.
    std::function<void(long rows, std::uint64_t bytes)> progress;
};

struct BatchResult {
    // SomeFailed: a row gave no value, or its price is no number (its value stands).
    enum class Status { Valued, SomeFailed, Error };
    Status status = Status::Valued;
    long rows = 0;
    long failed = 0;
    long unreadablePrices = 0;
    // For Error: what stopped the batch (a missing column, a read or write failure).
    std::string error;
};

BatchResult runBatch(ByteSource& in, ByteSink& out, const BatchOptions& options);

} // namespace tellurin::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values a watch list: a CSV file whose header names the five figures' columns, and optionally
// a price column, which adds the market-price analysis. Streams: rows are read in chunks
// (reader.h), valued on worker threads (valuer.h, pipeline.h) and written in input order
// (writer.h), so memory stays the same whatever the file's length.

#include "cli/batcherror.h"
#include "cli/stream.h"
#include "valuation/engine.h" // NumberSettings

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tellurin::cli {

struct BatchOptions {
    NumberSettings numbers{".", ","};
    int jobs = 1;
    // The delimiter, or 0 to guess it from the header line.
    char delimiter = ',';
    // Write the input's byte-order mark (when it has one) at the start of the output; most CSV
    // tools take it for part of the first heading.
    bool keepBom = false;
    // Names the input in diagnostics: "<inputName>:<line>: row 3: ...".
    std::string inputName = "-";
    // One line of standard error, without its newline; called from one thread at a time.
    std::function<void(std::string_view)> diagnostic;
    // Rows written and bytes read so far; called from the thread that writes, after each chunk.
    std::function<void(long rows, std::uint64_t bytes)> progress;
    // The delimiter that was guessed, before any row is read.
    std::function<void(char)> guessed;
    // Starts a thread (tests replace it); empty: std::thread.
    std::function<std::thread(std::function<void()>)> spawn;
};

struct BatchResult {
    // SomeFailed: a row gave no value, or its price is no number (its value stands).
    enum class Status { Valued, SomeFailed, Error };
    Status status = Status::Valued;
    long rows = 0;
    long failed = 0;
    long unreadablePrices = 0;
    // The workers that valued the rows (0: the calling thread alone).
    int workers = 0;
    // For Error: what stopped the batch.
    std::optional<BatchError> error;
};

BatchResult runBatch(ByteSource& in, ByteSink& out, const BatchOptions& options);

} // namespace tellurin::cli

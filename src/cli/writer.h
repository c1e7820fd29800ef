// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch's last stage: writes the heading and then the valued chunks in input order, hands
// their reports on and keeps the counts. A failed write keeps its errno.

#include "cli/batch.h"
#include "cli/batcherror.h"
#include "cli/chunk.h"
#include "cli/stream.h"
#include "listfile/format.h"
#include "listfile/header.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tellurin::cli {

class BatchWriter {
public:
    BatchWriter(ByteSink& sink, const BatchOptions& options,
                const std::atomic<std::uint64_t>& bytesRead)
        : sink_(sink), options_(options), read_(bytesRead) {}

    // The header's fields, then the added columns' names.
    bool writeHeading(const std::vector<std::string>& fields, const listfile::Header& header,
                      const listfile::Format& format);
    // False once a write has failed (error() says why); nothing more is written then.
    bool write(const Chunk& c);

    [[nodiscard]] long rows() const { return rows_; }
    [[nodiscard]] long failed() const { return failed_; }
    [[nodiscard]] long unreadablePrices() const { return unreadablePrices_; }
    [[nodiscard]] const std::optional<BatchError>& error() const { return error_; }

private:
    bool put(std::string_view bytes);

    ByteSink& sink_;
    const BatchOptions& options_;
    const std::atomic<std::uint64_t>& read_;
    long rows_ = 0;
    long failed_ = 0;
    long unreadablePrices_ = 0;
    std::optional<BatchError> error_;
};

} // namespace tellurin::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run of whole records, the unit that travels from the reader to a worker that values it and
// on to the writer; and the pool that hands written chunks back to the reader to fill again.

#include "listfile/records.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tellurin::cli {

struct Chunk {
    std::string raw;
    long firstLine = 1;
    long firstRow = 1; // the number of its first row; row 1 is the first after the header
    // A record longer than the limit stands here alone, without its bytes: it is one failed row.
    bool oversized = false;
    listfile::Records records;
    std::string out;
    std::string diagnostics; // one report a line, each ending with '\n'
    long failed = 0;
    long unreadablePrices = 0;
    // The input bytes counted against the pipeline's bound while the chunk is on the way.
    std::size_t weight = 0;

    void clear();
};

// Written chunks come back for the reader to fill again: their buffers keep their capacity, so
// a long batch allocates (and faults in) its memory once. A chunk that grew far beyond the usual
// size (a very long record) gives its memory back instead.
class ChunkPool {
public:
    explicit ChunkPool(std::size_t usualBytes) : usual_(usualBytes) {}
    std::unique_ptr<Chunk> get();
    void put(std::unique_ptr<Chunk> c);

private:
    std::size_t usual_;
    std::mutex m_;
    std::vector<std::unique_ptr<Chunk>> free_;
};

} // namespace tellurin::cli

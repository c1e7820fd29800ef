// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/chunk.h"

namespace tellurin::cli {

// Recycles chunks between uses: put() empties one, trims its buffers and shelves it, and get()
// hands out the one shelved last, or a new one rather than wait.
void Chunk::clear() {
    raw.clear();
    firstLine = 1;
    firstRow = 1;
    oversized = false;
    records.clear();
    out.clear();
    diagnostics.clear();
    failed = 0;
    unreadablePrices = 0;
    weight = 0;
}

std::unique_ptr<Chunk> ChunkPool::get() {
    {
        std::lock_guard lock(m_);
        if (!free_.empty()) {
            auto c = std::move(free_.back());
            free_.pop_back();
            return c;
        }
    }
    return std::make_unique<Chunk>();
}

void ChunkPool::put(std::unique_ptr<Chunk> c) {
    c->clear();
    // Clearing keeps capacity, so only swapping with an empty string frees it; with a usual size
    // of 1 MiB, buffers up to 4 MiB stay.
    const std::size_t keep = usual_ * 4;
    if (c->raw.capacity() > keep)
        std::string().swap(c->raw);
    if (c->out.capacity() > keep)
        std::string().swap(c->out);
    if (c->diagnostics.capacity() > keep)
        std::string().swap(c->diagnostics);
    c->records.shrink(keep);
    std::lock_guard lock(m_);
    free_.push_back(std::move(c));
}

} // namespace tellurin::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chunks travel reader -> workers -> writer: the reader submits them, workers value them in any
// order and one writing thread writes them in input order. What is on the way at once is
// bounded twice: by a count (twice the workers) and by the input bytes (whatever the count), so
// memory stays flat for short rows and bounded for very long ones.
//
// Threads are started as far as the system allows: start() reports how many workers run, and
// with none (not even the writing thread) the caller values and writes on its own thread.

#include "cli/chunk.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tellurin::cli {

class Pipeline {
public:
    using Work = std::function<void(Chunk&)>;
    // False when writing has failed: the pipeline then takes no more chunks.
    using Write = std::function<bool(Chunk&)>;
    // Starts a thread; tests replace it to make the system refuse threads.
    using Spawn = std::function<std::thread(std::function<void()>)>;

    static constexpr std::size_t kMaxBytesInFlight = std::size_t{256} << 20;

    Pipeline(Work work, Write write, ChunkPool& pool, std::size_t maxBytesInFlight,
             Spawn spawn = {});
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Starts the writing thread and up to `jobs` workers; the workers started, 0 when not even
    // one (with the writing thread) could be.
    int start(int jobs);

    // Waits for room; false once writing has failed.
    bool submit(std::unique_ptr<Chunk> c);
    // Waits for every chunk to be written; false when a write failed.
    bool finish();
    // A worker or the writer ran out of memory (the pipeline then stopped).
    [[nodiscard]] bool outOfMemory() const { return outOfMemory_; }

private:
    void work();
    void writeInOrder();

    Work work_;
    Write write_;
    ChunkPool& pool_;
    const std::size_t maxBytes_;
    Spawn spawn_;
    std::size_t limit_ = 0;
    std::mutex m_;
    std::condition_variable workReady_, done_, room_;
    std::deque<std::pair<long, std::unique_ptr<Chunk>>> todo_;
    std::map<long, std::unique_ptr<Chunk>> finished_;
    std::size_t inFlight_ = 0;
    std::size_t bytesInFlight_ = 0;
    long submitted_ = 0;
    bool closed_ = false;
    bool writeFailed_ = false;
    bool outOfMemory_ = false;
    std::vector<std::thread> workers_;
    std::thread writer_;
};

} // namespace tellurin::cli

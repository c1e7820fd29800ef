// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline.h"

#include <malloc.h>
#include <new>
#include <sys/mman.h>
#include <sys/resource.h>
#include <system_error>
#include <utility>

namespace tellurin::cli {

Pipeline::Pipeline(Work work, Write write, ChunkPool& pool, std::size_t maxBytesInFlight,
                   Spawn spawn)
    : work_(std::move(work)), write_(std::move(write)), pool_(pool), maxBytes_(maxBytesInFlight),
      spawn_(spawn ? std::move(spawn)
                   : Spawn([](std::function<void()> f) { return std::thread(std::move(f)); })) {}

Pipeline::~Pipeline() {
    finish();
}

int Pipeline::start(int jobs) {
    // Each thread's own allocator arena reserves 64 MiB of address space when it is made; under
    // a limit those would take what the chunks need, depending on which thread allocates first:
    // the threads share the main arena instead.
    struct rlimit space {};
    // mallopt changes settings that other threads read without a lock: it runs before this
    // pipeline starts its threads, in a process (the command line, a test, a benchmark) that
    // runs nothing else meanwhile.
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        ::mallopt(M_ARENA_MAX, 1); // NOLINT(concurrency-mt-unsafe)
    // Under a limit on the address space, thread stacks could take all of it and leave the
    // chunks none: this much is kept back while the threads start.
    // (As much of it as there is, up to a quarter of a gigabyte.)
    std::size_t kept = std::size_t{256} << 20;
    void* headroom = MAP_FAILED;
    for (; kept >= (std::size_t{16} << 20) && headroom == MAP_FAILED; kept /= 2)
        headroom =
            ::mmap(nullptr, kept, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    kept *= 2;
    const auto giveBack = [&] {
        if (headroom != MAP_FAILED)
            ::munmap(headroom, kept);
        headroom = MAP_FAILED;
    };
    try {
        writer_ = spawn_([this] { writeInOrder(); });
    } catch (const std::system_error&) {
        giveBack();
        return 0;
    }
    for (int i = 0; i < jobs; ++i) {
        try {
            workers_.push_back(spawn_([this] { work(); }));
        } catch (const std::system_error&) {
            break;
        }
    }
    giveBack();
    if (workers_.empty()) {
        finish();
        return 0;
    }
    limit_ = workers_.size() * 2;
    return static_cast<int>(workers_.size());
}

bool Pipeline::submit(std::unique_ptr<Chunk> c) {
    const std::size_t bytes = c->raw.size();
    std::unique_lock lock(m_);
    // One chunk may always be on the way, however long it is.
    room_.wait(lock, [&] {
        return writeFailed_ ||
               (inFlight_ < limit_ && (inFlight_ == 0 || bytesInFlight_ + bytes <= maxBytes_));
    });
    if (writeFailed_)
        return false;
    ++inFlight_;
    bytesInFlight_ += bytes;
    c->weight = bytes;
    todo_.emplace_back(submitted_++, std::move(c));
    workReady_.notify_one();
    return true;
}

bool Pipeline::finish() {
    {
        std::lock_guard lock(m_);
        if (closed_)
            return !writeFailed_;
        closed_ = true;
    }
    workReady_.notify_all();
    done_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    if (writer_.joinable())
        writer_.join();
    return !writeFailed_;
}

void Pipeline::work() {
    for (;;) {
        std::pair<long, std::unique_ptr<Chunk>> job;
        {
            std::unique_lock lock(m_);
            workReady_.wait(lock, [&] { return !todo_.empty() || closed_; });
            if (todo_.empty())
                return;
            job = std::move(todo_.front());
            todo_.pop_front();
        }
        try {
            work_(*job.second);
        } catch (const std::bad_alloc&) {
            std::lock_guard lock(m_);
            outOfMemory_ = writeFailed_ = true;
        }
        {
            std::lock_guard lock(m_);
            finished_.emplace(job.first, std::move(job.second));
        }
        done_.notify_one();
    }
}

void Pipeline::writeInOrder() {
    long next = 0;
    for (;;) {
        std::unique_ptr<Chunk> c;
        {
            std::unique_lock lock(m_);
            done_.wait(lock,
                       [&] { return finished_.count(next) || (closed_ && next == submitted_); });
            if (!finished_.count(next))
                return;
            c = std::move(finished_[next]);
            finished_.erase(next);
        }
        const std::size_t bytes = c->weight;
        bool failed = false;
        {
            std::lock_guard lock(m_);
            failed = writeFailed_;
        }
        bool ok = false;
        try {
            ok = !failed && write_(*c);
        } catch (const std::bad_alloc&) {
            std::lock_guard lock(m_);
            outOfMemory_ = true;
        }
        pool_.put(std::move(c));
        ++next;
        {
            std::lock_guard lock(m_);
            if (!ok)
                writeFailed_ = true;
            --inFlight_;
            bytesInFlight_ -= bytes;
        }
        room_.notify_one();
    }
}

} // namespace tellurin::cli

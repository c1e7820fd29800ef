// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values a whole list on worker threads, a run of rows at a time, while the rows stay as they
// are (the list takes no edits meanwhile). Each row's result goes to its own slot, so the
// workers share nothing but the count of runs handed out.

#include "watchlist/listrow.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace tellurin::watchlist {

class Valuer {
public:
    // `finished` runs once, on a worker thread, after the last row is valued (not after a
    // cancel). The rows and the layout must outlive the valuer.
    Valuer(const ListLayout& layout, const std::vector<ListRow>& rows, NumberSettings numbers,
           std::function<void()> finished, unsigned threads = 0);
    ~Valuer();
    Valuer(const Valuer&) = delete;
    Valuer& operator=(const Valuer&) = delete;

    [[nodiscard]] long done() const { return done_.load(std::memory_order_acquire); }
    [[nodiscard]] long total() const { return static_cast<long>(rows_.size()); }
    [[nodiscard]] bool finished() const { return done() == total(); }
    // The results, by row; once finished.
    std::vector<RowResult> take() { return std::move(results_); }

private:
    void work();

    const ListLayout& layout_;
    const std::vector<ListRow>& rows_;
    const NumberSettings numbers_;
    std::function<void()> finished_;
    std::vector<RowResult> results_;
    std::atomic<std::size_t> next_{0};
    std::atomic<long> done_{0};
    std::atomic<bool> cancelled_{false};
    std::vector<std::thread> threads_;
};

} // namespace tellurin::watchlist

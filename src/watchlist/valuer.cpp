// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/valuer.h"

#include <algorithm>
#include <system_error>

namespace tellurin::watchlist {

namespace {
// Small enough that every thread gets its share of a list of a few thousand rows, large enough
// that handing runs out costs nothing.
constexpr std::size_t kRun = 256;
} // namespace

Valuer::Valuer(const ListLayout& layout, const std::vector<ListRow>& rows, NumberSettings numbers,
               std::function<void()> finished, unsigned threads)
    : layout_(layout), rows_(rows), numbers_(std::move(numbers)), finished_(std::move(finished)),
      results_(rows.size()) {
    if (threads == 0)
        threads = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t runs = (rows.size() + kRun - 1) / kRun;
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(runs, 1)));
    for (unsigned i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // As many workers as the system gives; with none, this thread does the work.
            break;
        }
    }
    if (threads_.empty())
        work();
}

Valuer::~Valuer() {
    cancelled_ = true;
    for (std::thread& t : threads_)
        t.join();
}

void Valuer::work() {
    for (;;) {
        const std::size_t first = next_.fetch_add(kRun);
        if (first >= rows_.size() || cancelled_)
            return;
        const std::size_t end = std::min(rows_.size(), first + kRun);
        for (std::size_t r = first; r < end; ++r)
            results_[r] = computeRow(rows_[r], layout_, numbers_);
        const auto count = static_cast<long>(end - first);
        if (done_.fetch_add(count, std::memory_order_acq_rel) + count == total() && finished_)
            finished_();
    }
}

} // namespace tellurin::watchlist

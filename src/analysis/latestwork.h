// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work too long for the keystroke path (the price analysis and the table at long terms) runs on
// the thread pool. Only the latest request counts: while one runs, a newer one waits in its place,
// and a result arrives only when no newer request was made since, so a window never shows a
// result for figures other than its current ones.

// The threshold, kLongTerm, is the valuation library's (valuation/analysis.h).

#include "valuation/analysis.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

namespace tellurin {

class LatestWork : public QObject {
    Q_OBJECT
public:
    // What a finished computation hands back: runs on the window's thread.
    using Delivery = std::function<void()>;
    using Work = std::function<Delivery()>;

    explicit LatestWork(QObject* parent = nullptr);
    ~LatestWork() override;

    // Runs work on the pool; its delivery runs here afterwards unless start or cancel is called
    // again before then.
    void start(Work work);
    // Nothing requested so far is delivered.
    void cancel();
    // Whether a requested result has not been delivered yet.
    bool pending() const { return pending_; }

signals:
    // After each delivery.
    void delivered();

private:
    void launch(Work work, std::uint64_t generation);
    void finished(const Delivery& delivery, std::uint64_t generation);

    std::uint64_t generation_ = 0;
    bool running_ = false;
    bool pending_ = false;
    Work waiting_;
    std::uint64_t waitingGeneration_ = 0;
    // Held by the pool's tasks too: a task that ends after the window has gone finds it reset.
    std::shared_ptr<LatestWork*> self_;
};

} // namespace tellurin

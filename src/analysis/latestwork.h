// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work too long for the keystroke path (the price analysis and the table at long terms) runs on
// the window's own threads. Only the latest request counts: while one runs, a newer one waits in
// its place, and a result arrives only when no newer request was made since, so a window never
// shows a result for figures other than its current ones.

// The threshold, kLongTerm, is the valuation library's (valuation/analysis.h).
#include "valuation/analysis.h"

#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>

namespace tellurin {

class LatestWork : public QObject {
    Q_OBJECT
public:
    // What a finished computation hands back: runs on the window's thread.
    using Delivery = std::function<void()>;
    using Work = std::function<Delivery()>;
    // A request in parts that may run side by side: part(i) for i below parts, then finish()
    // once all are done (on the thread of the last part).
    struct Parts {
        int parts = 0;
        std::function<void(int)> part;
        Work finish;
    };

    // threads: how many parts run at once at most.
    explicit LatestWork(int threads, QObject* parent = nullptr);
    // Waits for the parts already running (no more are started): nothing outlives the window.
    ~LatestWork() override;

    // Runs work on the threads; its delivery runs here afterwards unless start or cancel is
    // called again before then.
    void start(Work work);
    void start(Parts work);
    // Nothing requested so far is delivered.
    void cancel();
    // Whether a requested result has not been delivered yet.
    bool pending() const { return pending_; }
    int threads() const { return pool_.maxThreadCount(); }

signals:
    // After each delivery.
    void delivered();

protected:
    // A finished request's delivery, posted from the thread that finished it.
    void customEvent(QEvent* event) override;

private:
    void launch(Parts work, std::uint64_t generation);
    void finished(const Delivery& delivery, std::uint64_t generation);

    QThreadPool pool_;
    std::uint64_t generation_ = 0;
    bool running_ = false;
    bool pending_ = false;
    Parts waiting_;
    std::uint64_t waitingGeneration_ = 0;
};

} // namespace tellurin

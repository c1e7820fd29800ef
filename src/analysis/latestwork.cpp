// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/latestwork.h"

#include "platform/handover.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRunnable>
#include <algorithm>
#include <atomic>
#include <memory>

namespace tellurin {

namespace {

// One task for the pool. The pool's lock orders its start after what this thread did before;
// the task's own address tells the thread sanitizer so (platform/handover.h).
class Task : public QRunnable {
public:
    explicit Task(std::function<void()> work) : work_(std::move(work)) {}
    void run() override {
        takeOver(this);
        work_();
    }

private:
    std::function<void()> work_;
};

// A finished request's delivery, posted to the owner's thread (as a queued call would be).
class Delivered : public QEvent {
public:
    Delivered(LatestWork::Delivery d, std::uint64_t g)
        : QEvent(kind()), delivery(std::move(d)), generation(g) {}
    // Deleted unread when the owner dies first: what the finishing thread wrote is freed here.
    ~Delivered() override { takeOver(this); }

    static QEvent::Type kind() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    LatestWork::Delivery delivery;
    std::uint64_t generation;
};

} // namespace

LatestWork::LatestWork(int threads, QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(std::max(1, threads));
}

LatestWork::~LatestWork() {
    // Parts not yet started never start; a delivery posted to this object dies with it.
    pool_.clear();
    pool_.waitForDone();
}

void LatestWork::start(Work work) {
    start(Parts{0, {}, std::move(work)});
}

void LatestWork::start(Parts work) {
    ++generation_;
    pending_ = true;
    if (running_) {
        // The running request's result is already stale; this one follows it.
        waiting_ = std::move(work);
        waitingGeneration_ = generation_;
        return;
    }
    launch(std::move(work), generation_);
}

void LatestWork::cancel() {
    ++generation_;
    pending_ = false;
    waiting_ = {};
}

void LatestWork::launch(Parts work, std::uint64_t generation) {
    running_ = true;
    struct Job {
        Parts work;
        std::atomic<int> left;
    };
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->left = std::max(1, job->work.parts);
    auto done = [this, job, generation] {
        if (job->left.fetch_sub(1) != 1)
            return;
        auto* posted =
            new Delivered(job->work.finish ? job->work.finish() : Delivery(), generation);
        handOver(posted);
        QCoreApplication::postEvent(this, posted);
    };
    const auto hand = [this](std::function<void()> task) {
        auto* runnable = new Task(std::move(task));
        handOver(runnable);
        pool_.start(runnable);
    };
    if (job->work.parts <= 0) {
        hand(done);
        return;
    }
    for (int i = 0; i < job->work.parts; ++i) {
        hand([job, i, done] {
            job->work.part(i);
            done();
        });
    }
}

void LatestWork::customEvent(QEvent* event) {
    // Before anything of the event is read: the finishing thread wrote all of it.
    takeOver(event);
    if (event->type() != Delivered::kind())
        return;
    const auto* posted = static_cast<const Delivered*>(event);
    finished(posted->delivery, posted->generation);
}

void LatestWork::finished(const Delivery& delivery, std::uint64_t generation) {
    running_ = false;
    if (waiting_.finish) {
        Parts next = std::move(waiting_);
        waiting_ = {};
        launch(std::move(next), waitingGeneration_);
        return;
    }
    if (generation != generation_)
        return;
    pending_ = false;
    if (delivery)
        delivery();
    emit delivered();
}

} // namespace tellurin

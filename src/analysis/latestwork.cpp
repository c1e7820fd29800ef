// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/latestwork.h"

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <memory>

namespace tellurin {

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
        Delivery delivery = job->work.finish ? job->work.finish() : Delivery();
        QMetaObject::invokeMethod(
            this,
            [this, delivery = std::move(delivery), generation] { finished(delivery, generation); },
            Qt::QueuedConnection);
    };
    if (job->work.parts <= 0) {
        pool_.start(done);
        return;
    }
    for (int i = 0; i < job->work.parts; ++i) {
        pool_.start([job, i, done] {
            job->work.part(i);
            done();
        });
    }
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

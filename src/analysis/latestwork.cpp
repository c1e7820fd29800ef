// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/latestwork.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <mutex>

namespace tellurin {

namespace {
// Guards every task's view of whether its LatestWork still exists.
std::mutex& ownersMutex() {
    static std::mutex m;
    return m;
}
} // namespace

LatestWork::LatestWork(QObject* parent)
    : QObject(parent), self_(std::make_shared<LatestWork*>(this)) {}

LatestWork::~LatestWork() {
    const std::lock_guard<std::mutex> lock(ownersMutex());
    *self_ = nullptr;
}

void LatestWork::start(Work work) {
    ++generation_;
    pending_ = true;
    if (running_) {
        // The running task's result is already stale; this one follows it.
        waiting_ = std::move(work);
        waitingGeneration_ = generation_;
        return;
    }
    launch(std::move(work), generation_);
}

void LatestWork::cancel() {
    ++generation_;
    pending_ = false;
    waiting_ = nullptr;
}

void LatestWork::launch(Work work, std::uint64_t generation) {
    running_ = true;
    std::shared_ptr<LatestWork*> owner = self_;
    QThreadPool::globalInstance()->start([owner, work = std::move(work), generation] {
        Delivery delivery = work();
        const std::lock_guard<std::mutex> lock(ownersMutex());
        if (LatestWork* target = *owner) {
            QMetaObject::invokeMethod(
                target,
                [target, delivery = std::move(delivery), generation] {
                    target->finished(delivery, generation);
                },
                Qt::QueuedConnection);
        }
    });
}

void LatestWork::finished(const Delivery& delivery, std::uint64_t generation) {
    running_ = false;
    if (waiting_) {
        Work next = std::move(waiting_);
        waiting_ = nullptr;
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

/*
 * Passes callbacks to the main thread by swapping two vectors, so the mutex is not held while they
 * run.
 */
#include "platform/services/MainThreadQueue.h"

namespace sky {

void MainThreadQueue::Post(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(callback));
}

int MainThreadQueue::Run() {
    if (running_) return 0;
    {
        std::lock_guard lock(mutex_);
        // A callback may call Post, which would deadlock under this lock.
        taken_.swap(queued_);
    }
    running_ = true;
    int ran = 0;
    for (auto& callback : taken_) {
        if (callback) callback();
        ++ran;
    }
    taken_.clear();
    running_ = false;
    return ran;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

}  // namespace sky

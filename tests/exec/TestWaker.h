#pragma once

#include "Handoff.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// The test's own thread plays the UI thread: it pumps the worker's tasks one
// at a time and clicks in between.
class TestWaker : public UiWaker {
public:
    void Wake() override
    {
        {
            std::lock_guard lock(mutex_);
            ++wakes_;
        }
        woken_.notify_one();
    }
    bool TakeWake(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        if (!woken_.wait_for(lock, timeout, [this] { return wakes_ > 0; }))
            return false;
        --wakes_;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakes_ = 0;
};

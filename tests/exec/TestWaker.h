#pragma once

#include "Handoff.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The test's own thread plays the UI thread: it pumps the worker's tasks one
// at a time and clicks in between.
class TestWaker : public UiWaker {
public:
    void Wake() override
    {
        {
            std::lock_guard lock(mutex_);
            ++wakes_;
            if (std::this_thread::get_id() != uiThread_)
                ++wakesFromOtherThreads_;
        }
        woken_.notify_one();
    }
    // The wakes the worker gave; the others came from the UI thread itself.
    int WakesFromOtherThreads()
    {
        std::lock_guard lock(mutex_);
        return wakesFromOtherThreads_;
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
    int wakesFromOtherThreads_ = 0;
    const std::thread::id uiThread_ = std::this_thread::get_id();
};

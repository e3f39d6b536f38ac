#include "Handoff.h"

#include <chrono>

Handoff::Result Handoff::Call(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (abandoned_)
            return Result::Abandoned;
        task_ = std::move(task);
        pending_ = true;
        done_ = false;
        failed_ = false;
        settled_.store(false, std::memory_order_relaxed);
    }
    waker_.Wake();
    // A step's task takes the UI thread a fraction of a millisecond: watch
    // for its end for a while before sleeping, which spares the UI thread a
    // wake-up of the worker at every step.
    const auto spinUntil = std::chrono::steady_clock::now() + kSpin;
    while (!settled_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < spinUntil) {
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_ || abandoned_; });
    if (!done_)
        return Result::Abandoned;
    return failed_ ? Result::Failed : Result::Done;
}

bool Handoff::Sleep(int milliseconds)
{
    std::unique_lock lock(mutex_);
    if (sleepLog_.size() == kSleepLogSize)
        sleepLog_.erase(sleepLog_.begin());
    sleepLog_.push_back(milliseconds);
    return !changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return abandoned_; });
}

void Handoff::RunPending()
{
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        if (!pending_ || abandoned_ || running_)
            return;
        pending_ = false;
        running_ = true;
        task = std::move(task_);
        task_ = nullptr;
    }
    std::exception_ptr error;
    try {
        task();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        done_ = true;
        failed_ = error != nullptr;
        settled_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
    if (error)
        std::rethrow_exception(error);
}

void Handoff::Abandon()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        pending_ = false;
        task_ = nullptr;
        settled_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
}

bool Handoff::Abandoned() const
{
    std::lock_guard lock(mutex_);
    return abandoned_;
}

std::vector<int> Handoff::SleepLog() const
{
    std::lock_guard lock(mutex_);
    return sleepLog_;
}

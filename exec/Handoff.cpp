#include "Handoff.h"

Handoff::Result Handoff::Call(std::function<void()> task)
{
    return Await([task = std::move(task)] {
        task();
        return false;
    });
}

Handoff::Result Handoff::CallWhile(std::function<bool()> task) { return Await(std::move(task)); }

Handoff::Result Handoff::Await(std::function<bool()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (abandoned_)
            return Result::Abandoned;
        task_ = std::move(task);
        pending_ = true;
        done_ = false;
        failed_ = false;
    }
    waker_.Wake();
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
    std::function<bool()> task;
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
    bool again = false;
    try {
        again = task();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        if (again && !abandoned_) {
            // The worker goes on sleeping; the next run comes at the next turn.
            task_ = std::move(task);
            pending_ = true;
        } else {
            again = false;
            done_ = true;
            failed_ = error != nullptr;
        }
    }
    if (again) {
        waker_.Wake();
        return;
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

#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

// Asks the UI thread to call Handoff::RunPending soon. Called from the
// worker, and from the UI thread itself for the next run of a repeated task;
// carries no payload, so everything the two threads share passes through the
// Handoff's own mutex.
class UiWaker {
public:
    virtual ~UiWaker() = default;
    virtual void Wake() = 0;
};

// The synchronous call from the run worker into the UI thread. The worker
// puts its task into a slot guarded by a mutex and wakes the UI thread, which
// runs the task and signals back; the worker sleeps meanwhile. Once the UI
// thread abandons the handoff (the window is closing), no further task runs
// and a waiting worker is let go at once, so a closing window never
// deadlocks with the worker.
class Handoff {
public:
    enum class Result { Done, Failed, Abandoned };

    explicit Handoff(UiWaker& waker) : waker_(waker) {}

    // Worker: runs task on the UI thread and returns when it is done.
    // Failed when the task threw (the UI thread reports the exception).
    Result Call(std::function<void()> task);
    // Worker: runs task on the UI thread, one run each time the UI thread
    // comes to it, until a run returns false; then returns. The UI thread
    // wakes itself for the next run and handles its other events in between,
    // so a run of steps that need no wait costs the worker no wake-up.
    Result CallWhile(std::function<bool()> task);
    // Worker: sleeps for the given time; false when abandoned meanwhile.
    bool Sleep(int milliseconds);

    // UI thread: runs the task waiting in the slot, if any.
    void RunPending();
    // UI thread: from now on no task runs and the worker is released.
    void Abandon();
    bool Abandoned() const;

    // The lengths of the latest waits the worker asked for (oldest first,
    // at most kSleepLogSize), for tests of the speed change.
    std::vector<int> SleepLog() const;
    static constexpr size_t kSleepLogSize = 64;

private:
    Result Await(std::function<bool()> task);

    UiWaker& waker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Returns whether it wants to run again.
    std::function<bool()> task_;
    bool pending_ = false;
    bool running_ = false;
    bool done_ = false;
    bool failed_ = false;
    bool abandoned_ = false;
    std::vector<int> sleepLog_;
};

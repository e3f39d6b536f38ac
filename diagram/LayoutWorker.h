#pragma once

#include "StateLayout.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Lays out state graphs on a thread of its own, one at a time. Only the
// latest request waits: one that comes while a layout runs replaces any
// other still waiting, so a burst of edits makes at most two layouts.
// Everything passes between the threads under the worker's own mutex.
class LayoutWorker {
public:
    struct Result {
        uint64_t Tag = 0;
        LayoutRequest Request;
        StateLayout Layout;
    };

    // resultReady is called on the worker thread after each layout: a nudge
    // for the owner to Take the result on its own thread.
    explicit LayoutWorker(std::function<void()> resultReady);
    // Waits for a layout under way to finish.
    ~LayoutWorker();

    void Submit(uint64_t tag, LayoutRequest request);
    // The latest finished layout, once.
    std::optional<Result> Take();
    // A request waits, a layout runs, or a result has not been taken.
    bool Pending() const;

private:
    void Loop();

    std::function<void()> resultReady_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::pair<uint64_t, LayoutRequest>> waiting_;
    std::optional<Result> done_;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything above is ready
};

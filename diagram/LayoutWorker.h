#pragma once

#include "StateLayout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Lays out state graphs on a thread of its own, one at a time. Only the
// latest request waits: one that comes while a layout runs replaces any
// other still waiting, so a burst of edits makes at most two layouts.
//
// A layout of a big program cannot be stopped once Graphviz has it, so the
// worker is never waited for: its thread owns copies of everything it
// touches, and a worker that goes leaves a layout under way to finish on
// its own and drop its result. Closing the window never waits for Graphviz.
class LayoutWorker {
public:
    struct Result {
        uint64_t Tag = 0;
        LayoutRequest Request;
        StateLayout Layout;
    };
    using Layout = std::function<StateLayout(const LayoutRequest&)>;

    // resultReady is called on the worker thread after each layout, never
    // after the worker has gone: a nudge for the owner to Take the result on
    // its own thread. layout is what lays a request out (tests put a layout
    // of their own there).
    explicit LayoutWorker(std::function<void()> resultReady, Layout layout = LayoutStateGraph);
    // Returns at once, whatever the thread is doing.
    ~LayoutWorker();
    LayoutWorker(const LayoutWorker&) = delete;
    LayoutWorker& operator=(const LayoutWorker&) = delete;

    void Submit(uint64_t tag, LayoutRequest request);
    // The latest finished layout, once.
    std::optional<Result> Take();
    // A request waits, a layout runs, or a result has not been taken.
    bool Pending() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

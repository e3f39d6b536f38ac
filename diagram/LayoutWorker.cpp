#include "LayoutWorker.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// What the owner and the thread share; the thread keeps it alive after the
// owner has gone.
struct LayoutWorker::Shared {
    std::function<void()> resultReady;
    Layout layout;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<std::pair<uint64_t, LayoutRequest>> waiting;
    std::optional<Result> done;
    bool running = false;
    bool gone = false;  // the owner has gone: nothing more is laid out or told

    void Loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return gone || waiting.has_value(); });
            if (gone)
                return;
            auto [tag, request] = std::move(*waiting);
            waiting.reset();
            running = true;
            lock.unlock();
            StateLayout placed = layout(request);
            lock.lock();
            running = false;
            if (gone)
                return;
            done = Result{tag, std::move(request), std::move(placed)};
            // Under the lock, so that the owner's going and this nudge never cross.
            if (resultReady)
                resultReady();
        }
    }
};

LayoutWorker::LayoutWorker(std::function<void()> resultReady, Layout layout) : shared_(std::make_shared<Shared>())
{
    shared_->resultReady = std::move(resultReady);
    shared_->layout = std::move(layout);
    std::thread([shared = shared_] { shared->Loop(); }).detach();
}

LayoutWorker::~LayoutWorker()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->gone = true;
        shared_->waiting.reset();
        shared_->done.reset();
    }
    shared_->wake.notify_one();
}

void LayoutWorker::Submit(uint64_t tag, LayoutRequest request)
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->waiting.emplace(tag, std::move(request));
    }
    shared_->wake.notify_one();
}

std::optional<LayoutWorker::Result> LayoutWorker::Take()
{
    std::lock_guard lock(shared_->mutex);
    std::optional<Result> result = std::move(shared_->done);
    shared_->done.reset();
    return result;
}

bool LayoutWorker::Pending() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->waiting.has_value() || shared_->running || shared_->done.has_value();
}

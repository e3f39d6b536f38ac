#include "LayoutWorker.h"

#include <utility>

LayoutWorker::LayoutWorker(std::function<void()> resultReady)
    : resultReady_(std::move(resultReady)), thread_([this] { Loop(); })
{
}

LayoutWorker::~LayoutWorker()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        waiting_.reset();
    }
    wake_.notify_one();
    thread_.join();
}

void LayoutWorker::Submit(uint64_t tag, LayoutRequest request)
{
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace(tag, std::move(request));
    }
    wake_.notify_one();
}

std::optional<LayoutWorker::Result> LayoutWorker::Take()
{
    std::lock_guard lock(mutex_);
    std::optional<Result> result = std::move(done_);
    done_.reset();
    return result;
}

bool LayoutWorker::Pending() const
{
    std::lock_guard lock(mutex_);
    return waiting_.has_value() || running_ || done_.has_value();
}

void LayoutWorker::Loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || waiting_.has_value(); });
        if (stop_)
            return;
        auto [tag, request] = std::move(*waiting_);
        waiting_.reset();
        running_ = true;
        lock.unlock();
        StateLayout layout = LayoutStateGraph(request);
        lock.lock();
        running_ = false;
        done_ = Result{tag, std::move(request), std::move(layout)};
        if (stop_)
            return;
        lock.unlock();
        if (resultReady_)
            resultReady_();
        lock.lock();
    }
}

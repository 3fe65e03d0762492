#include "search/engine/SearchControl.h"

void TSearchControl::RaiseProgress(double share)
{
    double seen = progress_.load(std::memory_order_relaxed);
    while (share > seen && !progress_.compare_exchange_weak(seen, share, std::memory_order_relaxed)) {
    }
}

void TSearchControl::Offer(const TRoute &route, double dist)
{
    const std::lock_guard lock(mutex_);
    if (!known_ || dist < best_.dist) {
        known_ = true;
        best_.route = route;
        best_.dist = dist;
    }
}

void TSearchControl::Finish(const TRoute &route, double dist)
{
    const std::lock_guard lock(mutex_);
    best_ = {route, dist, true};
    known_ = true;
    progress_.store(1.0, std::memory_order_relaxed);
}

TRouteResult TSearchControl::Best() const
{
    const std::lock_guard lock(mutex_);
    return best_;
}

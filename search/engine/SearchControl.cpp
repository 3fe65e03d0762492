#include "search/engine/SearchControl.h"

#include <algorithm>

void TSearchControl::RaiseProgress(double share)
{
    double seen = progress_.load(std::memory_order_relaxed);
    while (share > seen && !progress_.compare_exchange_weak(seen, share, std::memory_order_relaxed)) {
    }
}

void TSearchControl::RaiseLowerBound(double length)
{
    double seen = lowerBound_.load(std::memory_order_relaxed);
    while (length > seen && !lowerBound_.compare_exchange_weak(seen, length, std::memory_order_relaxed)) {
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
    best_ = {route, dist, true, dist};
    known_ = true;
    progress_.store(1.0, std::memory_order_relaxed);
}

TRouteResult TSearchControl::Best() const
{
    const std::lock_guard lock(mutex_);
    TRouteResult best = best_;
    if (!best.exact)
        best.lowerBound = std::min(lowerBound_.load(std::memory_order_relaxed), best.dist);
    return best;
}

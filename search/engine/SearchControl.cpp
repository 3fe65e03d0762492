/*
 * Worker threads' routes, bounds and work shares are gathered here, the routes and bounds under
 * mutex_, the shares in atomics that only rise. A control built on a run hands these calls to that
 * run and leaves its own fields alone. Offer and RaiseLowerBound feed RaiseByGap, which, like
 * RaiseProgress, ends in Combine to update the shown figure.
 */
#include "search/engine/SearchControl.h"

#include <algorithm>
#include <cmath>

namespace {

void RaiseTo(std::atomic<double> &value, double to)
{
    double seen = value.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop stops once another thread has stored as much
    // or more.
    while (to > seen && !value.compare_exchange_weak(seen, to, std::memory_order_relaxed)) {
    }
}

} // namespace

void TSearchControl::RaiseProgress(double share)
{
    if (run_ != nullptr) {
        run_->RaiseProgress(share);
        return;
    }
    RaiseTo(work_, std::clamp(share, 0.0, 1.0));
    Combine();
}

void TSearchControl::Combine()
{
    const double open =
        (1 - work_.load(std::memory_order_relaxed)) * (1 - gapClosed_.load(std::memory_order_relaxed));
    RaiseTo(progress_, std::min(1 - open, kUnfinished));
}

void TSearchControl::RaiseLowerBound(double length)
{
    if (run_ != nullptr) {
        run_->RaiseLowerBound(length);
        return;
    }
    const std::lock_guard lock(mutex_);
    // Written negated so that a NaN length is refused too.
    if (!(length > lowerBound_) || best_.exact)
        return;
    lowerBound_ = length;
    RaiseByGap();
}

void TSearchControl::Offer(const TRoute &route, double dist)
{
    if (run_ != nullptr) {
        run_->Offer(route, dist);
        return;
    }
    const std::lock_guard lock(mutex_);
    if (!known_ || dist < best_.dist) {
        known_ = true;
        best_.route = route;
        best_.dist = dist;
        RaiseByGap();
    }
}

void TSearchControl::RaiseByGap()
{
    if (!known_ || best_.exact)
        return;
    const double gap = best_.dist - std::min(lowerBound_, best_.dist);
    if (!std::isfinite(gap))
        return; // nothing proven yet, or lengths beyond the doubles
    if (firstGap_ == 0) {
        firstGap_ = gap; // stays 0 when the first bound meets the route: then only ties are open
        return;
    }
    // With a first gap of 20 and 5 left, 1 - 5 / 20 = 0.75 is closed.
    RaiseTo(gapClosed_, std::clamp(1 - gap / firstGap_, 0.0, 1.0));
    Combine();
}

void TSearchControl::Finish(const TRoute &route, double dist)
{
    if (run_ != nullptr) {
        run_->Finish(route, dist);
        return;
    }
    const std::lock_guard lock(mutex_);
    best_ = {route, dist, true, dist};
    known_ = true;
    // Later calls to Combine offer at most kUnfinished, so they cannot lower this 1.
    progress_.store(1.0, std::memory_order_relaxed);
}

TRouteResult TSearchControl::Best() const
{
    if (run_ != nullptr)
        return run_->Best();
    const std::lock_guard lock(mutex_);
    TRouteResult best = best_;
    if (!best.exact)
        best.lowerBound = std::min(lowerBound_, best.dist);
    return best;
}

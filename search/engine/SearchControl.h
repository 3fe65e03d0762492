// TSearchControl: what the exact engine shares between its worker threads and
// the thread that drives it: the cancel request, the share of work done, the
// best route known so far and the length no route falls below, as far as
// proven. Every member is safe to call from any thread.
//
// Progress is the one figure the window shows for all methods. It joins two
// shares as 1 - (1 - work)(1 - gap): the work the searches report (the
// heuristic's rounds, the branch and bound's tree and work allowance, the
// table) and the part of the gap between the best route and the proven lower
// bound closed since the first bound. On large grids the tree's share stays
// tiny for a long time while the gap closes; either moves the figure, which
// never moves backwards and stays below 1 until the run has finished.
//
// Searches that race each other on one run each take a control of their own
// on the run's (TSearchControl(run)): each can be cancelled alone, and the
// run's cancel reaches both; routes, bounds and progress are the run's.
#pragma once

#include "search/engine/RouteFrame.h"

#include <atomic>
#include <limits>
#include <mutex>

struct TRouteResult {
    TRoute route;       // place index per route position
    double dist = 0;    // its length, legs added in route order
    bool exact = false; // true once the run has completed: the counter search's answer
    // No route is shorter than this (proven); -infinity while nothing is proven,
    // dist once the run has completed; never above dist.
    double lowerBound = -std::numeric_limits<double>::infinity();
};

class TSearchControl {
public:
    // The most progress an unfinished run shows: the bar reaches its end only with the answer.
    static constexpr double kUnfinished = 0.999;

    TSearchControl() = default;
    // One racing search's control on the run's (see above).
    explicit TSearchControl(TSearchControl &run) : run_(&run) {}
    TSearchControl(const TSearchControl &) = delete;
    TSearchControl &operator=(const TSearchControl &) = delete;

    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const
    {
        return cancelled_.load(std::memory_order_relaxed) || (run_ != nullptr && run_->Cancelled());
    }

    // Share of the work done, 0..1; never moves backwards.
    double Progress() const
    {
        return run_ != nullptr ? run_->Progress() : progress_.load(std::memory_order_relaxed);
    }
    // Raises the share of work done to `share` (0..1).
    void RaiseProgress(double share);
    // Records that no route is shorter than `length`; the largest such length is kept.
    // The caller must have proven it under the rounding of the sums (see LegUnits.h).
    void RaiseLowerBound(double length);

    // Keeps the route as the best known when none is known yet or it is strictly shorter.
    void Offer(const TRoute &route, double dist);
    // The completed run's answer; replaces whatever was known.
    void Finish(const TRoute &route, double dist);
    TRouteResult Best() const;

private:
    void RaiseByGap(); // with mutex_ held
    void Combine();

    TSearchControl *run_ = nullptr; // where the routes, bounds and progress go; none: here
    std::atomic<bool> cancelled_{false};
    std::atomic<double> progress_{0.0}, work_{0.0}, gapClosed_{0.0};
    mutable std::mutex mutex_;
    TRouteResult best_;
    bool known_ = false;
    double lowerBound_ = -std::numeric_limits<double>::infinity();
    double firstGap_ = 0; // best length less lower bound when a bound was first known; 0: none yet
};

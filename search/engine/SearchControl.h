// TSearchControl: what the exact engine shares between its worker threads and
// the thread that drives it: the cancel request, the share of work done and
// the best route known so far. Every member is safe to call from any thread.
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
    // dist once the run has completed.
    double lowerBound = -std::numeric_limits<double>::infinity();
};

class TSearchControl {
public:
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // Share of the work done, 0..1; never moves backwards.
    double Progress() const { return progress_.load(std::memory_order_relaxed); }
    void RaiseProgress(double share);
    // Records that no route is shorter than `length`; the largest such length is kept.
    void RaiseLowerBound(double length);

    // Keeps the route as the best known when none is known yet or it is strictly shorter.
    void Offer(const TRoute &route, double dist);
    // The completed run's answer; replaces whatever was known.
    void Finish(const TRoute &route, double dist);
    TRouteResult Best() const;

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<double> progress_{0.0};
    std::atomic<double> lowerBound_{-std::numeric_limits<double>::infinity()};
    mutable std::mutex mutex_;
    TRouteResult best_;
    bool known_ = false;
};

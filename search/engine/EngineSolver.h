// TEngineSolver: the exact route engine as a solver of the window's run.
//
// The engine works on a thread of its own from the first Advance; each Advance
// then waits a few milliseconds for it, so the run keeps its rhythm of work
// and pauses for the window, and its progress line shows the engine's share of
// work done. The best route and the proven lower bound are those the engine
// knew at the last Advance; a cancelled run reports them. Destroying the
// solver stops the engine.
#pragma once

#include "search/RouteSolver.h"
#include "search/engine/ExactRouteEngine.h"

#include <chrono>

class TEngineSolver : public TRouteSolver {
public:
    // Up to this many free places the complete enumeration takes a few milliseconds
    // and the run keeps it; beyond, the engine is far faster.
    static constexpr int kEnumerationUpTo = 9;
    static constexpr std::chrono::milliseconds kWait{5};

    TEngineSolver(const TDistanceMatrix &distances, int startSelector, int destSelector);

    bool Advance(std::uint64_t budget) override;
    double PercentDone() const override;
    bool HasBest() const override { return !best_.route.empty(); }
    double BestDistance() const override { return best_.dist; }
    const std::vector<std::int32_t> &BestRoute() const override { return best_.route; }
    double LowerBound() const override { return best_.lowerBound; }

private:
    TExactRouteEngine engine_;
    bool started_ = false;
    bool ended_ = false;
    TRouteResult best_;
};

// TRunPlan: what "Weg berechnen" does with the grid's texts and the selectors,
// without the window.
//
// Made from the place names (the grid's heading row), the cell texts and the
// two selector indexes, the plan first checks the grid (GridCheck) and the
// route's shape:
// - GridError: an off-diagonal cell does not read as a distance;
// - NothingToRun: fewer than two route positions (one place, no round trip);
// - Ready: Prepare() then Execute() search the routes.
// A one-place round trip measures its one leg on the diagonal, so only then
// is the diagonal read.
//
// Up to TEngineSolver::kEnumerationUpTo free places the complete search runs
// (a few milliseconds); beyond, the exact engine gives the same answer far
// faster. Execute() runs the search in slices (TRouteRun) and hands the
// progress lines to `pause` between slices; a pause that returns false
// cancels, and the best route found so far stays the result.
//
// The plan owns the distances and the solver; it lives for one run and may
// not be copied or moved (the solver refers to the distances).
#pragma once

#include "search/DistanceMatrix.h"
#include "search/GridCheck.h"
#include "search/RouteRun.h"
#include "search/RouteSearch.h"
#include "search/RouteSheet.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TEngineSolver;

class TRunPlan {
public:
    enum class TVerdict { GridError, NothingToRun, Ready };
    // Shows the lines in the result box and lets the window work; false cancels.
    using Pause = std::function<bool(const QStringList &lines)>;

    TRunPlan(const QStringList &names, const GridCheck::CellText &cell, int startSelector, int destSelector);
    ~TRunPlan();
    TRunPlan(const TRunPlan &) = delete;
    TRunPlan &operator=(const TRunPlan &) = delete;

    TVerdict Verdict() const { return verdict_; }

    // Ready only. Sets up the route counter and picks the solver.
    void Prepare();
    // Ready only, after Prepare(). True when the search ran to its end.
    bool Execute(const Pause &pause, std::chrono::nanoseconds interval = TRouteRun::kInterval);
    bool UsesEngine() const { return engine_ != nullptr; }

    // The progress line; a run of the engine adds how far its best route may
    // lie above the shortest (once a lower bound is proven) and that route.
    QStringList ProgressLines(double percent) const;
    // The result line and the route line, or nothing when no route was kept;
    // a length that overflowed to infinity gets a line that says so. A run
    // that did not reach its end says under them that the route is the best
    // found, not proven the shortest, and how far it may lie above the
    // shortest; or, where the proven bound meets its length, that none is shorter.
    QStringList ResultLines() const;
    // The legs of the best route (RouteSheet), or none when no route was kept.
    std::vector<TRouteLeg> Legs() const;

private:
    QStringList names_;
    TVerdict verdict_ = TVerdict::GridError;
    std::optional<TDistanceMatrix> distances_;
    std::optional<TRouteSearch> search_;
    std::unique_ptr<TEngineSolver> engine_;
    TRouteSolver *solver_ = nullptr;
    bool finished_ = false; // Execute() ran to the end

    QStringList RouteLines() const;
    QString GapLine() const; // empty when nothing is to be said
};

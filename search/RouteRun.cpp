/*
 * Alternates solver slices with pauses on the calling thread. The solver is held by reference and
 * must outlive the run; a search that ends within one interval never pauses.
 */
#include "search/RouteRun.h"

#include <utility>

TRouteRun::TRouteRun(TRouteSolver &solver, Pause pause, std::chrono::nanoseconds interval)
    : solver_(solver), pause_(std::move(pause)), interval_(interval)
{
}

bool TRouteRun::Execute()
{
    using Clock = std::chrono::steady_clock;
    auto workStart = Clock::now();
    while (solver_.Advance(kSliceRoutes)) {
        if (Clock::now() - workStart < interval_)
            continue;
        if (!pause_(solver_.PercentDone()))
            return false;
        workStart = Clock::now();
    }
    return true;
}

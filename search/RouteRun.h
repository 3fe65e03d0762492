// TRouteRun: one route search run on the window's thread, with pauses for the
// window.
//
// The solver works in slices of kSliceRoutes routes. After each slice the run
// looks at the clock; once `interval` of work has passed since the last pause
// it calls pause(percentDone), in which the window shows the progress and
// handles its pending events (repaints, the cancel button). Time spent inside
// a pause (a modal dialog, say) does not count as work. So the window gets its
// turn at most once per slice and at least about every interval plus one
// slice, and nearly all time goes to routes.
//
// The run ends when the solver has considered every route, or when a pause
// returns false (cancel): the routes already in hand stay counted and the
// solver holds the best route found so far.
#pragma once

#include "search/RouteSolver.h"

#include <chrono>
#include <cstdint>
#include <functional>

class TRouteRun {
public:
    // Shows `percent` done and lets the window handle its events; false ends the run.
    using Pause = std::function<bool(double percent)>;

    static constexpr std::uint64_t kSliceRoutes = 2000;
    static constexpr std::chrono::milliseconds kInterval{30};

    // An interval of zero pauses after every slice.
    TRouteRun(TRouteSolver &solver, Pause pause, std::chrono::nanoseconds interval = kInterval);

    // True when the search ran to its end, false when a pause cancelled it.
    bool Execute();

private:
    TRouteSolver &solver_;
    Pause pause_;
    std::chrono::nanoseconds interval_;
};

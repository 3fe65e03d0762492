// TRouteHeuristic: a good route quickly, to show at once and to bound the
// exact searches. The shortest of the counter's first route, nearest
// neighbour from a few first places and, on asymmetric grids of up to a few
// hundred places, the patched assignment (AssignmentPatching); then a local
// search (TRouteImprover) and iterated local search: kick, descend, keep what
// is strictly shorter, for a work budget proportional to the places (seeded,
// no clock: the same grid gives the same route). Every route kept is strictly
// shorter, measured with its legs added in route order, so the result is never
// longer than the counter's first route. Stops early when control is cancelled.
#pragma once

#include "search/engine/RouteFrame.h"

#include <vector>

class TSearchControl;

class TRouteHeuristic {
public:
    // An order of the free places (see TRouteFrame); better routes found on the
    // way are offered to control (after the first descent, then up to 32 times
    // during the kicks, and the last one), and progress raised up to `share`
    // (a few hundredths of a second at 200 places).
    static std::vector<int> GoodOrder(const TRouteFrame &frame, TSearchControl &control, double share);
};

// TRouteHeuristic: a good route quickly, to show at once and to bound the
// exact searches. Nearest neighbour from every admissible first place, then
// segment moves (Or-opt) and segment reversals (2-opt) among the free
// positions while they make the route strictly shorter, then the same again
// from the best route with two stretches swapped, a number of times (iterated
// local search, seeded, so the same grid gives the same route). Moves are screened
// with approximate differences and kept only when the route, measured with its
// legs added in route order, is strictly shorter; so the result is never
// longer than the first route found. Stops early when control is cancelled.
#pragma once

#include "search/engine/RouteFrame.h"

#include <vector>

class TSearchControl;

class TRouteHeuristic {
public:
    // An order of the free places (see TRouteFrame); each better route found on
    // the way is offered to control at once, and progress raised up to `share`
    // (with many places the rounds take seconds).
    static std::vector<int> GoodOrder(const TRouteFrame &frame, TSearchControl &control, double share);
};

// TTwinPlaces: runs of free places, consecutive by ordinal, that may trade
// places in any route without changing a single leg of it: each has, to the
// last bit, the same legs to and from every other place (and the fixed ends)
// as the others, and the same leg to each of them both ways.
//
// Trading them keeps every leg, in route order, so the route's sum is the
// same double. And of all the ways to put a run's places on the positions
// they hold, the counter comes first to the one where they rise in route
// order: no later position then holds a smaller one of them (digit 0 among
// them), while every other place, being below or above the whole run, counts
// them all alike (TRouteFrame). So the counter's first shortest route has
// every run rising, and a search may keep to such routes: building from the
// end, a run's places come largest first.
#pragma once

#include "search/engine/RouteFrame.h"

#include <vector>

class TTwinPlaces {
public:
    explicit TTwinPlaces(const TRouteFrame &frame);

    // The next larger place of the ordinal's run, -1 for its largest (or a place alone).
    int Above(int ordinal) const { return above_[static_cast<std::size_t>(ordinal)]; }
    bool Any() const { return any_; }
    // The same route with each run's places rising in route order.
    void Rise(std::vector<int> &order) const;

private:
    std::vector<int> first_; // per ordinal, the first of its run
    std::vector<int> above_;
    bool any_ = false;
};

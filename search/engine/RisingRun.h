// TRisingRun: whether the beginning before a suffix can end in a run of
// places that rise towards it, each smaller than every place after it.
//
// Once no route is shorter than the best, the walk in counter order follows
// the best route's digits (TRouteFrame). Where the best's digits right below a
// suffix that matches them are zeros, a route below that suffix comes before
// the best, or is the best, only with zeros there too: each of those places is
// smaller than all later ones, so in route order they rise, all below the
// suffix's smallest place. On grids full of ties almost all of the walk is
// such suffixes (beginnings of a rising run that cannot grow long enough), and
// this cuts them.
//
// A leg is within reach when the beginning's least units (each open place's
// cheapest leg out, and the start's) with that leg in place of its place's
// cheapest still fit the limit: every leg of a beginning within the limit is
// (the units never exceed the legs: LegUnits.h). So a run of within-reach legs
// is asked for, of as many places as there are zeros.
#pragma once

#include "search/engine/LegUnits.h"

#include <cstdint>
#include <vector>

class TRisingRun {
public:
    explicit TRisingRun(const TLegUnits &legs);

    // `fixed`: per free place, in the suffix; `first`: the suffix's first
    // place; `limit`: the largest length its beginning may have (up to
    // `first`). True when the beginning may end in `places` rising places.
    bool Possible(const std::vector<char> &fixed, int first, int places, double limit) const;

private:
    const TLegUnits &legs_;
    int m_;                              // free places
    std::vector<std::int64_t> cheapest_; // per free place its cheapest leg out, units; index m the start's
};

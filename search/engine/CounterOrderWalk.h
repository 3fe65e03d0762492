// TCounterOrderWalk: among the routes of the shortest length, the first one in
// counter order, found from a filled THeldKarpTable.
//
// The counter compares routes by their digits from the last free position
// backwards, so the walk fixes the route from its end. At each step it keeps
// every partial route (a suffix of the route) that can still be completed to a
// shortest route and whose digits so far are the smallest possible. A suffix is
// fixed by its set of places and its digits, and the digits are shared by all
// kept suffixes, so at most C(m, k) suffixes of k places are kept.
//
// Whether a suffix can be completed is decided exactly: each kept suffix
// carries the largest prefix length that still gives the shortest length after
// its legs are added (RoundedSum::LargestPrefixWithin), and the table holds the
// smallest prefix length for each set and last place.
#pragma once

#include "search/engine/HeldKarpTable.h"

#include <vector>

class TSearchControl;

class TCounterOrderWalk {
public:
    // The order of the first shortest route; empty when control was cancelled.
    static std::vector<int> FirstShortest(const TRouteFrame &frame, const THeldKarpTable &table,
                                          double shortest, const TSearchControl &control);
};

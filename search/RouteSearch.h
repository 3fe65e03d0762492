// TRouteSearch: the complete route search over every admissible order of places.
//
// A route visits every place once; a start selector fixes position 0, a
// destination selector fixes the last position, and equal selectors ask for a
// round trip (one position more, ending where it starts). The free positions
// are enumerated by a mixed-radix counter: the digit of a free position picks,
// in place-index order, one of the places not yet taken. With all digits 0 the
// free places come in ascending order; the least significant digit is the
// first free position.
//
// Ties: a route replaces the best only when it is strictly shorter, so among
// equally short routes the first in counter order wins. Legs are added in route
// order as doubles. Selector indexes: 0 or -1 = any place, k >= 1 = place k-1.
//
// The search reads distances from a DistanceMatrix that must outlive it.
#pragma once

#include "search/DistanceMatrix.h"

#include <cstdint>
#include <vector>

class TRouteSearch {
public:
    TRouteSearch(const DistanceMatrix &distances, int startSelector, int destSelector);

    static bool IsRoundTrip(int startSelector, int destSelector)
    {
        return startSelector >= 1 && startSelector == destSelector;
    }

    void PrepareRoutes();
    void DecodeRoute();
    void EvaluateRoute();
    bool StepCounter();

    // Runs every remaining route to the end (for tests and benchmarks).
    void RunToEnd();

    const DistanceMatrix &distances;
    int startsel;
    int destsel;

    int places = 0;
    bool roundtrip = false;
    int poscount = 0;
    std::vector<std::int32_t> route;
    std::vector<std::int32_t> digits;
    std::vector<std::int32_t> takeninit;
    std::vector<std::int32_t> taken;
    std::vector<std::int32_t> bestroute;
    int firstfree = 0;
    int endfree = 0;
    int destextra = 0;
    int freecount = 0;
    std::uint64_t total = 0;      // freecount factorial; exact up to 20 free places
    std::uint64_t routecount = 0; // routes decoded so far
    double bestdist = 0;
    bool nobest = true;

private:
    bool IsValid() const;
};

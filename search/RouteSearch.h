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
// The search reads distances from a TDistanceMatrix that must outlive it. Its
// fields are there to be read. DecodeRoute builds on the route it left last
// time (most steps just swap two places); when the two entries it would swap
// were changed from outside, it decodes afresh.
//
// A run calls PrepareRoutes, then either the single steps (DecodeRoute,
// EvaluateRoute, then StepCounter with DecodeRoute and EvaluateRoute while it
// returns true) or Advance, which does the same in slices. A cancelled run
// keeps the best of the routes evaluated so far.
#pragma once

#include "search/DistanceMatrix.h"
#include "search/RouteShape.h"
#include "search/RouteSolver.h"

#include <cstdint>
#include <vector>

class TRouteSearch : public TRouteSolver {
public:
    TRouteSearch(const TDistanceMatrix &distances, int startSelector, int destSelector);

    static bool IsRoundTrip(int startSelector, int destSelector)
    {
        return TRouteShape::IsRoundTrip(startSelector, destSelector);
    }
    const TRouteShape &Shape() const { return shape_; }

    void PrepareRoutes();
    void DecodeRoute();
    void EvaluateRoute();
    bool StepCounter();

    // The first call after PrepareRoutes takes the first route; each further
    // route is one StepCounter, DecodeRoute, routecount + 1 and EvaluateRoute.
    bool Advance(std::uint64_t budget) override;
    // routecount x 100 / total, in floating point so that nothing wraps.
    double PercentDone() const override;
    bool HasBest() const override { return !nobest; }
    double BestDistance() const override { return bestdist; }
    const std::vector<std::int32_t> &BestRoute() const override { return bestroute; }

    // Runs every remaining route to the end (for tests and benchmarks).
    void RunToEnd();

    const TDistanceMatrix &distances;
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
    std::uint64_t total = 0;      // freecount factorial; exact up to 20 free places, then the maximum
    std::uint64_t routecount = 0; // routes decoded so far
    double bestdist = 0;
    bool nobest = true;

private:
    TRouteShape shape_;

    bool MeasureIfValid(double &length) const;
    bool HasNoRepeats() const; // the plain test, for more places than bits
    bool SwapForPlainStep();
    bool DecodeFromFreePlaces();
    void DecodeByWalk();

    // The unmarked entries of takeninit, ascending: the free places and a round trip's spare last entry.
    std::vector<std::int32_t> freePlaces_;
    std::vector<std::int32_t> posOf_; // route position of each free place after decoding
    bool decoded_ = false;            // route is the decoding of digits
    bool plainStep_ = false;          // the last step raised only the first free digit of a decoded route

    double totalReal_ = 0;      // freecount factorial, for the percentage beyond 20 free places
    bool firstPending_ = false; // Advance has yet to take the first route
    bool exhausted_ = false;    // Advance has seen the counter run out
};

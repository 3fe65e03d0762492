// TRouteSolver: what a run needs of a route search engine.
//
// A run prepares the engine, then calls Advance again and again, giving the
// window its turn in between, until Advance returns false (every route has
// been considered) or the user cancels. Either way the engine then holds the
// best route it has found so far. The engine is owned by the run and lives for
// one run only.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

class TRouteSolver {
public:
    virtual ~TRouteSolver() = default;

    // Does up to `budget` units of work (for the enumeration: routes). Returns
    // false once the search is complete; further calls then do nothing.
    virtual bool Advance(std::uint64_t budget) = 0;

    // Share of the search done so far, in percent (0 to 100).
    virtual double PercentDone() const = 0;

    // The best route so far: place indexes in route order, and its length.
    virtual bool HasBest() const = 0;
    virtual double BestDistance() const = 0;
    virtual const std::vector<std::int32_t> &BestRoute() const = 0;
    // The length no route falls below, as far as proven so far; -infinity when
    // nothing is proven (the enumeration proves nothing before its end).
    virtual double LowerBound() const { return -std::numeric_limits<double>::infinity(); }
};

// TLegUnits: the legs of a route frame as whole multiples of one power of two,
// each no larger than the true leg, so that lower bounds can be computed in
// exact integer arithmetic and still hold for the lengths the complete search
// adds up.
//
// Why they hold: rounding an addition is monotone, so a route whose legs are
// all replaced by smaller ones never gets a larger rounded sum; and the
// replacements are multiples of Unit() whose sums stay within 2^53 units, so
// they add up without rounding. Hence the length of a route, or of a beginning
// of one, as added leg by leg from 0, is at least Unit() times the sum of its
// units. Where the legs allow, the unit divides them all and nothing is lost
// (whole numbers, say); otherwise each leg loses less than one unit.
//
// Legs beyond twice the reach of the route in hand (its length `known`, plus
// what the most negative legs could take off) lie on no route that could
// match it; they get a large number of units instead of their own, so that the
// unit suits the ordinary legs beside a value like 1E300. The bound may be
// wrong for routes through such a leg, but those are longer than the route in
// hand anyway and are never the answer.
//
// Index m = FreeCount() stands for the fixed ends: Units(m, c) is the leg from
// the fixed start to free place c (0 without a fixed start) and Units(r, m) the
// leg from r to the fixed destination (0 without one). A place to itself is
// kForbidden.
#pragma once

#include "search/engine/RouteFrame.h"

#include <cstdint>
#include <vector>

class TLegUnits {
public:
    static constexpr std::int64_t kForbidden = std::int64_t{1} << 61;

    TLegUnits(const TRouteFrame &frame, double known);

    int Size() const { return n_; } // free places + 1
    std::int64_t Units(int from, int to) const { return units_[static_cast<std::size_t>(from * n_ + to)]; }
    double Unit() const { return unit_; }
    // False when sums could overflow while some legs are negative: then no bound on units holds.
    bool Bounded() const { return bounded_; }
    // True when every beginning of a route whose units add up to at least `units`
    // is longer than `limit` (always for a NaN limit).
    bool Exceeds(std::int64_t units, double limit) const
    {
        return !(static_cast<double>(units) * unit_ <= limit);
    }
    // A length that no route of at least `units` units falls below (unless it
    // takes a capped leg, and so is longer than the route in hand): Unit() times
    // `units`, rounded down.
    double LengthOf(std::int64_t units) const;
    // The largest whole number of units within `limit`, clamped to +-2^62.
    std::int64_t UnitsWithin(double limit) const;
    // True when a route of length `known` would cap far more legs far lower, as
    // when the known length shrank from ordinary to tiny values: new units
    // would then be far finer.
    bool WorthRenewing(double known) const;

private:
    double CapFor(double known) const;

    int n_;
    double unit_ = 1;
    bool bounded_ = true;
    double lowest_ = 0; // the lowest leg
    double cap_ = 0;    // legs above are capped
    std::vector<std::int64_t> units_;
};

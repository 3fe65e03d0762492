// TRouteBranchBound: the exact search where the Held-Karp table does not fit
// or does not pay.
//
// A depth-first search that fixes the route from its end, as the counter
// compares routes. Each partial route (a suffix) carries the largest length
// its beginning may have so that the whole route still matches the best known
// one (RoundedSum::LargestPrefixWithin, exact). The open beginning is bounded
// from below by a TPrefixBound on TLegUnits, by default the larger of two:
// the assignment bound (cheap, strong on asymmetric distances; where it cuts,
// the other is not computed) and the Lagrangian 1-tree bound of Held and Karp
// (strong on symmetric and nearly symmetric distances, such as road
// distances). Both are exact integer bounds on legs rounded down, so no
// subtree that could hold the answer is ever cut, whatever the rounding of the
// route's own sum.
//
// Ties: a route replaces the best when it is strictly shorter, or equally long
// and earlier in counter order; a suffix whose digits already come later in
// counter order than the best route's must be strictly shorter. Children are
// tried cheapest bound first, ties by counter digit. Where the root's bound,
// or later the frontier's (OpenBound) or the run's (proven by a search racing
// this one), reaches the best route's length, the length is settled: then
// only an earlier route of it is looked for, every suffix that comes later is
// skipped at once, and children go by counter digit, among equal digits the
// larger place first (Expand says why). A bound that searches on its own
// (the linear program) is asked at the root for a strictly shorter route
// first, which it may hand in (TakeRoute: the search then goes on from it),
// and once the length is settled for every route of it (Collect): where it
// collects them all, the best of them is the answer. On completion the result
// is the counter search's answer. Memory: O(m^2) and the dead ends.
//
// Beyond the integer bounds, a beginning of k legs is never shorter than k
// times the lowest leg added up as the search adds them, which settles ties
// among equal huge legs that the rounded-down units cannot; and a best route
// that adds up to no more than that for a whole route settles the length
// (legs like 0.1, which no unit divides). When a route turns up far shorter
// than the one the units were made for (tiny legs among ordinary ones), the
// search starts over with finer units.
//
// Once the length is settled, a suffix that matches the best's digits where
// the best's next digits are zeros is skipped when its beginning cannot end
// in as many places rising towards it (RisingRun.h).
//
// Twin places (TwinPlaces.h) go into the route largest first, and every route
// taken as the best has them rising: the counter's first shortest route is
// such a route, and the search looks at no other order of them.
//
// A node that its bound cuts is a dead end (DeadEnds.h), and so is one whose
// subtree the search has been through without taking a best route where its
// status asks for nothing but its limit (its digits already before or after
// the best's; matching them, the rising run and the later children's stricter
// limits decide as well). Another node with the same places open, the same
// first place and a limit no larger is skipped.
//
// Progress: each node's share of the tree is split among its children by the
// cube of the room their bounds leave below the limit (a child's own bound
// replaces its quick one when it is entered); a finished or cut subtree adds
// its share.
//
// Lower bound: the root's bound (the linear program's after each round of its
// solving), then from time to time the least bound of the children still to
// be visited along the current path (OpenBound), all raised in the search
// control.
#pragma once

#include "search/engine/DeadEnds.h"
#include "search/engine/LegUnits.h"
#include "search/engine/PrefixBound.h"
#include "search/engine/RouteFrame.h"
#include "search/engine/TwinPlaces.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace CounterTies {
class TLegTable;
}

class TRisingRun;
class TSearchControl;

class TRouteBranchBound {
public:
    enum class TBound { Assignment, OneTree, Both, LinearProgram };

    TRouteBranchBound(const TRouteFrame &frame, TSearchControl &control, TBound bound);
    ~TRouteBranchBound();

    // Searches from a known order; returns the first shortest order, or an empty
    // order when cancelled. Improvements are offered to control as found, and
    // progress is raised from `from` to `to`.
    std::vector<int> Run(const std::vector<int> &known, double from, double to);

    // Work done so far: per node entered, the square of its places (its bound's cost).
    std::uint64_t Work() const { return work_; }
    // Nodes whose own bound was computed (the root, every node entered and those of the bound's own search).
    std::uint64_t Nodes() const { return nodes_; }
    // Simplex iterations of the linear program, after Run.
    std::uint64_t Iterations() const { return iterations_; }
    // The length no route falls below, proven at the root (-infinity without a
    // bound), by the linear program with its branch and cut there as far as it got.
    double RootBound() const { return rootBound_; }
    // Makes Run stop, with an empty order, once its work passes `work` (0: never).
    // Its progress then runs with the larger of its share of the tree and the share of `work` done.
    // With `unlessSettled`, the limit goes once the length is settled (by the
    // root's bound or the frontier's): only the order of ties is open then, which
    // no other bound settles faster (the linear program's nodes take far longer).
    void LimitWork(std::uint64_t work, bool unlessSettled = false)
    {
        workLimit_ = work;
        unlessSettled_ = unlessSettled;
    }
    bool OutOfWork() const { return outOfWork_; }

private:
    struct TChild {
        std::int64_t quick;
        int place, digit;
        double weight; // its part of the parent's share of the tree
    };

    std::unique_ptr<TPrefixBound> LinearProgram();
    void Expand(int position, double share);
    double Visit(int position, const TChild &child, double left, double others);
    double Weight(std::int64_t bound, double limit) const;
    bool RisesFarEnough(int position) const; // of the node whose suffix begins at `position`
    bool AllZerosBelow(int position) const
    {
        return zerosBelow_[static_cast<std::size_t>(position)] == position;
    }
    void Leaf();
    bool Improve(std::vector<int> order); // true when it is the new best route (twins risen)
    void Take(const std::vector<int> &order, const std::vector<int> &digits, double length);
    double LeastRoute() const; // no route is shorter
    void SettleLength();       // nothing is shorter than the best route
    void EarlierTies();        // once the length is settled: CounterTies from the best route
    void Settle(double share); // a subtree is done: count it and look at the cancel flag
    double OpenBound() const;  // the least length a route not yet settled can have
    bool Stopped() const { return cancelled_ || renew_ || outOfWork_; }
    void SetLimits(int position);
    void SetStatus(int position);
    int Status(int position, int digit) const; // of a child at `position` with this digit
    double Limit(int position, int status) const;
    void SetBest(const std::vector<int> &order, const std::vector<int> &digits, double length);
    void Pass(); // one search from the root
    std::int64_t BoundAtRoot();
    void AddBoundsWork(); // counts the bound's iterations and nodes, and lets it go

    const TRouteFrame &frame_;
    TSearchControl &control_;
    TBound kind_;
    int m_;
    TTwinPlaces twins_;
    TDeadEnds deadEnds_;
    std::unique_ptr<TLegUnits> legs_;
    std::unique_ptr<TPrefixBound> bound_; // none when legs_ gives no bound
    std::unique_ptr<TRisingRun> rising_;  // likewise

    // Per position p (0..m-1) of the current suffix; index m is the root, before any place.
    std::vector<int> order_;                    // order_[p] for the positions p of the current suffix
    std::vector<int> digits_;                   // their counter digits
    std::vector<char> fixed_;                   // per ordinal: in the current suffix
    std::vector<double> limitSame_;             // largest beginning for a route no longer than the best
    std::vector<double> limitBefore_;           // ... for a route strictly shorter than the best
    std::vector<int> status_;                   // digits so far -1 before, 0 equal to, 1 after the best's
    std::vector<std::vector<TChild>> children_; // per position, the children being tried
    std::vector<std::size_t> visiting_;         // per position, the child being visited
    std::vector<std::int64_t> bounds_;          // per position, the node's own bound
    int active_ = 0; // the deepest position whose node is being expanded (m + 1: none)

    std::vector<double> leastSums_; // per number of legs, the least a beginning can add up to
    std::vector<int> bestOrder_, bestDigits_;
    std::vector<int> tiesDone_;                        // CounterTies' last complete answer (empty: none)
    std::unique_ptr<CounterTies::TLegTable> tiesLegs_; // its table, once the length is settled
    std::vector<int> zerosBelow_; // per position: how many of the best's digits right below it are 0
    double bestLength_ = 0;
    double done_ = 0, from_ = 0, to_ = 1;
    std::uint64_t work_ = 0, workLimit_ = 0, settled_ = 0, nodes_ = 0, iterations_ = 0, nextReport_ = 0;
    std::uint64_t taken_ = 0; // best routes taken so far
    double rootBound_ = -std::numeric_limits<double>::infinity();
    bool cancelled_ = false;
    bool outOfWork_ = false;
    bool unlessSettled_ = false;
    bool renew_ = false;    // the units are to be renewed for a far shorter best route
    bool answered_ = false; // the root's bound collected every route within the limit
    bool lengthSettled_ =
        false; // no route is shorter than the best: only earlier ones of its length are looked for
};

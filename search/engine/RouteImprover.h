// TRouteImprover: local search on one route of a TRouteFrame, for the
// heuristic's first route (TRouteHeuristic).
//
// The route is held as the frame's cycle through the free places and node m
// for the fixed ends (TRouteFrame::CycleLeg).
//
// Moves are found from neighbour lists (the nearest places by leg, out of and
// into each place) and a queue of places whose neighbourhood changed
// ("don't-look bits"), so that a descent after a small change costs about the
// size of that change:
// - Or-opt: a stretch of 1 to 3 places moved between a near place and its
//   successor, in its own direction, or reversed where legs are symmetric;
// - segment swap: two neighbouring stretches exchanged, no direction changed
//   (the only three-leg exchange that keeps directions, so asymmetric grids
//   get it);
// - 2-opt reversals, where the legs between free places are symmetric;
// - the fixed ends (node m) moved to the best place on the cycle.
// A trial kicks the cycle (three neighbouring stretches put in reverse order,
// a "double bridge" the moves above do not undo in one step), descends, and
// keeps the result only when its route is strictly shorter; else undoes it.
//
// Exactness: a route's length is its legs added in route order as doubles, and
// a move is kept only when that length gets strictly shorter. Where every sum
// stays finite, recursive summation errs by at most n u sum|leg| (u = 2^-53,
// n legs), so a change computed from a few legs that lies below minus twice
// that (plus its own rounding) makes the route-order sum strictly shorter
// without adding it up; moves within the margin are left out. Where sums
// could overflow, every move is checked by adding the route up and undone when
// not strictly shorter. Deterministic: no clock, the kicks from a seeded
// generator. The frame must outlive the improver.
#pragma once

#include "search/engine/RouteFrame.h"

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

class TSearchControl;

class TRouteImprover {
public:
    TRouteImprover(const TRouteFrame &frame, const std::vector<int> &order);

    // Moves while one makes the route shorter, from the places in the queue
    // (at first all); stops early when control is cancelled.
    void Descend(const TSearchControl &control);
    // A kick and a descent; keeps the result and returns true only when the
    // route got strictly shorter, else leaves the route as it was. Needs 8 free places.
    bool Trial(std::mt19937 &random, const TSearchControl &control);

    std::vector<int> Order() const;
    // The route's length, legs added in route order (TRouteFrame::Length), in O(m).
    double Length() const;
    // Legs looked at and places moved so far: the measure of the work budgets.
    std::uint64_t Work() const { return work_; }

private:
    int Succ(int x) const { return tour_[Next(pos_[x])]; }
    int Pred(int x) const { return tour_[Prev(pos_[x])]; }
    int Next(int p) const { return p + 1 == n_ ? 0 : p + 1; }
    int Prev(int p) const { return p == 0 ? n_ - 1 : p - 1; }
    // Steps forward from a to x along the cycle.
    int Rel(int x, int a) const { return pos_[x] >= pos_[a] ? pos_[x] - pos_[a] : pos_[x] - pos_[a] + n_; }
    double L(int a, int b) const
    {
        if (a == m_)
            return fromEnds_[static_cast<std::size_t>(b)];
        if (b == m_)
            return toEnds_[static_cast<std::size_t>(a)];
        return frame_.distances.Leg(place_[static_cast<std::size_t>(a)], place_[static_cast<std::size_t>(b)]);
    }
    const int *Out(int a) const { return &out_[static_cast<std::size_t>(a) * k_]; }
    const int *In(int a) const { return &in_[static_cast<std::size_t>(a) * k_]; }

    void Neighbours();
    void Push(int x);
    bool Improve(int a);
    bool OrOpt(int a);
    bool OrOptAt(int s, int e, int len);
    bool SwapFrom(int a);
    bool TrySwap(int a, int b, int c);
    bool TwoOpt(int a);
    bool TryReverse(int s, int e, int before, int after);
    bool PlaceEnds();
    double InnerChange(int s, int e) const;
    bool Accept(double change);
    bool Confirm(std::size_t mark);

    void Reverse(int i, int j);
    void SwapStretches(int xs, int lx, int ly);
    void Undo(std::size_t mark);
    void Kick(std::mt19937 &random);

    const TRouteFrame &frame_;
    int m_, n_, k_;
    std::vector<int> place_;                // place index per ordinal
    std::vector<double> fromEnds_, toEnds_; // legs of node m, per ordinal
    std::vector<int> out_, in_;             // k_ nearest per node, by leg
    std::vector<int> tour_, pos_;           // node per position, position per node
    std::vector<int> queue_;                // ring of places to look at
    std::size_t head_ = 0, count_ = 0;
    std::vector<char> queued_;
    std::vector<std::pair<int, int>> log_; // reversals since the last kept state
    bool symmetric_ = false;               // legs between free places
    bool endsSymmetric_ = false;           // and those of node m
    bool safe_ = false;                    // every route's sum stays finite
    double moveMargin_ = 0, routeMargin_ = 0, deltaError_ = 0, legBound_ = 0;
    double change_ = 0; // safe: the sum of the changes since the last kept state
    int changes_ = 0;   // the number of them
    double length_ = 0; // not safe: the route's length, kept up to date
    std::uint64_t work_ = 0;
    bool shortKick_ = false; // kicks alternate between long and short stretches
};

// CounterTies: routes of the same length that come earlier in counter order,
// reached from one route by small moves.
//
// Once no route is shorter than the best, the walk in counter order looks
// only for earlier routes of its length, and the earlier the best it starts
// from, the more of the tree comes after it and is skipped at once. Where many
// routes share the length (equal legs, teams of places at no distance), the
// walk otherwise finds one earlier route after another. The moves: two places
// exchanged, up to three places moved elsewhere (turned round as well where
// legs are as long both ways) and, there, a stretch turned round. A move is
// kept only where the route's length, its legs added in route order, stays the
// same bit for bit and its counter digits come earlier (TRouteFrame), so the
// search that follows stays exact: it only starts from a better route.
#pragma once

#include "search/engine/RouteFrame.h"

#include <vector>

namespace CounterTies {

// The cycle's legs as the moves read them, millions of times per call: a
// table built once for a frame, kept across calls.
class TLegTable {
public:
    explicit TLegTable(const TRouteFrame &frame);
    double Leg(int a, int b) const { return legs_[static_cast<std::size_t>(a * (m_ + 1) + b)]; }
    bool Symmetric() const { return symmetric_; } // as TRouteFrame::SymmetricLegs
    bool Plain() const { return plain_; }         // no leg negative or near overflow

private:
    int m_;
    std::vector<double> legs_; // CycleLeg(a, b) at a * (m + 1) + b, 0 on the diagonal
    bool symmetric_, plain_;
};

// The route that the moves reach from `order` (of `length`, as the frame adds
// it), each earlier than the one before: `order` itself where none is.
std::vector<int> Earlier(const TRouteFrame &frame, std::vector<int> order, double length);

// The same, where the positions after `changedUpTo` hold the places of a route
// of that length that no move took further (a complete answer before): the
// moves that begin beyond changedUpTo + 1 read what they read there and fail
// again, and are left out. `complete`: no move takes the answer further (the
// moves' budget lasted).
struct TEarlier {
    std::vector<int> order;
    bool complete = false;
};
// `legs`: the frame's table. Where no leg is negative, the moves of a pair of
// positions whose legs put in already exceed all that they take out are left
// out, unless `leaveOutFarOff` is false (to check that it changes nothing but the time).
TEarlier Earlier(const TRouteFrame &frame, const TLegTable &legs, std::vector<int> order, double length,
                 int changedUpTo, bool leaveOutFarOff = true);

} // namespace CounterTies

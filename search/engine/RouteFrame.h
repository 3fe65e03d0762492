// TRouteFrame: the shape of one route search as the exact engine sees it.
//
// The route positions, the places fixed at the ends and the free places are
// the TRouteShape that the complete search uses as well. The free places are
// numbered by ordinals 0..m-1 in ascending place-index order, so a
// comparison of ordinals is a comparison of place indexes.
//
// An order lists the ordinals of the free positions in route order. Its counter
// digits are those of the route counter: the digit of free position p is the
// number of later free positions holding a smaller place. The counter compares
// routes by these digits from the last free position backwards.
//
// The frame keeps a reference to the distances; they must outlive it.
#pragma once

#include "search/DistanceMatrix.h"
#include "search/RouteShape.h"

#include <cstdint>
#include <vector>

using TRoute = std::vector<std::int32_t>;

class TRouteFrame {
public:
    TRouteFrame(const TDistanceMatrix &distances, int startSelector, int destSelector);

    const TRouteShape &Shape() const { return shape_; }
    int FreeCount() const { return shape_.FreeCount(); }
    bool HasStart() const { return shape_.HasStart(); }
    bool HasDest() const { return shape_.HasDest(); }

    // Distances by ordinal: between free places, from the fixed start, to the fixed destination.
    double Leg(int fromOrdinal, int toOrdinal) const;
    double StartLeg(int toOrdinal) const;
    double DestLeg(int fromOrdinal) const;
    // The route as a cycle through the free places (ordinals 0..m-1) and node m
    // for the fixed ends: node m leads into the first free place with the leg
    // from the fixed start and is reached from the last with the leg to the
    // fixed destination, 0 where that end is free. Read from node m on, the
    // cycle is a route and adds the route's legs (and 0 for a free end).
    double CycleLeg(int from, int to) const;
    // True when every leg between two free places is as long both ways.
    bool SymmetricLegs() const;
    // The length of a route up to its first free place: the leg from the fixed
    // start (added to 0, as the route adds it), or 0 when that place starts the route.
    double FirstPrefix(int ordinal) const { return HasStart() ? 0.0 + StartLeg(ordinal) : 0.0; }
    // The lowest leg of any route: between free places, from the fixed start, to the fixed destination.
    double LowestLeg() const;
    bool AllLegsFinite() const;

    TRoute Route(const std::vector<int> &order) const;
    std::vector<int> OrderOf(const TRoute &route) const;
    // Legs added in route order, starting from 0, as the complete search adds them.
    double Length(const TRoute &route) const;
    double OrderLength(const std::vector<int> &order) const { return Length(Route(order)); }

    std::vector<int> Digits(const std::vector<int> &order) const;
    std::vector<int> OrderFromDigits(const std::vector<int> &digits) const;
    // True when digits a come before digits b in counter order.
    static bool CounterBefore(const std::vector<int> &a, const std::vector<int> &b);
    // The first route of the counter: the free places in ascending order.
    std::vector<int> FirstOrder() const;

    const TDistanceMatrix &distances;

private:
    TRouteShape shape_;          // its free places: the place index per ordinal
    std::vector<int> ordinalOf_; // ordinal per place index, -1 for a fixed place
    TRoute fixedRoute_;          // poscount entries; the fixed ends set
};

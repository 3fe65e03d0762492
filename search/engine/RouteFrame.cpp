/*
 * Translates between whole routes of places and orders of ordinals, the indexes of the free places
 * that a search permutes. The constructor fixes the start and destination once and builds the
 * reverse table, so Route and OrderOf can convert either way. Digits and OrderFromDigits do the
 * same between an order and its counter digits, which CounterBefore ranks. Leg lengths come
 * straight from the distance matrix.
 */
#include "search/engine/RouteFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>

TRouteFrame::TRouteFrame(const TDistanceMatrix &d, int startSelector, int destSelector)
    : distances(d), shape_(TRouteShape::Of(d.Places(), startSelector, destSelector))
{
    fixedRoute_.assign(static_cast<std::size_t>(shape_.poscount), 0);
    if (shape_.HasStart())
        fixedRoute_.front() = shape_.start;
    if (shape_.HasDest())
        fixedRoute_.back() = shape_.dest;
    // Places that are not free keep -1, so OrderOf yields valid ordinals only for a route with
    // free places in all its free positions.
    ordinalOf_.assign(static_cast<std::size_t>(shape_.places), -1);
    for (int ordinal = 0; ordinal < FreeCount(); ++ordinal)
        ordinalOf_[static_cast<std::size_t>(shape_.freePlaces[static_cast<std::size_t>(ordinal)])] = ordinal;
}

double TRouteFrame::Leg(int fromOrdinal, int toOrdinal) const
{
    return distances.Leg(shape_.freePlaces[static_cast<std::size_t>(fromOrdinal)],
                         shape_.freePlaces[static_cast<std::size_t>(toOrdinal)]);
}

double TRouteFrame::StartLeg(int toOrdinal) const
{
    return distances.Leg(shape_.start, shape_.freePlaces[static_cast<std::size_t>(toOrdinal)]);
}

double TRouteFrame::DestLeg(int fromOrdinal) const
{
    return distances.Leg(shape_.freePlaces[static_cast<std::size_t>(fromOrdinal)], shape_.dest);
}

double TRouteFrame::CycleLeg(int from, int to) const
{
    // The index FreeCount() stands for both fixed ends, which closes the route into a cycle; an
    // end that is not fixed costs 0. The two arguments must not both be this index, as StartLeg
    // needs an ordinal.
    const int ends = FreeCount();
    if (from == ends)
        return HasStart() ? StartLeg(to) : 0.0;
    if (to == ends)
        return HasDest() ? DestLeg(from) : 0.0;
    return Leg(from, to);
}

bool TRouteFrame::SymmetricLegs() const
{
    for (int a = 0; a < FreeCount(); ++a)
        for (int b = a + 1; b < FreeCount(); ++b)
            if (Leg(a, b) != Leg(b, a))
                return false;
    return true;
}

double TRouteFrame::LowestLeg() const
{
    // Stays infinity when there is no leg to look at, as with one free place and no fixed end.
    double lowest = std::numeric_limits<double>::infinity();
    for (int a = 0; a < FreeCount(); ++a) {
        for (int b = 0; b < FreeCount(); ++b)
            if (a != b)
                lowest = std::min(lowest, Leg(a, b));
        if (HasStart())
            lowest = std::min(lowest, StartLeg(a));
        if (HasDest())
            lowest = std::min(lowest, DestLeg(a));
    }
    return lowest;
}

bool TRouteFrame::AllLegsFinite() const
{
    // Covers the whole matrix, including the diagonal and places that are not free.
    for (int a = 0; a < distances.Places(); ++a)
        for (int b = 0; b < distances.Places(); ++b)
            if (!std::isfinite(distances.Leg(a, b)))
                return false;
    return true;
}

TRoute TRouteFrame::Route(const std::vector<int> &order) const
{
    TRoute route = fixedRoute_;
    for (std::size_t p = 0; p < order.size(); ++p)
        route[static_cast<std::size_t>(shape_.firstfree) + p] =
            shape_.freePlaces[static_cast<std::size_t>(order[p])];
    return route;
}

std::vector<int> TRouteFrame::OrderOf(const TRoute &route) const
{
    std::vector<int> order;
    for (int p = shape_.firstfree; p < shape_.endfree; ++p)
        order.push_back(ordinalOf_[static_cast<std::size_t>(route[static_cast<std::size_t>(p)])]);
    return order;
}

double TRouteFrame::Length(const TRoute &route) const
{
    double length = 0;
    // Adds from the first leg to the last; another order could round differently. Writing k + 1
    // keeps an empty route from wrapping the unsigned size.
    for (std::size_t k = 0; k + 1 < route.size(); ++k)
        length += distances.Leg(route[k], route[k + 1]);
    return length;
}

std::vector<int> TRouteFrame::Digits(const std::vector<int> &order) const
{
    // A digit counts the smaller ordinals further on: order 2, 0, 1 gives 2, 0, 0.
    std::vector<int> digits(order.size(), 0);
    for (std::size_t p = 0; p < order.size(); ++p)
        for (std::size_t q = p + 1; q < order.size(); ++q)
            if (order[q] < order[p])
                ++digits[p];
    return digits;
}

std::vector<int> TRouteFrame::OrderFromDigits(const std::vector<int> &digits) const
{
    std::vector<int> untaken(static_cast<std::size_t>(FreeCount()));
    for (int i = 0; i < FreeCount(); ++i)
        untaken[static_cast<std::size_t>(i)] = i;
    std::vector<int> order;
    for (const int digit : digits) {
        // Each digit indexes the ordinals still untaken, kept rising, so it must be below their
        // number: 2, 0, 0 takes 2, then 0, then 1.
        const auto at = untaken.begin() + digit;
        order.push_back(*at);
        untaken.erase(at);
    }
    return order;
}

bool TRouteFrame::CounterBefore(const std::vector<int> &a, const std::vector<int> &b)
{
    // Compares from the back, so the last position weighs most: digits 2, 0, 0 come before 0, 1,
    // 0.
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

std::vector<int> TRouteFrame::FirstOrder() const
{
    // Rising ordinals have all digits 0, so no order comes before this one.
    std::vector<int> order(static_cast<std::size_t>(FreeCount()));
    for (int i = 0; i < FreeCount(); ++i)
        order[static_cast<std::size_t>(i)] = i;
    return order;
}

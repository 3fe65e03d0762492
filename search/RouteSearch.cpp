#include "search/RouteSearch.h"

#include <bit>
#include <limits>

TRouteSearch::TRouteSearch(const TDistanceMatrix &d, int startSelector, int destSelector)
    : distances(d), startsel(startSelector), destsel(destSelector),
      shape_(TRouteShape::Of(d.Places(), startSelector, destSelector))
{
    places = shape_.places;
    roundtrip = shape_.roundtrip;
    poscount = shape_.poscount;
}

void TRouteSearch::PrepareRoutes()
{
    const auto n = static_cast<std::size_t>(poscount);
    route.assign(n, 0);
    digits.assign(n, 0);
    bestroute.assign(n, 0);
    takeninit.assign(n, -1);
    taken.assign(n, 0);
    nobest = true;
    bestdist = 0;
    routecount = 1;
    firstfree = shape_.firstfree;
    endfree = shape_.endfree;
    destextra = shape_.destextra;
    freecount = shape_.FreeCount();
    if (shape_.HasStart()) {
        route[0] = shape_.start;
        takeninit[static_cast<std::size_t>(shape_.start)] = 1;
    }
    if (shape_.HasDest()) {
        route[n - 1] = shape_.dest;
        takeninit[static_cast<std::size_t>(shape_.dest)] = 1;
    }
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    total = 1;
    totalReal_ = 1;
    for (int f = freecount; f > 1; --f) {
        const auto factor = static_cast<std::uint64_t>(f);
        total = total > kMax / factor ? kMax : total * factor;
        totalReal_ *= f;
    }
    digits = route;
    firstPending_ = true;
    exhausted_ = false;

    // The decoding picks among the unmarked entries of takeninit, a round trip's spare last one included.
    freePlaces_ = shape_.freePlaces;
    if (roundtrip)
        freePlaces_.push_back(places);
    posOf_.assign(n, 0);
    decoded_ = false;
    plainStep_ = false;
}

bool TRouteSearch::StepCounter()
{
    const bool wasDecoded = decoded_;
    decoded_ = false;
    plainStep_ = false;
    for (int p = firstfree; p != endfree; ++p) {
        auto &digit = digits[static_cast<std::size_t>(p)];
        if (digit < places - 1 - p - destextra) {
            ++digit;
            plainStep_ = wasDecoded && p == firstfree;
            return true;
        }
        digit = 0;
    }
    return false;
}

// Most steps only raise the first free digit by one. The place it picks moves
// from the d-1-th to the d-th free place; these two are neighbours in place
// order, so every later pick keeps its rank and merely takes the other of the
// two. The new route is therefore the previous one with the two swapped. Any
// other step decodes in full.
void TRouteSearch::DecodeRoute()
{
    if (!(plainStep_ && SwapForPlainStep()) && !DecodeFromFreePlaces())
        DecodeByWalk();
    plainStep_ = false;
    decoded_ = true;
}

// Each digit takes the digit-th of the free places not yet taken; a bit per
// free place (in place order) marks those still to be had.
bool TRouteSearch::DecodeFromFreePlaces()
{
    const std::size_t count = freePlaces_.size();
    if (count > 64)
        return false;
    std::uint64_t available = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    auto left = static_cast<std::uint32_t>(count);
    for (auto p = static_cast<std::size_t>(firstfree); p < static_cast<std::size_t>(endfree); ++p, --left) {
        const auto d = static_cast<std::uint32_t>(digits[p]);
        if (d >= left)
            return false; // a digit out of its range: leave it to the walk
        std::uint64_t rest = available;
        for (std::uint32_t k = 0; k < d; ++k)
            rest &= rest - 1;
        const int rank = std::countr_zero(rest);
        available &= ~(std::uint64_t{1} << rank);
        const std::int32_t place = freePlaces_[static_cast<std::size_t>(rank)];
        route[p] = place;
        posOf_[static_cast<std::size_t>(place)] = static_cast<std::int32_t>(p);
    }
    // The marks as the walk leaves them; a swap changes none of them.
    taken = takeninit;
    for (int p = firstfree; p < endfree; ++p)
        taken[static_cast<std::size_t>(route[static_cast<std::size_t>(p)])] = 1;
    return true;
}

// The plain decoding: count the untaken entries of the taken-marks.
void TRouteSearch::DecodeByWalk()
{
    taken = takeninit;
    for (int p = firstfree; p < endfree; ++p) {
        int free = -1;
        const auto pos = static_cast<std::size_t>(p);
        for (std::size_t c = 0; c < taken.size(); ++c) {
            if (taken[c] == -1 && ++free == digits[pos]) {
                route[pos] = static_cast<std::int32_t>(c);
                break;
            }
        }
        taken[static_cast<std::size_t>(route[pos])] = 1;
        posOf_[static_cast<std::size_t>(route[pos])] = p;
    }
}

bool TRouteSearch::SwapForPlainStep()
{
    const auto p = static_cast<std::size_t>(firstfree);
    const auto d = static_cast<std::size_t>(digits[p]);
    if (d == 0 || d >= freePlaces_.size())
        return false; // digits changed from outside
    const std::int32_t was = freePlaces_[d - 1];
    const std::int32_t now = freePlaces_[d];
    const auto q = static_cast<std::size_t>(posOf_[static_cast<std::size_t>(now)]);
    if (route[p] != was || route[q] != now)
        return false; // the route was changed from outside: decode it afresh
    route[p] = now;
    route[q] = was;
    posOf_[static_cast<std::size_t>(now)] = static_cast<std::int32_t>(p);
    posOf_[static_cast<std::size_t>(was)] = static_cast<std::int32_t>(q);
    return true;
}

bool TRouteSearch::HasNoRepeats() const
{
    const auto n = static_cast<std::size_t>(poscount);
    for (std::size_t i = 0; i < n; ++i) {
        if (route[i] < 0 || route[i] >= places)
            return false;
        for (std::size_t j = i + 1; j < n; ++j)
            if (route[i] == route[j] && !(roundtrip && i == 0 && j == n - 1))
                return false;
    }
    return true;
}

// Tests the route and measures it in one pass: the additions of the length
// form a chain that sets the pace, and the test's bit operations run beside
// it. Each place is a bit; a place seen twice is a repeat, except that a round
// trip ends where it starts. The length of an invalid route is never used.
bool TRouteSearch::MeasureIfValid(double &length) const
{
    const auto n = static_cast<std::size_t>(poscount);
    if (n == 0) {
        length = 0;
        return true;
    }
    const std::int32_t *r = route.data();
    if (startsel >= 1 && r[0] != startsel - 1)
        return false;
    if (destsel >= 1 && r[n - 1] != destsel - 1)
        return false;
    if (places > 64) {
        if (!HasNoRepeats())
            return false;
        length = 0;
        for (std::size_t k = 0; k + 1 < n; ++k)
            length += distances.Leg(r[k], r[k + 1]);
        return true;
    }
    const auto limit = static_cast<std::uint32_t>(places);
    std::uint64_t seen = 0, repeated = 0;
    bool outside = false;
    double sum = 0;
    auto from = static_cast<std::uint32_t>(r[0]);
    for (std::size_t k = 1; k < n; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << (from & 63u);
        outside |= from >= limit;
        repeated |= seen & bit;
        seen |= bit;
        const auto to = static_cast<std::uint32_t>(r[k]);
        // A place outside the grid reads place 0's cells; the route is dropped below.
        sum +=
            distances.Leg(static_cast<int>(from < limit ? from : 0), static_cast<int>(to < limit ? to : 0));
        from = to;
    }
    if (outside || repeated != 0 || from >= limit)
        return false;
    if ((seen >> from & 1u) != 0 && !(roundtrip && r[n - 1] == r[0]))
        return false;
    length = sum;
    return true;
}

void TRouteSearch::EvaluateRoute()
{
    double length = 0;
    if (!MeasureIfValid(length))
        return;
    if (nobest || length < bestdist) {
        bestdist = length;
        nobest = false;
        bestroute = route;
    }
}

bool TRouteSearch::Advance(std::uint64_t budget)
{
    if (exhausted_ || budget == 0)
        return !exhausted_;
    if (firstPending_) {
        firstPending_ = false;
        DecodeRoute();
        EvaluateRoute();
        --budget;
    }
    for (; budget > 0; --budget) {
        if (!StepCounter()) {
            exhausted_ = true; // the counter has wrapped to its first value
            return false;
        }
        DecodeRoute();
        ++routecount;
        EvaluateRoute();
    }
    return true;
}

double TRouteSearch::PercentDone() const { return static_cast<double>(routecount) * 100.0 / totalReal_; }

void TRouteSearch::RunToEnd()
{
    while (Advance(std::numeric_limits<std::uint64_t>::max())) {
    }
}

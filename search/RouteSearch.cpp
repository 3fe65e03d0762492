#include "search/RouteSearch.h"

#include <limits>

TRouteSearch::TRouteSearch(const DistanceMatrix &d, int startSelector, int destSelector)
    : distances(d), startsel(startSelector), destsel(destSelector)
{
    places = d.places();
    roundtrip = IsRoundTrip(startsel, destsel);
    poscount = places + (roundtrip ? 1 : 0);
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
    firstfree = 0;
    freecount = places;
    if (startsel >= 1) {
        route[0] = startsel - 1;
        takeninit[static_cast<std::size_t>(startsel - 1)] = 1;
        --freecount;
        firstfree = 1;
    }
    endfree = poscount;
    destextra = 0;
    if (destsel >= 1) {
        route[n - 1] = destsel - 1;
        takeninit[static_cast<std::size_t>(destsel - 1)] = 1;
        endfree = poscount - 1;
        if (destsel != startsel) {
            destextra = 1;
            --freecount;
        }
    }
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    total = 1;
    totalreal_ = 1;
    for (int f = freecount; f > 1; --f) {
        const auto factor = static_cast<std::uint64_t>(f);
        total = total > kMax / factor ? kMax : total * factor;
        totalreal_ *= f;
    }
    digits = route;
    firstpending_ = true;
    exhausted_ = false;
}

bool TRouteSearch::StepCounter()
{
    for (int p = firstfree; p != endfree; ++p) {
        auto &digit = digits[static_cast<std::size_t>(p)];
        if (digit < places - 1 - p - destextra) {
            ++digit;
            return true;
        }
        digit = 0;
    }
    return false;
}

void TRouteSearch::DecodeRoute()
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
    }
}

bool TRouteSearch::IsValid() const
{
    const auto n = static_cast<std::size_t>(poscount);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (route[i] == route[j] && !(roundtrip && i == 0 && j == n - 1))
                return false;
    if (startsel >= 1 && route[0] != startsel - 1)
        return false;
    if (destsel >= 1 && route[n - 1] != destsel - 1)
        return false;
    return true;
}

void TRouteSearch::EvaluateRoute()
{
    if (!IsValid())
        return;
    double length = 0;
    for (int k = 0; k + 1 < poscount; ++k)
        length += distances.leg(route[static_cast<std::size_t>(k)], route[static_cast<std::size_t>(k + 1)]);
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
    if (firstpending_) {
        firstpending_ = false;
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

double TRouteSearch::PercentDone() const
{
    return static_cast<double>(routecount) * 100.0 / totalreal_;
}

void TRouteSearch::RunToEnd()
{
    while (Advance(std::numeric_limits<std::uint64_t>::max())) {
    }
}

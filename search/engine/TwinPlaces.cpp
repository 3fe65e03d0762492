#include "search/engine/TwinPlaces.h"

#include <bit>
#include <cstdint>

namespace {

bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Legs through node m are those of the fixed ends (TRouteFrame::CycleLeg).
bool Twins(const TRouteFrame &frame, int a, int b)
{
    if (!Same(frame.Leg(a, b), frame.Leg(b, a)))
        return false;
    for (int k = 0; k <= frame.FreeCount(); ++k)
        if (k != a && k != b &&
            (!Same(frame.CycleLeg(a, k), frame.CycleLeg(b, k)) ||
             !Same(frame.CycleLeg(k, a), frame.CycleLeg(k, b))))
            return false;
    return true;
}

} // namespace

TTwinPlaces::TTwinPlaces(const TRouteFrame &frame)
{
    const int m = frame.FreeCount();
    first_.assign(static_cast<std::size_t>(m), 0);
    above_.assign(static_cast<std::size_t>(m), -1);
    // A twin of a twin is a twin: comparing each place with the one before it suffices.
    for (int first = 0, b = 0; b < m; ++b) {
        const bool joins = b > 0 && Twins(frame, b - 1, b);
        if (joins)
            above_[static_cast<std::size_t>(b - 1)] = b;
        else
            first = b;
        first_[static_cast<std::size_t>(b)] = first;
        any_ = any_ || joins;
    }
}

void TTwinPlaces::Rise(std::vector<int> &order) const
{
    if (!any_)
        return;
    std::vector<int> next = first_; // per run's first place, the place its next position gets
    for (int &place : order)
        place = next[static_cast<std::size_t>(first_[static_cast<std::size_t>(place)])]++;
}

#include "search/engine/RisingRun.h"

#include <algorithm>

namespace {

// Sums stop here: capped legs are far larger than any limit.
constexpr std::int64_t kClamp = std::int64_t{1} << 62;

std::int64_t Add(std::int64_t sum, std::int64_t units) { return std::min(sum + units, kClamp); }

} // namespace

TRisingRun::TRisingRun(const TLegUnits &legs)
    : legs_(legs), m_(legs.Size() - 1), cheapest_(static_cast<std::size_t>(legs.Size()), kClamp)
{
    for (int from = 0; from <= m_; ++from)
        for (int to = 0; to < m_; ++to)
            if (to != from)
                cheapest_[static_cast<std::size_t>(from)] =
                    std::min(cheapest_[static_cast<std::size_t>(from)], legs.Units(from, to));
}

bool TRisingRun::Possible(const std::vector<char> &fixed, int first, int places, double limit) const
{
    if (places <= 0)
        return true;
    // The beginning's least units: one leg out of the start (0 without a
    // fixed start) and one out of each open place.
    std::int64_t least = cheapest_[static_cast<std::size_t>(m_)];
    int smallest = m_; // the suffix's smallest place
    for (int place = 0; place < m_; ++place) {
        if (fixed[static_cast<std::size_t>(place)])
            smallest = std::min(smallest, place);
        else
            least = Add(least, cheapest_[static_cast<std::size_t>(place)]);
    }
    const auto within = [&](int from, int to) {
        return !legs_.Exceeds(Add(least - cheapest_[static_cast<std::size_t>(from)], legs_.Units(from, to)),
                              limit);
    };
    // Per open place below the suffix, the longest rising run of legs within reach that ends there.
    std::vector<int> run(static_cast<std::size_t>(smallest), 0);
    for (int place = 0; place < smallest; ++place) {
        if (fixed[static_cast<std::size_t>(place)])
            continue;
        int longest = 1;
        for (int before = 0; before < place && longest < places; ++before)
            if (run[static_cast<std::size_t>(before)] > 0 && within(before, place))
                longest = std::max(longest, run[static_cast<std::size_t>(before)] + 1);
        run[static_cast<std::size_t>(place)] = longest;
        if (longest >= places && within(place, first))
            return true;
    }
    return false;
}

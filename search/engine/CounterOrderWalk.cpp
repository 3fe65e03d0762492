#include "search/engine/CounterOrderWalk.h"

#include "search/engine/RoundedSum.h"
#include "search/engine/SearchControl.h"

#include <climits>

namespace {

constexpr std::size_t kCancelSlice = 4096; // suffixes between looks at the cancel flag

struct TSuffix {
    std::uint32_t places; // the free places of the suffix
    int first;            // the place at its first position
    double limit;         // largest prefix length up to `first` that keeps the route shortest
};

} // namespace

std::vector<int> TCounterOrderWalk::FirstShortest(const TRouteFrame &frame, const THeldKarpTable &table,
                                                  double shortest, const TSearchControl &control)
{
    const int m = frame.FreeCount();
    const std::uint32_t all = table.AllFree();
    std::vector<int> digits(static_cast<std::size_t>(m), 0);
    std::vector<TSuffix> kept, next;
    // The last free position: its digit is always 0.
    for (int f = 0; f < m; ++f) {
        const double limit =
            frame.HasDest() ? RoundedSum::LargestPrefixWithin(shortest, frame.DestLeg(f)) : shortest;
        if (table.Entries(all)[f] <= limit)
            kept.push_back({std::uint32_t{1} << f, f, limit});
    }
    for (int position = m - 2; position >= 0; --position) {
        int smallest = INT_MAX;
        next.clear();
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (k % kCancelSlice == 0 && control.Cancelled())
                return {};
            const TSuffix &suffix = kept[k];
            const std::uint32_t rest = all & ~suffix.places;
            const double *entry = table.Entries(rest); // by rank within rest
            // In ascending place order the digit (suffix places below) never falls.
            int digit = 0;
            for (int place = 0; place < m && digit <= smallest; ++place) {
                const std::uint32_t bit = std::uint32_t{1} << place;
                if ((suffix.places & bit) != 0) {
                    ++digit;
                    continue;
                }
                const double limit =
                    RoundedSum::LargestPrefixWithin(suffix.limit, frame.Leg(place, suffix.first));
                if (*entry++ <= limit) {
                    if (digit < smallest) {
                        smallest = digit;
                        next.clear();
                    }
                    next.push_back({suffix.places | bit, place, limit});
                }
            }
        }
        digits[static_cast<std::size_t>(position)] = smallest;
        kept.swap(next);
    }
    return frame.OrderFromDigits(digits);
}

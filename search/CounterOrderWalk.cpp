/*
 * Rebuilds, from the filled table of shortest prefixes, the shortest route that comes first in
 * counter order. It works backwards from the last free position, which holds the most significant
 * digit, and at each position keeps only the suffixes that still fit a shortest route and have the
 * smallest digit. The digits become places at the end; a cancelled walk returns an empty vector.
 */
#include "search/CounterOrderWalk.h"

#include "search/RoundedSum.h"
#include "search/SearchControl.h"

#include <bit>
#include <climits>

namespace {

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
    // Kept suffixes share the same digits, so no two of them hold the same set of places. Several
    // are carried along because a tie may be decided only further to the front.
    std::vector<TSuffix> kept, next;
    // The last free position: its digit is always 0.
    for (int f = 0; f < m; ++f) {
        const double limit =
            frame.HasDest() ? RoundedSum::LargestPrefixWithin(shortest, frame.DestLeg(f)) : shortest;
        if (table.Entry(all, f) <= limit)
            kept.push_back({std::uint32_t{1} << f, f, limit});
    }
    for (int position = m - 2; position >= 0; --position) {
        if (control.Cancelled())
            return {};
        int smallest = INT_MAX;
        next.clear();
        for (const TSuffix &suffix : kept) {
            const std::uint32_t rest = all & ~suffix.places;
            for (std::uint32_t bits = rest; bits != 0; bits &= bits - 1) {
                const int place = std::countr_zero(bits);
                const std::uint32_t below = (std::uint32_t{1} << place) - 1;
                // The places untaken at this position are this one and the suffix, so the digit
                // counts the suffix places below it: with 0 and 3 in the suffix, place 2 gets
                // digit 1.
                const int digit = std::popcount(suffix.places & below);
                // Places come in ascending order, so the digit cannot fall again for this suffix.
                if (digit > smallest)
                    break;
                const double limit =
                    RoundedSum::LargestPrefixWithin(suffix.limit, frame.Leg(place, suffix.first));
                if (!(table.Entry(rest, place) <= limit))
                    continue;
                if (digit < smallest) {
                    smallest = digit;
                    next.clear();
                }
                next.push_back({suffix.places | (std::uint32_t{1} << place), place, limit});
            }
        }
        digits[static_cast<std::size_t>(position)] = smallest;
        kept.swap(next);
    }
    return frame.OrderFromDigits(digits);
}

#include "search/engine/RouteHeuristic.h"

#include "search/engine/AssignmentPatching.h"
#include "search/engine/RouteImprover.h"
#include "search/engine/SearchControl.h"

#include <algorithm>
#include <cstdint>

namespace {

// Legs looked at for the nearest-neighbour starts: with many places, fewer of them.
constexpr std::int64_t kStartWork = std::int64_t{1} << 21;
// Up to 13 free places the table answers within a millisecond: no kicks there.
constexpr int kSmallestForKicks = 14;
// Up to this many free places, asymmetric grids start from the patched
// assignment as well (O(m^3), some tens of milliseconds at the limit).
constexpr int kPatchingUpTo = 400;
// Work for the kicks per place (TRouteImprover::Work): some 40 ms at 200
// places and half a second at 2,000 on a current machine. Below kFullKicksFrom
// places it shrinks with the places: there the exact search takes
// milliseconds, and a few kicks find what it needs.
constexpr std::uint64_t kKickWorkPerPlace = 15000;
constexpr int kFullKicksFrom = 100;
constexpr int kOffers = 32; // improvements offered during the kicks, at most
constexpr int kProgressSteps = 16;
constexpr unsigned kSeed = 20240611;

// Nearest neighbour over the free places, beginning with `first` (an ordinal)
// or, when first is -1, with the place nearest to the fixed start.
std::vector<int> NearestNeighbour(const TRouteFrame &frame, int first)
{
    const int m = frame.FreeCount();
    std::vector<char> used(static_cast<std::size_t>(m), 0);
    std::vector<int> order;
    int at = first;
    if (first >= 0) {
        order.push_back(first);
        used[static_cast<std::size_t>(first)] = 1;
    }
    while (static_cast<int>(order.size()) < m) {
        int pick = -1;
        double nearest = 0;
        for (int next = 0; next < m; ++next) {
            if (used[static_cast<std::size_t>(next)])
                continue;
            const double leg = at >= 0 ? frame.Leg(at, next) : frame.StartLeg(next);
            if (pick < 0 || leg < nearest) {
                pick = next;
                nearest = leg;
            }
        }
        order.push_back(pick);
        used[static_cast<std::size_t>(pick)] = 1;
        at = pick;
    }
    return order;
}

} // namespace

std::vector<int> TRouteHeuristic::GoodOrder(const TRouteFrame &frame, TSearchControl &control, double share)
{
    const int m = frame.FreeCount();
    std::vector<int> best = frame.FirstOrder();
    double bestLength = frame.OrderLength(best);
    if (m < 2)
        return best;
    const std::int64_t square = static_cast<std::int64_t>(m) * m;
    const int firsts =
        frame.HasStart() ? 1 : static_cast<int>(std::clamp<std::int64_t>(kStartWork / square, 1, m));
    for (int f = 0; f < firsts && !control.Cancelled(); ++f) {
        const auto first =
            static_cast<int>(static_cast<std::int64_t>(f) * m / firsts); // spread over the places
        std::vector<int> order = NearestNeighbour(frame, frame.HasStart() ? -1 : first);
        const double length = frame.OrderLength(order);
        if (length < bestLength) {
            best = std::move(order);
            bestLength = length;
        }
    }
    // On symmetric legs the assignment would pair places up: no start worth having.
    if (m <= kPatchingUpTo && !frame.SymmetricLegs() && !control.Cancelled()) {
        std::vector<int> order = AssignmentPatching::Order(frame);
        if (!order.empty() && frame.OrderLength(order) < bestLength) {
            best = std::move(order);
            bestLength = frame.OrderLength(best);
        }
    }
    TRouteImprover improver(frame, best);
    improver.Descend(control);
    // Never longer: the improver keeps only strictly shorter routes; checked once more here.
    const auto take = [&] {
        const double length = improver.Length();
        if (!(length < bestLength))
            return;
        best = improver.Order();
        bestLength = length;
        control.Offer(frame.Route(best), bestLength);
    };
    take();
    // No kick can help a route whose every leg is the lowest one (all distances equal, say).
    const double floor = frame.LowestLeg() * static_cast<double>(frame.Route(best).size() - 1);
    if (m < kSmallestForKicks || bestLength <= floor)
        return best;
    // Iterated local search: kick, descend, keep what is shorter, for a work
    // budget that grows with the places (no clock, so the same grid gives the same route).
    std::mt19937 random(kSeed);
    const std::uint64_t from = improver.Work(),
                        budget = kKickWorkPerPlace * static_cast<std::uint64_t>(m) *
                                 static_cast<std::uint64_t>(std::min(m, kFullKicksFrom)) / kFullKicksFrom;
    const std::uint64_t offerStep = budget / kOffers;
    std::uint64_t nextOffer = from + offerStep;
    for (int trial = 1; improver.Work() - from < budget && !control.Cancelled(); ++trial) {
        improver.Trial(random, control);
        if (improver.Work() >= nextOffer) {
            take();
            nextOffer = improver.Work() + offerStep;
        }
        if (trial % kProgressSteps == 0)
            control.RaiseProgress(share * std::min(1.0, static_cast<double>(improver.Work() - from) /
                                                            static_cast<double>(budget)));
    }
    take();
    control.RaiseProgress(share);
    return best;
}

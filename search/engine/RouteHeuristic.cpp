#include "search/engine/RouteHeuristic.h"

#include "search/engine/SearchControl.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>

namespace {

constexpr int kMaxPasses = 50;
constexpr int kKicksPerPlace = 5;     // restarts of the local search per free place
constexpr int kSmallestForKicks = 12; // up to this many free places the table takes a moment anyway
// Work for the nearest-neighbour starts and for the restarts, in legs looked
// at: with many places, fewer of both, so that the route comes in a second.
constexpr std::int64_t kStartWork = std::int64_t{1} << 26;
constexpr std::int64_t kKickWork = std::int64_t{1} << 26;
constexpr unsigned kSeed = 20240611;

// A route being improved: place per position, the free positions [lo, hi).
class TImprover {
public:
    TImprover(const TRouteFrame &frame, const std::vector<int> &order)
        : frame_(frame), route_(frame.Route(order)), lo_(frame.HasStart() ? 1 : 0),
          hi_(lo_ + frame.FreeCount()), length_(frame.Length(route_))
    {
        Sums();
    }

    // One pass over all moves; true when the route got shorter.
    bool Pass(const TSearchControl &control)
    {
        bool improved = false;
        for (int i = lo_; i < hi_ && !control.Cancelled(); ++i) {
            for (int j = i + 1; j < hi_; ++j)
                improved |= TryReverse(i, j);
            for (int len = 1; len <= 3 && i + len <= hi_; ++len)
                for (int gap = lo_; gap <= hi_; ++gap)
                    if (gap < i || gap > i + len)
                        improved |= TryMove(i, len, gap);
        }
        return improved;
    }

    // Passes until no move makes the route shorter.
    void Descend(const TSearchControl &control)
    {
        for (int pass = 0; pass < kMaxPasses && Pass(control);)
            ++pass;
    }

    std::vector<int> Order() const { return frame_.OrderOf(route_); }
    double Length() const { return length_; }

private:
    int Size() const { return static_cast<int>(route_.size()); }
    int Place(int p) const { return route_[static_cast<std::size_t>(p)]; }
    // The leg between positions a and b, 0 where one of them is beyond the route.
    double Leg(int a, int b) const
    {
        if (a < 0 || b < 0 || a >= Size() || b >= Size())
            return 0;
        return frame_.distances.Leg(Place(a), Place(b));
    }

    // Running sums of the legs forwards and backwards, for reversal differences.
    void Sums()
    {
        forward_.assign(route_.size() + 1, 0);
        backward_.assign(route_.size() + 1, 0);
        for (int k = 0; k + 1 < Size(); ++k) {
            forward_[static_cast<std::size_t>(k + 1)] = forward_[static_cast<std::size_t>(k)] + Leg(k, k + 1);
            backward_[static_cast<std::size_t>(k + 1)] =
                backward_[static_cast<std::size_t>(k)] + Leg(k + 1, k);
        }
    }

    bool Keep(TRoute candidate)
    {
        const double length = frame_.Length(candidate);
        if (!(length < length_))
            return false;
        route_ = std::move(candidate);
        length_ = length;
        Sums();
        return true;
    }

    bool TryReverse(int i, int j)
    {
        const auto at = [](int k) { return static_cast<std::size_t>(k); };
        const double delta = Leg(i - 1, j) + Leg(i, j + 1) - Leg(i - 1, i) - Leg(j, j + 1) +
                             (backward_[at(j)] - backward_[at(i)]) - (forward_[at(j)] - forward_[at(i)]);
        if (!(delta < 0))
            return false;
        TRoute candidate = route_;
        std::reverse(candidate.begin() + i, candidate.begin() + j + 1);
        return Keep(std::move(candidate));
    }

    // Moves the positions [i, i + len) into the gap before position gap.
    bool TryMove(int i, int len, int gap)
    {
        const int last = i + len - 1;
        const double delta = Leg(i - 1, last + 1) - Leg(i - 1, i) - Leg(last, last + 1) + Leg(gap - 1, i) +
                             Leg(last, gap) - Leg(gap - 1, gap);
        if (!(delta < 0))
            return false;
        TRoute candidate = route_;
        const auto first = candidate.begin();
        if (gap < i)
            std::rotate(first + gap, first + i, first + i + len);
        else
            std::rotate(first + i, first + i + len, first + gap);
        return Keep(std::move(candidate));
    }

    const TRouteFrame &frame_;
    TRoute route_;
    int lo_, hi_;
    double length_;
    std::vector<double> forward_, backward_;
};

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

// The order with two neighbouring stretches swapped (a "double bridge"): a
// change that the segment moves and reversals do not undo in one step.
std::vector<int> DoubleBridge(const std::vector<int> &order, std::mt19937 &random)
{
    const auto m = order.size();
    std::uniform_int_distribution<std::size_t> cut(1, m - 1);
    std::size_t cuts[3] = {cut(random), cut(random), cut(random)};
    std::sort(std::begin(cuts), std::end(cuts));
    std::vector<int> kicked(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(cuts[0]));
    kicked.insert(kicked.end(), order.begin() + static_cast<std::ptrdiff_t>(cuts[1]),
                  order.begin() + static_cast<std::ptrdiff_t>(cuts[2]));
    kicked.insert(kicked.end(), order.begin() + static_cast<std::ptrdiff_t>(cuts[0]),
                  order.begin() + static_cast<std::ptrdiff_t>(cuts[1]));
    kicked.insert(kicked.end(), order.begin() + static_cast<std::ptrdiff_t>(cuts[2]), order.end());
    return kicked;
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
    TImprover improver(frame, best);
    improver.Descend(control);
    best = improver.Order();
    bestLength = improver.Length();
    control.Offer(frame.Route(best), bestLength);
    // Iterated local search: kick the best route, improve, keep what is shorter.
    std::mt19937 random(kSeed);
    const std::int64_t kicks = std::min<std::int64_t>(kKicksPerPlace * m, kKickWork / square);
    for (std::int64_t kick = 0; m > kSmallestForKicks && kick < kicks && !control.Cancelled(); ++kick) {
        TImprover local(frame, DoubleBridge(best, random));
        local.Descend(control);
        if (local.Length() < bestLength) {
            best = local.Order();
            bestLength = local.Length();
            control.Offer(frame.Route(best), bestLength);
        }
        control.RaiseProgress(share * static_cast<double>(kick + 1) / static_cast<double>(kicks));
    }
    return best;
}

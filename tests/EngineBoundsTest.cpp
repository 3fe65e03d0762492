// The engine's parts on their own: the subtour cuts, each lower bound against
// the exact shortest completion, the work the branch and bound needs with each
// bound (so a bound that loses strength fails), and public instances with
// their published optimum.
#include "TsplibInstance.h"
#include "bench/BenchGrids.h"
#include "search/engine/AssignmentBound.h"
#include "search/engine/BlossomCuts.h"
#include "search/engine/CombCuts.h"
#include "search/engine/CounterTies.h"
#include "search/engine/CutTree.h"
#include "search/engine/ExactRouteEngine.h"
#include "search/engine/LegBranching.h"
#include "search/engine/LinearProgram.h"
#include "search/engine/LinearProgramBound.h"
#include "search/engine/OneTreeBound.h"
#include "search/engine/RisingRun.h"
#include "search/engine/RouteBranchBound.h"
#include "search/engine/SubtourCuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using TBound = TRouteBranchBound::TBound;

// A mix of random cycle covers: one leg out of and one into every place, as in the program.
std::vector<double> CycleCoverMix(int n, std::mt19937 &rng)
{
    std::vector<double> x(static_cast<std::size_t>(n * n), 0.0);
    const int covers = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < covers; ++k) {
        std::vector<int> next(static_cast<std::size_t>(n));
        do {
            std::iota(next.begin(), next.end(), 0);
            std::shuffle(next.begin(), next.end(), rng);
        } while ([&] {
            for (int a = 0; a < n; ++a)
                if (next[static_cast<std::size_t>(a)] == a)
                    return true;
            return false;
        }());
        for (int a = 0; a < n; ++a)
            x[static_cast<std::size_t>(a * n + next[static_cast<std::size_t>(a)])] += 1.0 / covers;
    }
    return x;
}

double WeightOut(int n, const std::vector<double> &x, const std::vector<char> &in)
{
    double out = 0;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (in[static_cast<std::size_t>(a)] && !in[static_cast<std::size_t>(b)])
                out += x[static_cast<std::size_t>(a * n + b)];
    return out;
}

} // namespace

TEST(SubtourCuts, FindTheMinimumCutAndOnlySetsThatBreakTheRule)
{
    std::mt19937 rng(31);
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 2 + static_cast<int>(rng() % 8);
        const std::vector<double> x = CycleCoverMix(n, rng);
        double least = std::numeric_limits<double>::infinity();
        for (std::uint32_t set = 1; set + 1 < (std::uint32_t{1} << n); ++set) {
            std::vector<char> in(static_cast<std::size_t>(n));
            for (int v = 0; v < n; ++v)
                in[static_cast<std::size_t>(v)] = (set >> v) & 1;
            least = std::min(least, WeightOut(n, x, in));
        }
        SCOPED_TRACE("trial " + std::to_string(trial));
        EXPECT_NEAR(SubtourCuts::MinimumCut(n, x), 2 * least, 1e-9);
        const auto sets = SubtourCuts::Violated(n, x, 1e-6, 100);
        EXPECT_EQ(sets.empty(), least >= 1 - 1e-6);
        for (const auto &set : sets) {
            std::vector<char> in(static_cast<std::size_t>(n), 0);
            for (const int v : set)
                in[static_cast<std::size_t>(v)] = 1;
            EXPECT_FALSE(in[static_cast<std::size_t>(n - 1)]);
            EXPECT_LT(WeightOut(n, x, in), 1 - 1e-6);
        }
    }
}

// Two triangles carrying a half on each side, joined by three legs that carry
// 1: no set is too loosely connected, but the blossom on either triangle is
// broken (9 < 10). Where one of those legs becomes a square of halves hanging
// on the first triangle at place 2, the triangle is a block, and the comb with
// the tooth {2, 5, 6} grown into the square is broken as well. Every comb
// found on mixes of cycle covers is broken by the mix and met by every route.
TEST(CombCuts, FindBrokenCombsThatEveryRouteMeets)
{
    struct TCase {
        const char *name;
        int n;
        std::vector<std::pair<int, int>> halves, ones;
        CombCuts::TComb expected;
    };
    const TCase cases[] = {
        {"blossom",
         6,
         {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}},
         {{0, 3}, {1, 4}, {2, 5}},
         {{0, 1, 2}, {{0, 3}, {1, 4}, {2, 5}}}},
        {"block comb",
         9,
         {{0, 1}, {1, 2}, {0, 2}, {2, 5}, {2, 6}, {5, 7}, {6, 7}, {3, 4}, {4, 8}, {3, 8}},
         {{0, 3}, {1, 4}, {5, 6}, {7, 8}},
         {{0, 1, 2}, {{0, 3}, {1, 4}, {2, 5, 6}}}},
    };
    for (const auto &c : cases) {
        std::vector<double> x(static_cast<std::size_t>(c.n * c.n), 0.0);
        const auto both = [&](int a, int b, double weight) {
            x[static_cast<std::size_t>(a * c.n + b)] = x[static_cast<std::size_t>(b * c.n + a)] = weight / 2;
        };
        for (const auto &[a, b] : c.halves)
            both(a, b, 0.5);
        for (const auto &[a, b] : c.ones)
            both(a, b, 1);
        EXPECT_TRUE(SubtourCuts::Violated(c.n, x, 1e-6, 100).empty()) << c.name;
        const auto combs = CombCuts::Violated(c.n, x, 1e-6, 100);
        const auto match = std::find_if(combs.begin(), combs.end(), [&](const CombCuts::TComb &comb) {
            return comb.handle == c.expected.handle && comb.teeth == c.expected.teeth;
        });
        ASSERT_NE(match, combs.end()) << c.name;
        EXPECT_NEAR(CombCuts::Weight(c.n, x, *match), 9, 1e-9) << c.name;
    }

    std::mt19937 rng(47);
    int found = 0, wide = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int m = 6 + static_cast<int>(rng() % 8);
        const std::vector<double> mix = CycleCoverMix(m, rng);
        for (const auto &comb : CombCuts::Violated(m, mix, 1e-6, 100)) {
            ++found;
            wide +=
                std::any_of(comb.teeth.begin(), comb.teeth.end(), [](const auto &t) { return t.size() > 2; });
            ASSERT_TRUE(CombCuts::IsComb(m, comb));
            const auto t = static_cast<double>(comb.teeth.size());
            EXPECT_LT(CombCuts::Weight(m, mix, comb), 3 * t + 1 - 1e-6);
            for (int route = 0; route < 20; ++route) {
                std::vector<int> order(static_cast<std::size_t>(m));
                std::iota(order.begin(), order.end(), 0);
                std::shuffle(order.begin(), order.end(), rng);
                std::vector<double> legs(static_cast<std::size_t>(m * m), 0.0);
                for (int k = 0; k < m; ++k)
                    legs[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] * m +
                                                  order[static_cast<std::size_t>((k + 1) % m)])] = 1;
                EXPECT_GE(CombCuts::Weight(m, legs, comb), 3 * t + 1);
            }
        }
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(wide, 0);
}

// The cut tree on small random graphs: for every pair of places, the least
// capacity on the tree's path between them is that of a minimum cut between
// them (against every set), and each tree edge's side is such a cut.
TEST(CutTree, GivesAMinimumCutForEveryPair)
{
    std::mt19937 rng(31);
    const double capacities[] = {0, 0.25, 0.5, 1, 1.75};
    for (int graph = 0; graph < 200; ++graph) {
        const int n = 2 + static_cast<int>(rng() % 8);
        std::vector<TCutTree::TEdge> edges;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (rng() % 3 != 0)
                    edges.push_back({a, b, capacities[rng() % 5]});
        const auto capacity = [&](const std::vector<char> &side) {
            double sum = 0;
            for (const auto &edge : edges)
                sum += side[static_cast<std::size_t>(edge.a)] != side[static_cast<std::size_t>(edge.b)]
                           ? edge.capacity
                           : 0.0;
            return sum;
        };
        const TCutTree tree(n, edges);
        SCOPED_TRACE("graph " + std::to_string(graph));
        for (int k = 1; k < n; ++k) {
            const std::vector<char> side = tree.Side(k);
            ASSERT_TRUE(side[static_cast<std::size_t>(k)]);
            ASSERT_FALSE(side[static_cast<std::size_t>(tree.Parent(k))]);
            EXPECT_NEAR(capacity(side), tree.CutCapacity(k), 1e-9);
        }
        for (int s = 0; s < n; ++s)
            for (int t = s + 1; t < n; ++t) {
                double least = 1e300;
                for (unsigned set = 0; set < (1u << n); ++set) {
                    std::vector<char> side(static_cast<std::size_t>(n));
                    for (int v = 0; v < n; ++v)
                        side[static_cast<std::size_t>(v)] = (set >> v) & 1;
                    if (side[static_cast<std::size_t>(s)] && !side[static_cast<std::size_t>(t)])
                        least = std::min(least, capacity(side));
                }
                // The tree path between s and t: up from both to where they meet.
                std::vector<int> depth(static_cast<std::size_t>(n), 0);
                for (int v = 1; v < n; ++v)
                    for (int at = v; at != 0; at = tree.Parent(at))
                        ++depth[static_cast<std::size_t>(v)];
                double onPath = 1e300;
                for (int a = s, b = t; a != b;) {
                    int &deeper =
                        depth[static_cast<std::size_t>(a)] >= depth[static_cast<std::size_t>(b)] ? a : b;
                    onPath = std::min(onPath, tree.CutCapacity(deeper));
                    deeper = tree.Parent(deeper);
                }
                EXPECT_NEAR(onPath, least, 1e-9) << s << "-" << t;
            }
    }
}

namespace {

// A perfect matching of ones and cycles of halves (each of at least three
// places) on n places, as weights both ways; empty where a cycle runs along
// the matching.
std::vector<double> MatchingAndHalves(int n, std::mt19937 &rng)
{
    std::vector<int> places(static_cast<std::size_t>(n));
    std::iota(places.begin(), places.end(), 0);
    std::shuffle(places.begin(), places.end(), rng);
    std::vector<double> w(static_cast<std::size_t>(n * n), 0.0);
    const auto add = [&](int a, int b, double weight) {
        w[static_cast<std::size_t>(a * n + b)] += weight;
        w[static_cast<std::size_t>(b * n + a)] += weight;
    };
    for (int k = 0; k < n; k += 2)
        add(places[static_cast<std::size_t>(k)], places[static_cast<std::size_t>(k + 1)], 1);
    std::shuffle(places.begin(), places.end(), rng);
    for (int from = 0; from < n;) {
        int length = 3 + static_cast<int>(rng() % 3);
        if (n - from - length < 3)
            length = n - from;
        for (int k = 0; k < length; ++k)
            add(places[static_cast<std::size_t>(from + k)],
                places[static_cast<std::size_t>(from + (k + 1) % length)], 0.5);
        from += length;
    }
    if (std::any_of(w.begin(), w.end(), [](double weight) { return weight > 1; }))
        return {};
    return w;
}

} // namespace

// Exact blossoms on random points that break no subtour rule (mixes of two
// matchings with cycles of halves): a blossom is found exactly where one is
// broken, and the first found is a most broken one, against every handle with
// its best odd set of legs across.
TEST(BlossomCuts, FindAMostBrokenBlossomWheneverOneIsBroken)
{
    std::mt19937 rng(37);
    int broken = 0, tried = 0;
    for (int trial = 0; tried < 150 && trial < 5000; ++trial) {
        const int n = 6 + 2 * static_cast<int>(rng() % 4);
        const double share[] = {1, 0.7, 0.5};
        const double first = share[trial % 3];
        const std::vector<double> one = MatchingAndHalves(n, rng), other = MatchingAndHalves(n, rng);
        if (one.empty() || other.empty())
            continue;
        std::vector<double> w(one.size());
        for (std::size_t k = 0; k < w.size(); ++k)
            w[k] = first * one[k] + (1 - first) * other[k];
        std::vector<double> x(w.size());
        for (std::size_t k = 0; k < w.size(); ++k)
            x[k] = w[k] / 2;
        if (!SubtourCuts::Violated(n, x, 1e-6, 1).empty())
            continue;
        ++tried;
        double least = 1e300; // the least left side over every handle
        for (unsigned set = 1; set + 1 < (1u << n); set += 2) {
            std::vector<double> across;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b)
                    if (((set >> a) & 1) && !((set >> b) & 1))
                        across.push_back(w[static_cast<std::size_t>(a * n + b)]);
            double side = 0, flip = 2;
            int teeth = 0;
            for (const double weight : across) {
                side += weight > 0.5 ? 1 - weight : weight;
                teeth += weight > 0.5 ? 1 : 0;
                flip = std::min(flip, std::fabs(1 - 2 * weight));
            }
            least = std::min(least, side + (teeth % 2 == 0 ? flip : 0.0));
        }
        const auto blossoms = BlossomCuts::Violated(n, x, 1e-6, 100);
        SCOPED_TRACE("trial " + std::to_string(trial));
        ASSERT_EQ(!blossoms.empty(), least < 1 - 1e-6);
        if (blossoms.empty())
            continue;
        ++broken;
        for (const auto &blossom : blossoms)
            ASSERT_TRUE(CombCuts::IsComb(n, blossom));
        const auto t = static_cast<double>(blossoms.front().teeth.size());
        EXPECT_NEAR(CombCuts::Weight(n, x, blossoms.front()) - 3 * t, least, 1e-9);
    }
    EXPECT_GT(broken, 20);
    EXPECT_EQ(tried, 150);
}

namespace {

std::unique_ptr<TPrefixBound> MakeBound(TBound kind, const TLegUnits &legs, const TSearchControl &control)
{
    switch (kind) {
    case TBound::Assignment:
        return std::make_unique<TAssignmentBound>(legs, control);
    case TBound::OneTree:
        return std::make_unique<TOneTreeBound>(legs, control);
    default:
        return std::make_unique<TLinearProgramBound>(legs, control);
    }
}

// Whole distances below `range`, as long both ways on half of the grids.
TDistanceMatrix SmallGrid(std::mt19937 &rng, int places, unsigned range)
{
    TDistanceMatrix d(places);
    const bool symmetric = rng() % 2 == 0;
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            if (a != b && (!symmetric || a < b)) {
                const double v = static_cast<double>(rng() % range);
                d.SetLeg(a, b, v);
                if (symmetric)
                    d.SetLeg(b, a, v);
            }
    return d;
}

// A small grid with its frame (random ends) and units, for a program of its own.
struct TSmallFrame {
    TSmallFrame(std::mt19937 &rng, int places, unsigned range)
        : d(SmallGrid(rng, places, range)),
          frame(d, static_cast<int>(rng() % 3), static_cast<int>(rng() % 3)),
          legs(frame, frame.OrderLength(frame.FirstOrder()))
    {
    }
    TSmallFrame(const TSmallFrame &) = delete;
    TSmallFrame &operator=(const TSmallFrame &) = delete;

    const TDistanceMatrix d;
    const TRouteFrame frame;
    const TLegUnits legs;
    const TSearchControl control;
};

// True where one of the moves, made on the whole route, gives a route of the
// same length that comes earlier: two places exchanged, up to three moved
// elsewhere and, where legs are as long both ways, those turned round or a
// stretch turned round.
bool OneMoveComesEarlier(const TRouteFrame &frame, const std::vector<int> &order, double length)
{
    const std::vector<int> digits = frame.Digits(order);
    const bool symmetric = frame.SymmetricLegs();
    const auto earlier = [&](const std::vector<int> &moved) {
        return frame.OrderLength(moved) == length && TRouteFrame::CounterBefore(frame.Digits(moved), digits);
    };
    const auto at = [](std::vector<int> &v, int position) { return v.begin() + position; };
    const int m = static_cast<int>(order.size());
    for (int lo = 0; lo < m; ++lo)
        for (int hi = lo + 1; hi < m; ++hi) {
            std::vector<int> moved = order;
            std::swap(moved[static_cast<std::size_t>(lo)], moved[static_cast<std::size_t>(hi)]);
            if (earlier(moved))
                return true;
            moved = order;
            std::reverse(at(moved, lo), at(moved, hi + 1));
            if (symmetric && earlier(moved))
                return true;
            for (int k = 1; k <= 3 && k < hi - lo + 1; ++k)
                for (const bool turned : {false, true}) {
                    if (turned && (!symmetric || k == 1))
                        continue;
                    moved = order; // the first k behind the rest
                    std::rotate(at(moved, lo), at(moved, lo + k), at(moved, hi + 1));
                    if (turned)
                        std::reverse(at(moved, hi + 1 - k), at(moved, hi + 1));
                    if (earlier(moved))
                        return true;
                    moved = order; // the last k before the rest
                    std::rotate(at(moved, lo), at(moved, hi + 1 - k), at(moved, hi + 1));
                    if (turned)
                        std::reverse(at(moved, lo), at(moved, lo + k));
                    if (earlier(moved))
                        return true;
                }
        }
    return false;
}

// Moves toward earlier routes of the same length: the route handed back always
// has the length bit for bit and never comes later; leaving out the far-off
// pairs of positions changes nothing but the time; and where the moves' budget
// lasted, no move takes it further (a pass that leaves out moves that might now
// succeed shows here, as does a move made on the whole route); where every leg
// is as long as any other, it is the counter's first route; on a round trip
// without ties but the route backwards, it is the earlier of the two.
TEST(CounterTies, KeepTheLengthAndComeEarlier)
{
    std::mt19937 rng(11);
    for (int grid = 0; grid < 3000; ++grid) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        // All legs equal, legs of 0 to 2, a symmetric round trip of distinct legs, legs whose sums round,
        // teams of four places close together and far from the others, places on a line with many
        // at one point; the last two from a route that keeps teams and points together but for one
        // exchange (where most moves are far off).
        const int kind = grid % 6;
        const int places = (kind >= 4 ? 12 : 4) + static_cast<int>(rng() % 6);
        TDistanceMatrix d = SmallGrid(rng, places, kind == 2 ? 1000000 : kind == 3 ? 4 : 3);
        int s = static_cast<int>(rng() % 3), t = static_cast<int>(rng() % 3);
        if (kind == 0) {
            for (int a = 0; a < places; ++a)
                for (int b = 0; b < places; ++b)
                    if (a != b)
                        d.SetLeg(a, b, 7);
        }
        if (kind == 2) {
            for (int a = 0; a < places; ++a)
                for (int b = a + 1; b < places; ++b)
                    d.SetLeg(b, a, d.Leg(a, b));
            s = t = 1;
        }
        if (kind == 3) {
            constexpr double kRounding[] = {0.1, 0.2, 0.3, 0.7};
            for (int a = 0; a < places; ++a)
                for (int b = 0; b < places; ++b)
                    if (a != b)
                        d.SetLeg(a, b, kRounding[static_cast<std::size_t>(d.Leg(a, b))]);
        }
        if (kind == 4) {
            for (int a = 0; a < places; ++a)
                for (int b = 0; b < places; ++b)
                    if (a / 4 != b / 4)
                        d.SetLeg(a, b, 1000 + d.Leg(a, b));
        }
        std::vector<int> where(static_cast<std::size_t>(places));
        if (kind == 5) {
            for (int &x : where)
                x = static_cast<int>(rng() % 3);
            for (int a = 0; a < places; ++a)
                for (int b = 0; b < places; ++b)
                    if (a != b)
                        d.SetLeg(a, b,
                                 std::abs(where[static_cast<std::size_t>(a)] -
                                          where[static_cast<std::size_t>(b)]));
        }
        const TRouteFrame frame(d, s, t);
        std::vector<int> order = frame.FirstOrder();
        std::shuffle(order.begin(), order.end(), rng);
        if (kind == 4) {
            std::stable_sort(order.begin(), order.end(), [](int a, int b) { return a / 4 > b / 4; });
            std::swap(order[rng() % order.size()], order[rng() % order.size()]);
        }
        if (kind == 5) {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return where[static_cast<std::size_t>(a)] < where[static_cast<std::size_t>(b)];
            });
            std::swap(order[rng() % order.size()], order[rng() % order.size()]);
        }
        const double length = frame.OrderLength(order);
        const CounterTies::TLegTable table(frame);
        const CounterTies::TEarlier found =
            CounterTies::Earlier(frame, table, order, length, frame.FreeCount());
        const std::vector<int> &earlier = found.order;
        ASSERT_TRUE(std::is_permutation(earlier.begin(), earlier.end(), order.begin(), order.end()));
        EXPECT_EQ(frame.OrderLength(earlier), length);
        EXPECT_FALSE(TRouteFrame::CounterBefore(frame.Digits(order), frame.Digits(earlier)));
        // Leaving out the moves that are far off changes nothing but the time (and the budget it takes).
        const CounterTies::TEarlier all =
            CounterTies::Earlier(frame, table, order, length, frame.FreeCount(), false);
        if (all.complete) {
            EXPECT_TRUE(found.complete);
            EXPECT_EQ(found.order, all.order);
        }
        // Where the moves' budget ran out, the answer may go further.
        if (!found.complete)
            continue;
        EXPECT_EQ(CounterTies::Earlier(frame, earlier, length), earlier);
        EXPECT_FALSE(OneMoveComesEarlier(frame, earlier, length));
        if (kind == 0) {
            EXPECT_EQ(earlier, frame.FirstOrder());
        }
        if (kind == 2) {
            const std::vector<int> back(order.rbegin(), order.rend());
            EXPECT_EQ(earlier,
                      TRouteFrame::CounterBefore(frame.Digits(back), frame.Digits(order)) ? back : order);
        }
    }
}

// The units of a beginning: from the ends through the places in this order into `first`.
std::int64_t BeginningUnits(const TLegUnits &legs, const std::vector<int> &order, int first)
{
    std::int64_t units = 0;
    int at = legs.Size() - 1;
    for (const int place : order) {
        units += legs.Units(at, place);
        at = place;
    }
    return units + (at == first ? 0 : legs.Units(at, first));
}

// The fewest units of a beginning: from the ends through every open place into `first`.
std::int64_t ShortestBeginning(const TLegUnits &legs, std::vector<int> open, int first)
{
    std::sort(open.begin(), open.end());
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    do
        least = std::min(least, BeginningUnits(legs, open, first));
    while (std::next_permutation(open.begin(), open.end()));
    return least;
}

} // namespace

// Each bound, at the root and along a random path of nodes, never exceeds
// the fewest units any completion of the node has; nor does a quick bound for
// a child exceed that child's.
TEST(PrefixBounds, NeverExceedTheShortestCompletion)
{
    std::mt19937 rng(5);
    for (int grid = 0; grid < 120; ++grid) {
        const int places = 3 + static_cast<int>(rng() % 6);
        const TDistanceMatrix d = SmallGrid(rng, places, grid % 3 == 0 ? 3 : 100);
        const int s = static_cast<int>(rng() % 3), t = static_cast<int>(rng() % 3);
        const TRouteFrame frame(d, s, t);
        const TLegUnits legs(frame, frame.OrderLength(frame.FirstOrder()));
        const TSearchControl control;
        const int m = frame.FreeCount();
        for (const TBound kind : {TBound::Assignment, TBound::OneTree, TBound::LinearProgram}) {
            SCOPED_TRACE("grid " + std::to_string(grid) + ", bound " +
                         std::to_string(static_cast<int>(kind)));
            const auto bound = MakeBound(kind, legs, control);
            std::vector<int> open(static_cast<std::size_t>(m));
            std::iota(open.begin(), open.end(), 0);
            int first = m;
            ASSERT_LE(bound->Root(std::numeric_limits<std::int64_t>::max() / 4),
                      ShortestBeginning(legs, open, first));
            std::shuffle(open.begin(), open.end(), rng);
            for (int depth = 0; depth < m; ++depth) {
                for (const int child : open) {
                    std::vector<int> rest = open;
                    rest.erase(std::find(rest.begin(), rest.end(), child));
                    ASSERT_LE(bound->Quick(depth, child),
                              ShortestBeginning(legs, rest, child) + legs.Units(child, first));
                }
                if (open.size() == 1)
                    break; // the last place makes a whole route: the search measures it, no bound
                const int place = open.back();
                open.pop_back();
                // Just below the fewest units: a bound that searches on its own has to refute it.
                const std::int64_t least = ShortestBeginning(legs, open, place);
                ASSERT_LE(bound->Enter(depth, place, least - 1), least);
                first = place;
            }
        }
    }
}

namespace {

std::string Fixture(const char *name) { return std::string(TRASSILO_TSPLIB) + "/" + name; }

struct TBudgetCase {
    const char *name;
    TDistanceMatrix grid;
    int start, dest;
    TBound bound;
    std::uint64_t nodes; // half as many again as the bound needs today
    double length;       // the shortest route's
    // Simplex iterations, where given: likewise (a program that loses its
    // speed, with as many nodes, needs more and fails).
    std::uint64_t iterations = 0;
};

std::uint64_t NodesToProve(const TBudgetCase &c, double &length, std::uint64_t &iterations)
{
    const TRouteFrame frame(c.grid, c.start, c.dest);
    TSearchControl control;
    TRouteBranchBound search(frame, control, c.bound);
    const std::vector<int> order = search.Run(frame.FirstOrder(), 0, 1);
    length = frame.OrderLength(order);
    iterations = search.Iterations();
    return search.Nodes();
}

} // namespace

// A beginning that fits the limit and ends in places rising towards the
// suffix, all below its smallest place, is never ruled out; and the rule does
// rule out beginnings where none such fits.
TEST(RisingRun, NeverRulesOutABeginningThatRisesWithinTheLimit)
{
    std::mt19937 rng(9);
    int ruledOut = 0;
    for (int grid = 0; grid < 150; ++grid) {
        const int places = 4 + static_cast<int>(rng() % 5);
        const TDistanceMatrix d = SmallGrid(rng, places, grid % 2 == 0 ? 3 : 100);
        const TRouteFrame frame(d, static_cast<int>(rng() % 3), static_cast<int>(rng() % 3));
        const TLegUnits legs(frame, frame.OrderLength(frame.FirstOrder()));
        const TRisingRun rising(legs);
        const int m = frame.FreeCount();
        std::vector<int> open(static_cast<std::size_t>(m));
        std::iota(open.begin(), open.end(), 0);
        std::shuffle(open.begin(), open.end(), rng);
        const int first = open.back();
        std::vector<char> fixed(static_cast<std::size_t>(m), 0);
        for (std::size_t k = 1 + rng() % static_cast<std::size_t>(m - 1); k > 0; --k) {
            fixed[static_cast<std::size_t>(open.back())] = 1;
            open.pop_back();
        }
        const int smallest = static_cast<int>(std::find(fixed.begin(), fixed.end(), 1) - fixed.begin());
        std::sort(open.begin(), open.end());
        // Per run length, the fewest units of a beginning that ends in such a run.
        std::vector<std::int64_t> fewest(open.size() + 1, std::numeric_limits<std::int64_t>::max());
        do {
            const std::int64_t units = BeginningUnits(legs, open, first);
            for (std::size_t run = 1; run <= open.size(); ++run) {
                const std::size_t from = open.size() - run;
                if (open.back() > smallest || (run > 1 && open[from] > open[from + 1]))
                    break;
                fewest[run] = std::min(fewest[run], units);
            }
        } while (std::next_permutation(open.begin(), open.end()));
        const double limit = legs.LengthOf(fewest[1] == std::numeric_limits<std::int64_t>::max()
                                               ? ShortestBeginning(legs, open, first)
                                               : fewest[1] + static_cast<std::int64_t>(rng() % 3));
        for (std::size_t run = 1; run <= open.size(); ++run) {
            SCOPED_TRACE("grid " + std::to_string(grid) + ", run " + std::to_string(run));
            const bool fits =
                fewest[run] != std::numeric_limits<std::int64_t>::max() && !legs.Exceeds(fewest[run], limit);
            const bool possible = rising.Possible(fixed, first, static_cast<int>(run), limit);
            if (fits) {
                ASSERT_TRUE(possible);
            }
            ruledOut += possible ? 0 : 1;
        }
    }
    EXPECT_GT(ruledOut, 50);
}

// A deterministic budget of nodes on fixed grids of each kind, from the
// counter's first route: a bound that loses strength needs more and fails;
// and of simplex iterations, where the program is solved.
TEST(RouteBranchBound, ProvesFixedGridsWithinANodeBudget)
{
    using BenchGrids::TKind;
    const TBudgetCase cases[] = {
        {"random asymmetric 30, assignment", BenchGrids::Grid(TKind::RandomAsymmetric, 30), 0, 0,
         TBound::Assignment, 2700, 1278},
        {"plane 25, 1-tree", BenchGrids::Grid(TKind::Plane, 25), 1, 1, TBound::OneTree, 1300, 2376},
        {"road-like 25, both", BenchGrids::Grid(TKind::RoadLike, 25), 1, 0, TBound::Both, 830, 2573.9},
        // Ties: the walk in counter order refutes the suffixes whose beginnings
        // cannot rise as far as the best's zeros ask (RisingRun.h): without that, 17,600 nodes.
        // Among equal digits it tries the larger place first: the cheapest first
        // takes 552 nodes here and 10,880 on the tenths.
        {"ones and twos 31, both", BenchGrids::Grid(TKind::OnesAndTwos, 31), 1, 1, TBound::Both, 520, 31},
        {"tenths 36, both", BenchGrids::Grid(TKind::Tenths, 36), 1, 1, TBound::Both, 3700, 3.6},
        // With the linear program, nodes of its branch and cut count too.
        {"ftv33, linear program", TsplibInstance::Read(Fixture("ftv33.atsp")), 1, 1, TBound::LinearProgram,
         75, 1286},
        // On legs as long both ways, the program over pairs: on legs, 430 iterations.
        {"swiss42, linear program", TsplibInstance::Read(Fixture("swiss42.tsp")), 1, 1, TBound::LinearProgram,
         200, 1273, 140},
        // The 1-tree goes before the program: without it, 74 nodes.
        {"plane 25, linear program", BenchGrids::Grid(TKind::Plane, 25), 0, 0, TBound::LinearProgram, 70,
         2051.9},
        {"dantzig42, linear program", TsplibInstance::Read(Fixture("dantzig42.tsp")), 1, 1,
         TBound::LinearProgram, 75, 699, 260},
        // Combs: without any, st70 takes 703 nodes; with blossoms alone, 478.
        {"gr48, linear program", TsplibInstance::Read(Fixture("gr48.tsp")), 1, 1, TBound::LinearProgram, 350,
         5046, 640},
        // On legs: 2,742 iterations.
        {"st70, linear program", TsplibInstance::Read(Fixture("st70.tsp")), 1, 1, TBound::LinearProgram, 300,
         675, 1160},
        {"ftv44, linear program", TsplibInstance::Read(Fixture("ftv44.atsp")), 1, 1, TBound::LinearProgram,
         1490, 1613, 9500},
        // Twins go into the route largest first (TwinPlaces.h): in any other order, 67,000 nodes.
        {"twins 30, both", BenchGrids::Grid(TKind::Twins, 30), 0, 0, TBound::Both, 400, 787},
    };
    for (const auto &c : cases) {
        double length = 0;
        std::uint64_t iterations = 0;
        const std::uint64_t nodes = NodesToProve(c, length, iterations);
        EXPECT_LE(nodes, c.nodes) << c.name;
        EXPECT_NEAR(length, c.length, 1e-9) << c.name;
        if (c.iterations != 0) {
            EXPECT_LE(iterations, c.iterations) << c.name;
        }
    }
}

// A length that a racing search proved (on the run's control) settles the
// length for the other as soon as it holds a route of it, with the same
// answer. On rings, where the cheap bounds settle it late, the walk then
// takes 785 nodes instead of 92,947.
TEST(RouteBranchBound, TakesTheLengthARacingSearchProved)
{
    const TDistanceMatrix d = BenchGrids::Grid(BenchGrids::TKind::Rings, 40);
    const TRouteFrame frame(d, 1, 1);
    TSearchControl alone;
    TRouteBranchBound first(frame, alone, TBound::Both);
    const std::vector<int> order = first.Run(frame.FirstOrder(), 0, 1);
    TSearchControl run, racing(run);
    run.RaiseLowerBound(frame.OrderLength(order));
    TRouteBranchBound second(frame, racing, TBound::Both);
    EXPECT_EQ(second.Run(frame.FirstOrder(), 0, 1), order);
    EXPECT_LE(second.Nodes(), 1200U);
}

// Public instances with their published optimum (TSPLIB), as round trips from
// the first place; the proven lower bound of a finished run is its length.
TEST(ExactRouteEngine, ProvesPublishedOptimaOfPublicInstances)
{
    const std::pair<const char *, double> instances[] = {
        {"br17.atsp", 39},    {"ftv33.atsp", 1286},  {"gr17.tsp", 2085},     {"fri26.tsp", 937},
        {"bays29.tsp", 2020}, {"swiss42.tsp", 1273}, {"berlin52.tsp", 7542},
    };
    for (const auto &[name, optimum] : instances) {
        const TDistanceMatrix d = TsplibInstance::Read(Fixture(name));
        TExactRouteEngine engine(d, 1, 1);
        engine.Run();
        const TRouteResult best = engine.Best();
        EXPECT_TRUE(best.exact) << name;
        EXPECT_EQ(best.dist, optimum) << name;
        EXPECT_EQ(best.lowerBound, optimum) << name;
    }
}

// Where the cheap bounds run out of their allowance, the linear program's
// search races the cheap bounds' on a thread of its own: whichever ends
// first, the answer is the one the program's search gives alone.
TEST(ExactRouteEngine, RacingTheCheapBoundsKeepsTheAnswer)
{
    struct TCase {
        const char *file;
        int s, t;
    };
    // ft53: the program's search ends first; ftv55 with any ends: the cheap bounds' (on our machines).
    const TCase cases[] = {{"ft53.atsp", 1, 1}, {"ft53.atsp", 2, 0}, {"ftv55.atsp", 0, 0}};
    for (const auto &[file, s, t] : cases) {
        SCOPED_TRACE(std::string(file) + " " + std::to_string(s) + "/" + std::to_string(t));
        const TDistanceMatrix d = TsplibInstance::Read(Fixture(file));
        TExactRouteEngine alone(d, s, t, {.threads = 1});
        TExactRouteEngine racing(d, s, t, {.threads = 2});
        alone.Run();
        racing.Run();
        ASSERT_GT(alone.Statistics().iterations, 0u); // the program's search ran
        EXPECT_TRUE(racing.Best().exact);
        EXPECT_EQ(racing.Best().route, alone.Best().route);
        EXPECT_EQ(racing.Best().dist, alone.Best().dist);
    }
}

// The branch and cut over legs, on small grids of every shape, with and
// without the last leg fixed: it refutes a limit below the shortest route
// (with a bound no route falls below), and within any limit it does not
// refute it finds a route.
TEST(LegBranching, FindsARouteWithinTheLimitOrProvesThereIsNone)
{
    std::mt19937 rng(11);
    std::uint64_t split = 0; // searches that needed more than their first node
    for (int grid = 0; grid < 150; ++grid) {
        const TSmallFrame small(rng, 4 + static_cast<int>(rng() % 6), grid % 3 == 0 ? 4 : 100);
        const TRouteFrame &frame = small.frame;
        const TLegUnits &legs = small.legs;
        const TSearchControl &control = small.control;
        const int m = frame.FreeCount();
        if (m < 3)
            continue;
        std::vector<int> open(static_cast<std::size_t>(m));
        std::iota(open.begin(), open.end(), 0);
        TLinearProgram program(legs, control);
        std::int64_t shortest = ShortestBeginning(legs, open, m);
        if (grid % 2 == 1) { // the last free place fixed
            const int last = static_cast<int>(rng() % static_cast<unsigned>(m));
            program.FixTo(0, program.Present(last, program.EndsInto()));
            open.erase(std::find(open.begin(), open.end(), last));
            shortest = ShortestBeginning(legs, open, last) + legs.Units(last, m);
        }
        for (const std::int64_t limit : {shortest - 1, shortest, shortest + 5}) {
            SCOPED_TRACE("grid " + std::to_string(grid) + ", limit " + std::to_string(limit - shortest));
            TLegBranching branching(program, legs, control);
            const TLegBranching::TResult result = branching.Run(limit);
            split += branching.Nodes() > 1 ? 1 : 0;
            if (limit < shortest) {
                ASSERT_EQ(result.outcome, TLegBranching::TOutcome::Refuted);
                EXPECT_GT(result.bound, limit);
                EXPECT_LE(result.bound, shortest);
                continue;
            }
            ASSERT_EQ(result.outcome, TLegBranching::TOutcome::Found);
            const std::vector<int> &next = branching.Route();
            const int nodes = program.Size();
            std::int64_t units = 0;
            std::vector<char> seen(static_cast<std::size_t>(nodes), 0);
            for (int at = program.EndsOutOf(), k = 0; k < nodes;
                 ++k, at = next[static_cast<std::size_t>(at)]) {
                ASSERT_FALSE(seen[static_cast<std::size_t>(at)]);
                seen[static_cast<std::size_t>(at)] = 1;
                units += program.Units(at, next[static_cast<std::size_t>(at)]);
            }
            EXPECT_LE(units, limit);
            for (std::size_t k = 0; k < program.FixedCount(); ++k) {
                const int a = program.From(program.FixedColumn(k)), b = program.To(program.FixedColumn(k));
                // over pairs, the leg either way
                EXPECT_TRUE(next[static_cast<std::size_t>(a)] == b ||
                            (program.Pairs() && next[static_cast<std::size_t>(b)] == a));
            }
        }
    }
    EXPECT_GT(split, 10u);
}

// Handed each route it finds and lowered below it, the branch and cut goes
// on to the shortest route and proves that none is shorter, without starting
// over: on public instances from 2 % above their optimum.
TEST(LegBranching, GoesOnBelowEachRouteItHandsOver)
{
    const std::pair<const char *, double> instances[] = {
        {"ftv47.atsp", 1776}, {"ry48p.atsp", 14422}, {"eil51.tsp", 426}};
    for (const auto &instance : instances) {
        const char *name = instance.first; // named, not bound: the lambda below captures it
        const double optimum = instance.second;
        const TDistanceMatrix d = TsplibInstance::Read(Fixture(name));
        const TRouteFrame frame(d, 1, 1);
        const TLegUnits legs(frame, frame.OrderLength(frame.FirstOrder()));
        const TSearchControl control;
        TLinearProgram program(legs, control);
        TLegBranching lowering(program, legs, control);
        const std::int64_t limit = legs.UnitsWithin(optimum * 1.02);
        std::int64_t last = limit + 1;
        double length = 0;
        int handed = 0;
        lowering.OnRoute([&](const std::vector<int> &next) -> std::optional<std::int64_t> {
            const std::int64_t units = program.RouteUnits(next);
            EXPECT_LT(units, last) << name; // within the limit as lowered
            last = units;
            ++handed;
            length = frame.OrderLength(program.OrderOf(next));
            return units - 1;
        });
        const TLegBranching::TResult result = lowering.Run(limit);
        ASSERT_EQ(result.outcome, TLegBranching::TOutcome::Refuted) << name;
        EXPECT_GE(result.bound, last) << name;
        EXPECT_EQ(length, optimum) << name;
        EXPECT_GE(handed, 2) << name;
    }
}

// Twin places (LinearProgram.h) leave the program free to move a leg's share
// to a twin's leg at no cost. Split on all the twins' legs at once, a limit
// one unit below the shortest route is refuted within a budget of nodes
// (split on single legs, 679 nodes), after the root's rounds of cuts.
TEST(LegBranching, SplitsOnTheLegsOfTwinsAtOnce)
{
    const TDistanceMatrix d = BenchGrids::Grid(BenchGrids::TKind::Twins, 40);
    const TRouteFrame frame(d, 0, 0);
    const TSearchControl control;
    const double shortest = 1379;
    const TLegUnits legs(frame, shortest);
    TLinearProgram program(legs, control);
    while (program.Solve(std::numeric_limits<double>::max()) && program.Separate()) {
    }
    TLegBranching branching(program, legs, control);
    branching.LimitNodes(40);
    const TLegBranching::TResult result = branching.Run(legs.UnitsWithin(shortest) - 1);
    EXPECT_EQ(result.outcome, TLegBranching::TOutcome::Refuted);
    EXPECT_EQ(result.bound, legs.UnitsWithin(shortest));
}

// Collecting, the branch and cut finds every route within the limit (as it
// narrows to the shortest length found), on small grids of every shape with
// many routes of a length: against every order of the free places. It may
// give up (Open) where the solver calls a node's program infeasible without
// numbers that prove it (CLP rarely hands out its ray), but never calls a
// collection complete that misses a route, nor collects one beyond the limit.
// Below the nodes that refuting records, collecting finds the shortest routes
// again, and each record's duals never bound a route below it that takes
// further legs above that route's units.
TEST(LegBranching, CollectsEveryRouteWithinTheLimit)
{
    std::mt19937 rng(23);
    int complete = 0, completeBelow = 0, risen = 0;
    for (int grid = 0; grid < 60; ++grid) {
        const TSmallFrame small(rng, 5 + static_cast<int>(rng() % 4), grid % 2 == 0 ? 3 : 20);
        const TRouteFrame &frame = small.frame;
        const TLegUnits &legs = small.legs;
        const TSearchControl &control = small.control;
        const int m = frame.FreeCount();
        if (m < 3)
            continue;
        TLinearProgram program(legs, control);
        std::vector<int> order(static_cast<std::size_t>(m));
        std::iota(order.begin(), order.end(), 0);
        std::vector<std::pair<std::int64_t, std::vector<int>>> every; // units and order
        do {
            every.emplace_back(program.RouteUnits(program.NextOf(order)), order);
        } while (std::next_permutation(order.begin(), order.end()));
        const std::int64_t shortest = std::min_element(every.begin(), every.end())->first;
        SCOPED_TRACE("grid " + std::to_string(grid));
        const auto length = [&](const std::vector<int> &next) {
            return frame.OrderLength(program.OrderOf(next));
        };
        TLegBranching branching(program, legs, control);
        branching.Collect(length, every.size());
        const TLegBranching::TOutcome outcome = branching.Run(shortest + 2).outcome;
        ASSERT_NE(outcome, TLegBranching::TOutcome::Found);
        std::vector<std::vector<int>> expected, collected;
        for (const auto &[units, route] : every)
            if (units <= branching.Limit())
                expected.push_back(route);
        for (const std::vector<int> &next : branching.Collected())
            collected.push_back(program.OrderOf(next));
        // Where the ends are split, a route and the route backwards are one order.
        std::sort(collected.begin(), collected.end());
        collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
        EXPECT_GE(branching.Limit(), shortest);
        if (outcome == TLegBranching::TOutcome::Refuted) {
            ++complete;
            EXPECT_EQ(collected, expected);
        } else {
            EXPECT_TRUE(std::includes(expected.begin(), expected.end(), collected.begin(), collected.end()));
        }

        // The shortest routes again, below the nodes that refuting one unit
        // below them recorded (with the legs it left out on the way).
        TLegBranching refuting(program, legs, control);
        refuting.Record(shortest);
        if (refuting.Run(shortest - 1).outcome != TLegBranching::TOutcome::Refuted)
            continue;
        std::vector<std::vector<int>> shortestRoutes, below;
        for (const auto &[units, route] : every)
            if (units == shortest)
                shortestRoutes.push_back(route);
        bool all = true;
        for (const TLegBranching::TRecord &record : refuting.Recorded()) {
            TLegBranching collecting(program, legs, control);
            collecting.Collect(length, every.size());
            const std::size_t mark = program.Mark();
            collecting.Replay(record.path);
            all = all && collecting.Run(shortest).outcome == TLegBranching::TOutcome::Refuted;
            program.Undo(mark);
            for (const std::vector<int> &next : collecting.Collected())
                below.push_back(program.OrderOf(next));
        }
        std::sort(below.begin(), below.end());
        below.erase(std::unique(below.begin(), below.end()), below.end());
        if (all) {
            ++completeBelow;
            EXPECT_EQ(below, shortestRoutes);
        }

        // A record's duals bound the routes below it that take further legs
        // (the last few legs of some route into the ends, as the route search fixes them).
        std::mt19937 pick(static_cast<unsigned>(grid));
        for (const TLegBranching::TRecord &record : refuting.Recorded()) {
            for (int trial = 0; trial < 4; ++trial) {
                const std::vector<int> next = program.NextOf(every[pick() % every.size()].second);
                std::vector<int> before(next.size());
                for (std::size_t a = 0; a < next.size(); ++a)
                    before[static_cast<std::size_t>(next[a])] = static_cast<int>(a);
                const int fixed = 1 + static_cast<int>(pick() % static_cast<unsigned>(m));
                for (int k = 0, b = program.EndsInto(); k < fixed;
                     ++k, b = before[static_cast<std::size_t>(b)])
                    program.FixTo(static_cast<std::size_t>(k),
                                  program.Present(before[static_cast<std::size_t>(b)], b));
                const auto takes = [&](const std::vector<int> &route, int column) {
                    return route[static_cast<std::size_t>(program.From(column))] == program.To(column);
                };
                std::int64_t least = std::numeric_limits<std::int64_t>::max();
                for (const auto &[units, each] : every) {
                    const std::vector<int> route = program.NextOf(each);
                    bool through = true;
                    for (std::size_t k = 0; k < program.FixedCount(); ++k)
                        through = through && takes(route, program.FixedColumn(k));
                    for (const auto &[take, columns] : record.path)
                        through =
                            through && take == std::any_of(columns.begin(), columns.end(),
                                                           [&](int column) { return takes(route, column); });
                    if (through)
                        least = std::min(least, units);
                }
                const std::int64_t bound = TLegBranching::Through(program, record);
                EXPECT_LE(bound, least);
                risen += bound > program.UnitsOf(record.value) ? 1 : 0;
                program.FixTo(0, -1);
            }
        }
    }
    EXPECT_GE(complete, 50);
    EXPECT_GE(completeBelow, 50);
    EXPECT_GE(risen, 10); // the legs' reduced costs do raise the bound
}

// Refuting a limit below the shortest route at the root, the bound reports
// what its branch and cut proved as soon as it ends, not only from time to
// time on the way: a cancel during what follows must not lose it.
TEST(LinearProgramBound, ReportsTheRootsRefutationAtOnce)
{
    std::mt19937 rng(23);
    int branched = 0;
    for (int grid = 0; grid < 150; ++grid) {
        const int places = 6 + static_cast<int>(rng() % 4);
        const TDistanceMatrix d = SmallGrid(rng, places, 100);
        const TRouteFrame frame(d, static_cast<int>(rng() % 3), static_cast<int>(rng() % 3));
        const TLegUnits legs(frame, frame.OrderLength(frame.FirstOrder()));
        const TSearchControl control;
        const int m = frame.FreeCount();
        std::vector<int> open(static_cast<std::size_t>(m));
        std::iota(open.begin(), open.end(), 0);
        const std::int64_t shortest = ShortestBeginning(legs, open, m);
        TLinearProgramBound bound(legs, control);
        std::int64_t reported = std::numeric_limits<std::int64_t>::min();
        bound.OnRootRound([&](std::int64_t units) { reported = std::max(reported, units); });
        const std::int64_t root = bound.Root(shortest - 1);
        SCOPED_TRACE("grid " + std::to_string(grid));
        EXPECT_GE(root, shortest);
        EXPECT_EQ(reported, root);
        branched += bound.Nodes() > 0 ? 1 : 0;
    }
    EXPECT_GT(branched, 5);
}

// Once the root has refuted every route shorter than the shortest, the nodes
// below it are asked only below the nodes that refutation recorded. Along the
// shortest route and along a random path, each child near the root, asked
// within the limit of a route of the shortest length, is refuted exactly
// where the branch and cut below the whole child refutes it.
TEST(LinearProgramBound, DecidesTheNodesBelowARefutedRoot)
{
    constexpr int kDepths = 4;
    struct TCase {
        const char *file;
        int start, dest;
    };
    std::mt19937 rng(29);
    for (const TCase &c : {TCase{"ftv44.atsp", 1, 1}, TCase{"ry48p.atsp", 1, 0}, TCase{"dantzig42.tsp", 1, 0},
                           TCase{"att48.tsp", 1, 1}}) {
        SCOPED_TRACE(c.file);
        const TDistanceMatrix d = TsplibInstance::Read(Fixture(c.file));
        const TRouteFrame frame(d, c.start, c.dest);
        TSearchControl control;
        const std::vector<int> best =
            TRouteBranchBound(frame, control, TBound::LinearProgram).Run(frame.FirstOrder(), 0, 1);
        const TLegUnits legs(frame, frame.OrderLength(best));
        const int m = frame.FreeCount();
        std::int64_t shortest = legs.Units(m, best.front()) + legs.Units(best.back(), m);
        for (std::size_t k = 0; k + 1 < best.size(); ++k)
            shortest += legs.Units(best[k], best[k + 1]);
        for (const bool random : {false, true}) {
            TLinearProgramBound recorded(legs, control), whole(legs, control);
            recorded.OnLength([&](const std::vector<int> &order) { return frame.OrderLength(order); });
            ASSERT_GE(recorded.Root(shortest - 1), shortest);
            ASSERT_GT(recorded.Nodes(), 0u); // the root branched: its refutation recorded nodes
            whole.Root(shortest);
            // From the end, as the route search fixes places.
            std::vector<int> path = best;
            if (random)
                std::shuffle(path.begin(), path.end(), rng);
            std::vector<char> fixed(static_cast<std::size_t>(m), 0);
            int first = m;
            std::int64_t units = 0;
            for (int depth = 0; depth < kDepths; ++depth) {
                for (int child = 0; child < m; ++child) {
                    if (fixed[static_cast<std::size_t>(child)])
                        continue;
                    const std::int64_t limit = shortest - units - legs.Units(child, first);
                    EXPECT_EQ(recorded.Enter(depth, child, limit) > limit,
                              whole.Enter(depth, child, limit) > limit)
                        << "child " << child << " at depth " << depth;
                }
                const int place = path[path.size() - 1 - static_cast<std::size_t>(depth)];
                const std::int64_t limit = shortest - units - legs.Units(place, first);
                recorded.Enter(depth, place, limit);
                whole.Enter(depth, place, limit);
                fixed[static_cast<std::size_t>(place)] = 1;
                units += legs.Units(place, first);
                first = place;
            }
        }
    }
}

// With the legs 0 -> 1 and 1 -> 2 required, which narrowings some route can
// still meet: a leg left out or asked for, alone or one of two; on legs as
// long both ways, over pairs.
TEST(LinearProgram, AdmitsTheNarrowingsARouteOfItsNodeCanMeet)
{
    struct TCase {
        int a, b, c, d; // the legs a -> b and (where c >= 0) c -> d
        bool take;
        bool admitted;
    };
    const TCase directed[] = {
        {0, 1, -1, -1, false, false}, // leaves a required leg out
        {0, 3, 3, 0, false, true},    // legs no route of the node takes
        {0, 1, -1, -1, true, true},   // asks for a required leg
        {0, 3, -1, -1, true, false},  // 0 goes on to 1
        {3, 2, -1, -1, true, false},  // 2 is entered from 1
        {0, 3, 3, 0, true, true},     // 3 -> 0 is open
        {0, 3, 3, 2, true, false},    // both barred
        {3, 4, 4, 3, true, true},     // away from the required legs
    };
    const TCase pairs[] = {
        {1, 0, -1, -1, false, false}, // leaves a required pair out
        {0, 3, 3, 0, false, true},    // one pair, which no route of the node needs
        {0, 3, -1, -1, true, true},   // 0 has one pair required
        {1, 3, -1, -1, true, false},  // 1 has two
        {3, 1, 4, 1, true, false},    // both barred
        {3, 4, 2, 3, true, true},     // 2 has one pair required
    };
    for (const bool symmetric : {false, true}) {
        std::mt19937 rng(31);
        TDistanceMatrix d = SmallGrid(rng, 8, 100);
        for (int a = 0; a < 8; ++a)
            for (int b = 0; b < a; ++b)
                d.SetLeg(a, b, symmetric ? d.Leg(b, a) : d.Leg(b, a) + 1);
        const TRouteFrame frame(d, 1, 1);
        const TLegUnits legs(frame, frame.OrderLength(frame.FirstOrder()));
        const TSearchControl control;
        TLinearProgram program(legs, control);
        ASSERT_EQ(program.Pairs(), symmetric);
        program.FixTo(0, program.Present(0, 1));
        program.FixTo(1, program.Present(1, 2));
        const auto &cases = symmetric ? std::span<const TCase>(pairs) : std::span<const TCase>(directed);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const TCase &c = cases[k];
            std::vector<int> columns{program.Present(c.a, c.b)};
            if (c.c >= 0)
                columns.push_back(program.Present(c.c, c.d));
            EXPECT_EQ(program.Admits(c.take, columns), c.admitted)
                << (symmetric ? "pairs" : "legs") << ", case " << k;
        }
    }
}

// A probe given steps enough is the narrowed program solved on the columns
// there are: a split of two legs (through its row) as much as a single leg.
TEST(LinearProgram, AProbeToTheEndIsTheNarrowedProgram)
{
    std::mt19937 rng(29);
    int compared = 0;
    for (int grid = 0; grid < 20; ++grid) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        const TDistanceMatrix d = SmallGrid(rng, 16, 100);
        const TRouteFrame frame(d, 1, 1);
        const TLegUnits legs(frame, frame.OrderLength(frame.FirstOrder()));
        const TSearchControl control;
        TLinearProgram program(legs, control);
        const double open = std::numeric_limits<double>::max();
        // One round of cuts: the assignment's solution is whole, the cuts' mostly not.
        ASSERT_TRUE(program.Solve(open));
        program.Separate();
        ASSERT_TRUE(program.Solve(open));
        // The splits of the legs that carry a fraction: each alone, and with the leg back.
        std::vector<std::vector<int>> splits;
        for (int column = 0; column < program.Columns(); ++column) {
            const double carried = program.Solution()[column];
            if (carried < 1e-6 || carried > 1 - 1e-6)
                continue;
            splits.push_back({column});
            const int back = program.Column(program.To(column), program.From(column));
            if (back >= 0)
                splits.push_back({column, back});
        }
        for (std::size_t k = 0; k < splits.size(); ++k)
            for (const bool take : {false, true}) {
                double guess = 0;
                {
                    TLinearProgram::TProbes probes(program, splits);
                    guess = probes.Probe(take, k, open, 100000);
                }
                const int columns = program.Columns();
                const std::size_t mark = program.Mark();
                program.Narrow(take, splits[k]);
                const bool solved = program.Solve(open);
                if (program.Columns() == columns) { // nothing priced in: the same program
                    EXPECT_EQ(std::isinf(guess), !solved) << "split " << k << " take " << take;
                    if (solved && !std::isinf(guess)) {
                        EXPECT_NEAR(guess, program.Value(), 1e-6) << "split " << k << " take " << take;
                    }
                    ++compared;
                }
                program.Undo(mark);
                ASSERT_TRUE(program.Solve(open));
            }
    }
    EXPECT_GT(compared, 20);
}

// A probe guesses what a narrowing does and must leave no trace: the same
// solution, bounds, narrowing and exact bound, and a solve after it that has
// nothing left to do.
TEST(LinearProgram, ProbesLeaveTheProgramAsTheyFoundIt)
{
    std::mt19937 rng(23);
    for (int grid = 0; grid < 20; ++grid) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        const TDistanceMatrix d = SmallGrid(rng, 12, 100);
        const TRouteFrame frame(d, 1, grid % 2 == 0 ? 1 : 0);
        const TLegUnits legs(frame, frame.OrderLength(frame.FirstOrder()));
        const TSearchControl control;
        TLinearProgram program(legs, control);
        const double open = std::numeric_limits<double>::max();
        do
            ASSERT_TRUE(program.Solve(open));
        while (program.Separate());
        ASSERT_TRUE(program.Solve(open));
        const auto state = [&] {
            std::vector<double> values{program.Value()};
            for (int column = 0; column < program.Columns(); ++column)
                values.insert(values.end(),
                              {program.Solution()[column], program.Lower(column), program.Upper(column)});
            return values;
        };
        const std::vector<double> before = state();
        const std::size_t mark = program.Mark();
        const TLinearProgram::TWide bound = program.Evaluate(nullptr);
        {
            std::vector<std::vector<int>> splits;
            for (int column = 0; column + 1 < std::min(program.Columns(), 8); ++column)
                splits.insert(splits.end(), {{column}, {column, column + 1}});
            TLinearProgram::TProbes probes(program, splits);
            for (std::size_t k = 0; k < splits.size(); ++k)
                for (const bool take : {false, true})
                    EXPECT_GE(probes.Probe(take, k, open, 20), before[0] - 1e-6);
        }
        EXPECT_EQ(state(), before);
        EXPECT_EQ(program.Mark(), mark);
        EXPECT_TRUE(program.Evaluate(nullptr) == bound);
        const std::uint64_t iterations = program.Iterations();
        ASSERT_TRUE(program.Solve(open));
        EXPECT_NEAR(program.Value(), before[0], 1e-6);
        EXPECT_EQ(program.Iterations(), iterations);
    }
}

// The first route (TRouteHeuristic): its quality on fixed grids against their
// shortest route, every shape of route, and grids whose sums round, overflow
// or tie, where it must never return a longer route than it started from.
#include "search/engine/RouteHeuristic.h"
#include "TsplibInstance.h"
#include "bench/BenchGrids.h"
#include "search/engine/ExactRouteEngine.h"
#include "search/engine/SearchControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using BenchGrids::TKind;

std::string Fixture(const char *name) { return std::string(TRASSILO_TSPLIB) + "/" + name; }

// Every free place once.
bool IsOrder(const TRouteFrame &frame, std::vector<int> order)
{
    std::sort(order.begin(), order.end());
    std::vector<int> all(static_cast<std::size_t>(frame.FreeCount()));
    std::iota(all.begin(), all.end(), 0);
    return order == all;
}

// The heuristic's order, checked for what holds on every grid: an order of
// the free places, never longer than the counter's first route, the same on
// a second run, and the best route offered is the one returned.
std::vector<int> CheckedOrder(const TRouteFrame &frame, const std::string &name)
{
    TSearchControl control;
    const std::vector<int> order = TRouteHeuristic::GoodOrder(frame, control, 0.5);
    EXPECT_TRUE(IsOrder(frame, order)) << name;
    const double length = frame.OrderLength(order), first = frame.OrderLength(frame.FirstOrder());
    EXPECT_TRUE(length <= first || (std::isnan(first) && order == frame.FirstOrder()))
        << name << ": " << length << " after " << first;
    const TRouteResult offered = control.Best();
    if (!offered.route.empty()) {
        EXPECT_EQ(offered.route, frame.Route(order)) << name;
        EXPECT_EQ(offered.dist, length) << name;
    }
    EXPECT_LE(control.Progress(), 0.5) << name;
    TSearchControl again;
    EXPECT_EQ(TRouteHeuristic::GoodOrder(frame, again, 0.5), order) << name << ": not deterministic";
    return order;
}

struct TQualityCase {
    const char *name;
    TDistanceMatrix grid;
    double shortest; // the shortest round trip from the first place
    double percent;  // the most the first route may be longer
};

} // namespace

// Fixed grids with their shortest round trip: a heuristic that loses
// strength (a descent without kicks, or without moves that keep directions
// on asymmetric grids) lands beyond these bounds.
TEST(RouteHeuristic, ComesCloseToTheShortestRouteOnFixedGrids)
{
    const TQualityCase cases[] = {
        {"ftv33", TsplibInstance::Read(Fixture("ftv33.atsp")), 1286, 1},
        {"ft53", TsplibInstance::Read(Fixture("ft53.atsp")), 6905, 2},
        {"ftv170", TsplibInstance::Read(Fixture("ftv170.atsp")), 2755, 2},
        {"swiss42", TsplibInstance::Read(Fixture("swiss42.tsp")), 1273, 1},
        {"berlin52", TsplibInstance::Read(Fixture("berlin52.tsp")), 7542, 1},
        {"kroA100", TsplibInstance::Read(Fixture("kroA100.tsp")), 21282, 2},
        {"random asymmetric 61", BenchGrids::Grid(TKind::RandomAsymmetric, 61), 1534, 2},
        {"plane 61", BenchGrids::Grid(TKind::Plane, 61), 3317.2, 1},
    };
    for (const auto &c : cases) {
        const TRouteFrame frame(c.grid, 1, 1);
        const double length = frame.OrderLength(CheckedOrder(frame, c.name));
        EXPECT_GE(length, c.shortest) << c.name;
        EXPECT_LE(length, c.shortest * (1 + c.percent / 100)) << c.name;
    }
}

// Each shape of route (free ends, fixed start, fixed destination, both, round
// trip) on small grids, against the exact engine's shortest route.
TEST(RouteHeuristic, FindsTheShortestRouteOfEveryShapeOnSmallGrids)
{
    for (const TKind kind : {TKind::RandomAsymmetric, TKind::Plane, TKind::RoadLike}) {
        for (const auto &c : BenchGrids::kCases) {
            const int places = 16 + c.extraPlaces;
            const TDistanceMatrix d = BenchGrids::Grid(kind, places, 7);
            const int dest = c.dest == -2 ? places : c.dest;
            const std::string name = std::string(BenchGrids::Name(kind)) + ", " + c.name;
            const TRouteFrame frame(d, c.start, dest);
            TExactRouteEngine engine(d, c.start, dest);
            engine.Run();
            EXPECT_EQ(frame.OrderLength(CheckedOrder(frame, name)), engine.Best().dist) << name;
        }
    }
}

// Grids where the sums round away small legs, overflow, tie or go below zero:
// only strictly shorter routes, measured as the route adds its legs, are kept.
TEST(RouteHeuristic, NeverReturnsALongerRouteOnAwkwardGrids)
{
    const auto grid = [](int places, unsigned seed, const std::vector<double> &legs) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<std::size_t> pick(0, legs.size() - 1);
        TDistanceMatrix d(places);
        for (int a = 0; a < places; ++a)
            for (int b = 0; b < places; ++b)
                d.SetLeg(a, b, a == b ? 0 : legs[pick(rng)]);
        return d;
    };
    const double big = std::ldexp(1.0, 53);
    const struct {
        const char *name;
        TDistanceMatrix grid;
    } cases[] = {
        {"all equal", grid(30, 1, {7})},
        {"ones and twos", grid(40, 2, {1, 2})},
        {"negative", grid(30, 3, {-5, -1, 0, 3, 8})},
        {"rounded away", grid(30, 4, {big, 1, 0.5, 3, big * 3})},
        {"huge, overflowing", grid(30, 5, {1e300, 1e307, 1e308, 1})},
        {"tiny", grid(30, 6, {1e-300, 3e-300, 5e-324, 0})},
        {"mixed magnitudes", grid(40, 7, {1e-300, 1e300, 1, -1e10, 1e16})},
    };
    for (const auto &c : cases)
        for (const auto &[start, dest] : {std::pair{0, 0}, {1, 1}, {2, 0}, {0, 3}, {4, 5}})
            CheckedOrder(TRouteFrame(c.grid, start, dest), std::string(c.name) + ", selectors " +
                                                               std::to_string(start) + "/" +
                                                               std::to_string(dest));
}

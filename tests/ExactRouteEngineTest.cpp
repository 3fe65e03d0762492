#include "search/engine/ExactRouteEngine.h"
#include "search/RouteSearch.h"
#include "search/engine/RoundedSum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using TMethod = TExactRouteEngine::TMethod;
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Engine options that force the branch and bound (no table fits in 0 bytes).
const TExactRouteEngine::Options kBranchBound{1, 0};

struct TAnswer {
    std::vector<std::int32_t> route;
    double dist;
};

TAnswer Reference(const TDistanceMatrix &d, int s, int t)
{
    TRouteSearch search(d, s, t);
    search.PrepareRoutes();
    search.RunToEnd();
    return {search.bestroute, search.bestdist};
}

TAnswer Engine(const TDistanceMatrix &d, int s, int t, TExactRouteEngine::Options options = {})
{
    TExactRouteEngine engine(d, s, t, options);
    engine.Run();
    const TRouteResult best = engine.Best();
    EXPECT_TRUE(best.exact);
    return {best.route, best.dist};
}

std::string RouteText(const std::vector<std::int32_t> &route)
{
    std::string text;
    for (const auto place : route)
        text += (text.empty() ? "" : "-") + std::string(1, static_cast<char>('A' + place));
    return text;
}

// Random grids that provoke ties, rounding and overflow; one seed, the same grids on every run.
class TGridMaker {
public:
    static constexpr int kKinds = 9;
    static constexpr const char *kKindNames[kKinds] = {"ones and twos",
                                                       "all equal",
                                                       "zeros",
                                                       "negatives",
                                                       "near the double range",
                                                       "15-digit decimals",
                                                       "rounding-sensitive",
                                                       "tiny and large",
                                                       "infinite and NaN"};

    std::uint64_t Draw(std::uint64_t n) { return rng_() % n; }

    int Places()
    {
        const auto r = Draw(100);
        return r < 93 ? 1 + static_cast<int>(Draw(7)) : r < 98 ? 8 : 9;
    }

    TDistanceMatrix Grid(int places, int kind, bool symmetric)
    {
        TDistanceMatrix d(places);
        const double equal = Value(kind == 1 ? 1 + static_cast<int>(Draw(6)) : kind);
        for (int a = 0; a < places; ++a) {
            for (int b = 0; b < places; ++b) {
                const double v = kind == 1 ? equal : Value(kind);
                if (!symmetric || b >= a) {
                    d.SetLeg(a, b, v);
                    d.SetLeg(b, a, v);
                }
            }
        }
        return d;
    }

private:
    double Pick(std::initializer_list<double> values) { return values.begin()[Draw(values.size())]; }

    double Value(int kind)
    {
        switch (kind) {
        case 0:
            return Pick({1, 2});
        case 2:
            return Pick({0, -0.0, 1, 2, 3});
        case 3:
            return static_cast<double>(static_cast<int>(Draw(11)) - 5);
        case 4:
            return Pick({kMax, -kMax, 0.75 * kMax, -0.75 * kMax, 0.5 * kMax, 1e300, 1, -1});
        case 5: {
            const double mantissa = static_cast<double>(Draw(1000000000000000ULL));
            return (Draw(4) == 0 ? -1 : 1) * mantissa / std::pow(10.0, static_cast<double>(Draw(15)));
        }
        case 6:
            return Pick({0.1, 0.2, 0.3, 0.7, 1, 3, 1e16, -1e16});
        case 7:
            return Pick({5e-324, 1e-300, 1, 9007199254740993.0, 1e16, 2});
        case 8:
            return Pick({1, 2, kInf, -kInf, std::nan(""), -1});
        // The all-equal grids draw their one value from the other kinds.
        default:
            return Pick({0, -0.0, 1, -3, 0.1, 1e308, 123456.789012345});
        }
    }

    std::mt19937_64 rng_{20240611};
};

// Every selector case for small grids, a sample of them for larger ones.
std::vector<std::pair<int, int>> SelectorCases(int places, TGridMaker &maker)
{
    std::vector<std::pair<int, int>> cases;
    if (places <= 5) {
        for (int s = -1; s <= places; ++s)
            for (int t = -1; t <= places; ++t)
                cases.emplace_back(s, t);
        return cases;
    }
    const auto place = [&] { return 1 + static_cast<int>(maker.Draw(static_cast<std::uint64_t>(places))); };
    const int a = place(), b = place();
    cases = {{-1, 0}, {a, 0}, {0, b}, {a, b == a ? a % places + 1 : b}, {a, a}};
    if (places >= 8)
        cases = {cases[maker.Draw(5)], cases[maker.Draw(5)]};
    return cases;
}

} // namespace

TEST(ExactRouteEngine, GivesTheCompleteSearchAnswerOnRandomGrids)
{
    TGridMaker maker;
    int compared = 0;
    for (int grid = 0; grid < 3000; ++grid) {
        const int places = maker.Places();
        const int kind = static_cast<int>(maker.Draw(TGridMaker::kKinds));
        const bool symmetric = maker.Draw(2) == 0;
        const TDistanceMatrix d = maker.Grid(places, kind, symmetric);
        for (const auto &[s, t] : SelectorCases(places, maker)) {
            SCOPED_TRACE("grid " + std::to_string(grid) + ", " + TGridMaker::kKindNames[kind] +
                         (symmetric ? ", symmetric" : "") + ", places " + std::to_string(places) +
                         ", selectors " + std::to_string(s) + "/" + std::to_string(t));
            const TAnswer expected = Reference(d, s, t);
            for (const auto &options : {TExactRouteEngine::Options{}, kBranchBound}) {
                const TAnswer got = Engine(d, s, t, options);
                ASSERT_EQ(RouteText(got.route), RouteText(expected.route));
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got.dist), std::bit_cast<std::uint64_t>(expected.dist))
                    << got.dist << " vs " << expected.dist;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
}

// Hand-made grids where the legs listed cost 1 and all others 5. In each, two
// routes share the shortest length; the counter reaches the expected one first,
// although the other comes first when routes are read from their start.
TEST(ExactRouteEngine, BreaksTiesByCounterOrderNotByRouteOrder)
{
    struct TCase {
        int places;
        std::vector<std::pair<int, int>> ones;
        int start, dest;
        const char *route; // and the one read first from the start
        const char *rival;
        double dist;
    };
    enum { A, B, C, D };
    const TCase cases[] = {
        {3, {{B, A}, {A, C}, {C, B}}, 0, 0, "B-A-C", "A-C-B", 2},
        {3, {{B, A}, {A, C}, {C, B}}, -1, -1, "B-A-C", "A-C-B", 2},
        {4, {{A, B}, {B, D}, {D, C}, {A, C}, {C, B}}, 1, 0, "A-C-B-D", "A-B-D-C", 3},
        {4, {{B, A}, {A, C}, {C, D}, {C, B}, {B, D}}, 0, 4, "B-A-C-D", "A-C-B-D", 3},
        {4, {{A, C}, {C, B}, {B, D}, {D, A}, {A, B}, {D, C}, {C, A}}, 1, 1, "A-C-B-D-A", "A-B-D-C-A", 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.route);
        TDistanceMatrix d(c.places);
        for (int a = 0; a < c.places; ++a)
            for (int b = 0; b < c.places; ++b)
                d.SetLeg(a, b, a == b ? 0 : 5);
        for (const auto &[a, b] : c.ones)
            d.SetLeg(a, b, 1);
        const TAnswer expected = Reference(d, c.start, c.dest);
        ASSERT_EQ(RouteText(expected.route), c.route);
        ASSERT_LT(std::string(c.rival), std::string(c.route));
        for (const auto &options : {TExactRouteEngine::Options{}, kBranchBound}) {
            const TAnswer got = Engine(d, c.start, c.dest, options);
            EXPECT_EQ(RouteText(got.route), c.route);
            EXPECT_EQ(got.dist, c.dist);
        }
    }
}

TEST(RoundedSum, FindsTheLargestPrefixThatStaysWithinALimit)
{
    std::mt19937_64 rng(7);
    const double specials[] = {0.0,   -0.0,   1.0,  -1.0,  0.1,    1e16, -1e16,
                               1e300, -1e300, kMax, -kMax, 5e-324, kInf, -kInf};
    const auto draw = [&] {
        if (rng() % 3 == 0)
            return specials[rng() % std::size(specials)];
        return std::ldexp(static_cast<double>(rng() % 2000) - 1000, static_cast<int>(rng() % 80) - 40);
    };
    for (int i = 0; i < 200000; ++i) {
        const double limit = draw();
        double leg = draw();
        if (!std::isfinite(leg))
            leg = 3;
        const double y = RoundedSum::LargestPrefixWithin(limit, leg);
        ASSERT_LE(y + leg, limit) << limit << " " << leg;
        if (y != kInf) {
            ASSERT_GT(std::nextafter(y, kInf) + leg, limit) << limit << " " << leg;
        }
    }
    EXPECT_TRUE(std::isnan(RoundedSum::LargestPrefixWithin(std::nan(""), 1)));
}

namespace {

TDistanceMatrix RandomWholeGrid(int places, unsigned seed)
{
    std::mt19937 rng(seed);
    TDistanceMatrix d(places);
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            d.SetLeg(a, b, a == b ? 0 : static_cast<double>(1 + rng() % 1000));
    return d;
}

// Every place once (a round trip's start at both ends), fixed ends kept, and the
// length the one the complete search would measure for that route.
void ExpectValidRoute(const TDistanceMatrix &d, int s, int t, const TRouteResult &result)
{
    const bool round = TRouteSearch::IsRoundTrip(s, t);
    ASSERT_EQ(result.route.size(), static_cast<std::size_t>(d.Places() + (round ? 1 : 0)));
    std::vector<int> seen(static_cast<std::size_t>(d.Places()), 0);
    for (std::size_t k = 0; k < result.route.size(); ++k)
        if (!(round && k + 1 == result.route.size()))
            ++seen[static_cast<std::size_t>(result.route[k])];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), d.Places());
    if (s >= 1) {
        EXPECT_EQ(result.route.front(), s - 1);
    }
    if (t >= 1) {
        EXPECT_EQ(result.route.back(), t - 1);
    }
    double length = 0;
    for (std::size_t k = 0; k + 1 < result.route.size(); ++k)
        length += d.Leg(result.route[k], result.route[k + 1]);
    EXPECT_EQ(result.dist, length);
}

} // namespace

TEST(ExactRouteEngine, ChoosesTheTableWhileItFitsInAGigabyte)
{
    struct TCase {
        int places, start, dest;
        TMethod method;
    } const cases[] = {
        {23, 0, 0, TMethod::Table},  {24, 0, 0, TMethod::BranchBound}, {24, 1, 0, TMethod::Table},
        {25, 1, 25, TMethod::Table}, {25, 1, 1, TMethod::BranchBound}, {2, 1, 2, TMethod::Fixed},
        {1, 1, 1, TMethod::Fixed},
    };
    for (const auto &c : cases) {
        const TDistanceMatrix d(c.places);
        EXPECT_EQ(TExactRouteEngine(d, c.start, c.dest).Method(), c.method) << c.places << " places";
    }
}

TEST(ExactRouteEngine, ACancelledRunReportsAValidRoute)
{
    const TDistanceMatrix d = RandomWholeGrid(40, 5); // far more than 20 ms of work
    const std::pair<int, int> selectors[] = {{0, 0}, {3, 0}, {-1, 40}, {2, 9}, {4, 4}};
    for (const auto &[s, t] : selectors) {
        SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(t));
        TExactRouteEngine engine(d, s, t);
        ASSERT_EQ(engine.Method(), TMethod::BranchBound);
        engine.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine.Cancel();
        ASSERT_TRUE(engine.WaitFor(std::chrono::seconds(10)));
        const TRouteResult best = engine.Best();
        EXPECT_FALSE(best.exact);
        ExpectValidRoute(d, s, t, best);
        // Never worse than the counter's first route, which the run would otherwise report.
        TRouteSearch first(d, s, t);
        first.PrepareRoutes();
        first.DecodeRoute();
        first.EvaluateRoute();
        EXPECT_LE(best.dist, first.bestdist);
    }
}

// Beyond the table the branch and bound must still settle ties by counter
// order; with whole numbers it does so without trying every tied route.
TEST(ExactRouteEngine, TheBranchAndBoundSettlesTiesOnLargeGrids)
{
    TDistanceMatrix equal(30);
    for (int a = 0; a < 30; ++a)
        for (int b = 0; b < 30; ++b)
            equal.SetLeg(a, b, a == b ? 0 : 3);
    TExactRouteEngine large(equal, 0, 0);
    ASSERT_EQ(large.Method(), TMethod::BranchBound);
    large.Run();
    std::vector<std::int32_t> ascending(30);
    std::iota(ascending.begin(), ascending.end(), 0);
    EXPECT_TRUE(large.Best().exact);
    EXPECT_EQ(large.Best().route, ascending);
    EXPECT_EQ(large.Best().dist, 87);

    std::mt19937 rng(3);
    TDistanceMatrix onesAndTwos(15);
    for (int a = 0; a < 15; ++a)
        for (int b = 0; b < 15; ++b)
            onesAndTwos.SetLeg(a, b, a == b ? 0 : static_cast<double>(1 + rng() % 2));
    const TAnswer table = Engine(onesAndTwos, 3, 0);
    const TAnswer branchBound = Engine(onesAndTwos, 3, 0, kBranchBound);
    EXPECT_EQ(branchBound.route, table.route);
    EXPECT_EQ(branchBound.dist, table.dist);
}

TEST(ExactRouteEngine, RunsOnAWorkerThreadToTheSameAnswer)
{
    const TDistanceMatrix d = RandomWholeGrid(17, 9);
    TExactRouteEngine direct(d, 0, 0);
    direct.Run();
    TExactRouteEngine worker(d, 0, 0);
    worker.Start();
    while (!worker.WaitFor(std::chrono::milliseconds(5)))
        ASSERT_LE(worker.Progress(), 1.0);
    EXPECT_EQ(worker.Progress(), 1.0);
    EXPECT_TRUE(worker.Best().exact);
    EXPECT_EQ(worker.Best().route, direct.Best().route);
    EXPECT_EQ(worker.Best().dist, direct.Best().dist);
    ExpectValidRoute(d, 0, 0, worker.Best());
}

TEST(RoundedSum, QuantumIsTheLargestPowerOfTwoThatDivides)
{
    const std::pair<double, double> cases[] = {
        {3, 1},
        {6, 2},
        {-0.75, 0.25},
        {1024, 1024},
        {0.1, std::ldexp(1.0, -55)},
        {5e-324, 5e-324},
        {9007199254740994.0, 2},
        {0, kInf},
    };
    for (const auto &[x, quantum] : cases)
        EXPECT_EQ(RoundedSum::Quantum(x), quantum) << x;
}

#include "search/engine/ExactRouteEngine.h"
#include "bench/BenchGrids.h"
#include "search/RouteSearch.h"
#include "search/engine/AvailableMemory.h"
#include "search/engine/HeldKarpTable.h"
#include "search/engine/LegUnits.h"
#include "search/engine/RoundedSum.h"
#include "search/engine/RouteBranchBound.h"
#include "search/engine/SubtourCuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#endif

// Sanitizers reserve vast address space and must be free to map more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TRASSILO_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TRASSILO_SANITIZED
#endif
#endif

namespace {

using TMethod = TExactRouteEngine::TMethod;
using TBound = TRouteBranchBound::TBound;
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Engine options that force the branch and bound (no table fits in 0 bytes).
const TExactRouteEngine::Options kBranchBound{.threads = 1, .tableLimit = 0};
constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

// Every way the engine can reach its answer, each forced where it can serve.
struct TConfig {
    const char *name;
    TExactRouteEngine::Options options;
    int everyNthGrid = 1; // of the random grids; a linear program per grid is slow under the sanitizers
};
const TConfig kConfigs[] = {
    {"chosen by cost", {}},
    {"table", {.threads = 1, .branchBoundFirst = false}},
    {"branch and bound", kBranchBound},
    {"assignment bound", {.threads = 1, .tableLimit = 0, .bound = TBound::Assignment}},
    {"1-tree bound", {.threads = 1, .tableLimit = 0, .bound = TBound::OneTree}},
    {"linear program", {.threads = 1, .tableLimit = 0, .bound = TBound::LinearProgram}, 4},
};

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
    for (const auto place : route) {
        if (!text.empty())
            text += '-';
        text += static_cast<char>('A' + place);
    }
    return text;
}

// Random grids that provoke ties, rounding and overflow; one seed, the same grids on every run.
class TGridMaker {
public:
    static constexpr int kKinds = 13;
    static constexpr const char *kKindNames[kKinds] = {"ones and twos",
                                                       "all equal",
                                                       "zeros",
                                                       "negatives",
                                                       "near the double range",
                                                       "15-digit decimals",
                                                       "rounding-sensitive",
                                                       "tiny and large",
                                                       "infinite and NaN",
                                                       "whole with 1E300",
                                                       "whole with 1E-310",
                                                       "sums overflow",
                                                       "tenths"};
    // The kinds on which the branch and bound is quick well beyond the complete search's reach.
    static constexpr int kQuickKinds[] = {0, 1, 2, 3, 5, 7, 9, 10, 11, 12};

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
        case 9:
            return Draw(8) == 0 ? 1e300 : static_cast<double>(1 + Draw(1000));
        case 10:
            return Draw(4) == 0 ? 1e-310 : static_cast<double>(1 + Draw(1000));
        case 11:
            return Pick({1e308, 1.5e308, 1.7e308});
        case 12:
            return static_cast<double>(1 + Draw(1000)) / 10;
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

// Every way the engine can reach its answer gives `expected`, bit for bit
// (those slow under the sanitizers on every nth grid only).
void EveryMethodGives(const TAnswer &expected, const TDistanceMatrix &d, int s, int t, int grid)
{
    for (const TConfig &config : kConfigs) {
        if (grid % config.everyNthGrid != 0)
            continue;
        SCOPED_TRACE(config.name);
        const TAnswer got = Engine(d, s, t, config.options);
        ASSERT_EQ(RouteText(got.route), RouteText(expected.route));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got.dist), std::bit_cast<std::uint64_t>(expected.dist))
            << got.dist << " vs " << expected.dist;
    }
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
            ASSERT_NO_FATAL_FAILURE(EveryMethodGives(Reference(d, s, t), d, s, t, grid));
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
}

// Beyond the complete search's reach the table is the reference: the same
// kinds of grid at 12 to 15 places, every selector case.
TEST(ExactRouteEngine, BranchAndBoundGivesTheTableAnswerOnLargerGrids)
{
    TGridMaker maker;
    for (int grid = 0; grid < 40; ++grid) {
        const int places = 12 + static_cast<int>(maker.Draw(4));
        const int kind = TGridMaker::kQuickKinds[maker.Draw(std::size(TGridMaker::kQuickKinds))];
        const bool symmetric = maker.Draw(2) == 0;
        const TDistanceMatrix d = maker.Grid(places, kind, symmetric);
        const auto [s, t] = SelectorCases(places, maker)[maker.Draw(2)];
        SCOPED_TRACE("grid " + std::to_string(grid) + ", " + TGridMaker::kKindNames[kind] +
                     (symmetric ? ", symmetric" : "") + ", places " + std::to_string(places) +
                     ", selectors " + std::to_string(s) + "/" + std::to_string(t));
        const TAnswer expected = Engine(d, s, t, kConfigs[1].options);
        for (const TConfig &config : {kConfigs[2], kConfigs[5]}) {
            if (grid % (config.everyNthGrid == 1 ? 1 : 5) != 0)
                continue; // a linear program per node of a grid full of ties is slow under the sanitizers
            SCOPED_TRACE(config.name);
            const TAnswer got = Engine(d, s, t, config.options);
            ASSERT_EQ(RouteText(got.route), RouteText(expected.route));
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got.dist), std::bit_cast<std::uint64_t>(expected.dist));
        }
    }
}

// Grids of twins: places with, to the bit, the same legs to and from every
// other place, and one leg between them both ways (0 or not), in runs by
// index or scattered; and near twins, one leg apart. Most routes then have
// several orders of one length, which only the counter tells apart: every
// method gives the complete search's answer, and beyond its reach the table's.
TEST(ExactRouteEngine, KeepsTheCounterOrderAmongTwins)
{
    TGridMaker maker;
    std::mt19937_64 rng(5);
    for (int grid = 0; grid < 160; ++grid) {
        const bool small = grid < 140;
        const int places = small ? 3 + static_cast<int>(rng() % 7) : 12 + static_cast<int>(rng() % 4);
        std::vector<int> twinOf(static_cast<std::size_t>(places));
        for (int a = 0, runs = 0; a < places; ++runs)
            for (int k = 1 + static_cast<int>(rng() % 3); k > 0 && a < places; --k)
                twinOf[static_cast<std::size_t>(a++)] = runs;
        if (grid % 3 == 0)
            std::shuffle(twinOf.begin(), twinOf.end(), rng);
        const bool symmetric = grid % 2 == 0;
        const unsigned range = grid % 4 < 2 ? 3 : 50;
        std::vector<double> between(static_cast<std::size_t>(places * places));
        for (int i = 0; i < places; ++i)
            for (int j = symmetric ? i : 0; j < places; ++j) {
                const double leg = i == j && rng() % 2 == 0 ? 0 : static_cast<double>(1 + rng() % range);
                between[static_cast<std::size_t>(i * places + j)] = leg;
                if (symmetric)
                    between[static_cast<std::size_t>(j * places + i)] = leg;
            }
        TDistanceMatrix d(places);
        for (int a = 0; a < places; ++a)
            for (int b = 0; b < places; ++b)
                d.SetLeg(a, b,
                         between[static_cast<std::size_t>(twinOf[static_cast<std::size_t>(a)] * places +
                                                          twinOf[static_cast<std::size_t>(b)])]);
        const auto [s, t] = SelectorCases(places, maker)[0];
        // Near twins: one leg apart, out of the start (or into the destination), or between them.
        const int other = static_cast<int>(rng() % static_cast<unsigned>(places));
        if (grid % 4 == 1 && (s >= 1 || t >= 1)) {
            const int end = s >= 1 ? s - 1 : t - 1, from = s >= 1 ? end : other, to = s >= 1 ? other : end;
            if (other != end)
                d.SetLeg(from, to, d.Leg(from, to) + 1);
        }
        for (int a = 0; a < places && grid % 4 == 3; ++a)
            if (a != other &&
                twinOf[static_cast<std::size_t>(a)] == twinOf[static_cast<std::size_t>(other)]) {
                d.SetLeg(a, other, d.Leg(a, other) + 1);
                break;
            }
        SCOPED_TRACE("grid " + std::to_string(grid) + ", places " + std::to_string(places) + ", selectors " +
                     std::to_string(s) + "/" + std::to_string(t));
        const TAnswer expected = small ? Reference(d, s, t) : Engine(d, s, t, kConfigs[1].options);
        ASSERT_NO_FATAL_FAILURE(EveryMethodGives(expected, d, s, t, grid));
    }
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
        for (const TConfig &config : kConfigs) {
            const TAnswer got = Engine(d, c.start, c.dest, config.options);
            EXPECT_EQ(RouteText(got.route), c.route) << config.name;
            EXPECT_EQ(got.dist, c.dist) << config.name;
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

// Whole distances from 1 to `highest`.
TDistanceMatrix RandomWholeGrid(int places, unsigned seed, unsigned highest = 1000)
{
    std::mt19937 rng(seed);
    TDistanceMatrix d(places);
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            d.SetLeg(a, b, a == b ? 0 : static_cast<double>(1 + rng() % highest));
    return d;
}

TDistanceMatrix OnesAndTwos(int places, unsigned seed) { return RandomWholeGrid(places, seed, 2); }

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

// Runs the engine on its worker thread and cancels it after two minutes: not
// a time limit, but where a change goes wrong the run would go on for hours.
void RunWithinMinutes(TExactRouteEngine &engine)
{
    engine.Start();
    if (!engine.WaitFor(std::chrono::minutes(2))) {
        engine.Cancel();
        engine.WaitFor(std::chrono::seconds(10));
    }
}

} // namespace

TEST(ExactRouteEngine, ChoosesTheMethodByCostAndMemory)
{
    struct TCase {
        int places, start, dest;
        TExactRouteEngine::Options options;
        TMethod method;
    } const cases[] = {
        {13, 0, 0, {}, TMethod::Table}, // a millisecond of table
        {14, 0, 0, {}, TMethod::BranchBoundThenTable},
        {20, 0, 0, {}, TMethod::BranchBoundThenTable}, // 88 MB of table
        {21, 1, 0, {}, TMethod::BranchBoundThenTable},
        {24, 0, 0, {.tableLimit = kGigabyte}, TMethod::BranchBound}, // 1.7 GB: beyond the limit
        {25, 1, 1, {.tableLimit = kGigabyte}, TMethod::BranchBound},
        {29, 0, 0, {}, TMethod::BranchBound}, // beyond the table's reach
        {20, 0, 0, {.branchBoundFirst = false}, TMethod::Table},
        {20, 0, 0, kBranchBound, TMethod::BranchBound},
        {2, 1, 2, {}, TMethod::Fixed},
        {1, 1, 1, {}, TMethod::Fixed},
    };
    for (const auto &c : cases) {
        const TDistanceMatrix d(c.places);
        EXPECT_EQ(TExactRouteEngine(d, c.start, c.dest, c.options).Method(), c.method)
            << c.places << " places";
    }
    // Without a limit of its own, the table takes what the memory allows.
    for (const int places : {24, 26}) {
        const TDistanceMatrix d(places);
        const bool fits = THeldKarpTable::BytesFor(places) <= AvailableMemory::Bytes() / 4 * 3;
        EXPECT_EQ(TExactRouteEngine(d, 0, 0).Method(),
                  fits ? TMethod::BranchBoundThenTable : TMethod::BranchBound)
            << places << " places";
    }
    TDistanceMatrix broken(12);
    broken.SetLeg(3, 4, kInf);
    EXPECT_EQ(TExactRouteEngine(broken, 0, 0).Method(), TMethod::Enumeration);
}

#if defined(__linux__) && !defined(TRASSILO_SANITIZED)
std::string ReadText(const char *path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// With an address-space limit that leaves no room for the table, the table is
// not planned, however much memory the machine has.
TEST(ExactRouteEngine, LeavesTheTableOutWhenTheProcessMayNotHaveItsMemory)
{
    const TDistanceMatrix d(20);
    TExactRouteEngine engine(d, 0, 0);
    ASSERT_EQ(engine.Method(), TMethod::BranchBoundThenTable);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    const std::uint64_t used = AvailableMemory::Field(ReadText("/proc/self/status"), "VmSize").value_or(0);
    rlimit tight = saved;
    tight.rlim_cur = used + (std::uint64_t{32} << 20); // 32 MB more than now; the table takes 88 MB
    if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < tight.rlim_cur)
        GTEST_SKIP() << "the limit is tighter already";
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const TMethod method = engine.Method();
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(method, TMethod::BranchBound);
}
#endif

TEST(AvailableMemory, ReadsTheSystemsFigures)
{
    const std::string meminfo =
        "MemTotal:       24000000 kB\nMemFree:  100 kB\nMemAvailable:   23207620 kB\n";
    EXPECT_EQ(AvailableMemory::Field(meminfo, "MemAvailable"), std::uint64_t{23207620} * 1024);
    EXPECT_EQ(AvailableMemory::Field(meminfo, "MemFree"), std::uint64_t{100} * 1024);
    EXPECT_EQ(AvailableMemory::Field(meminfo, "Mem"), std::nullopt);
    EXPECT_EQ(AvailableMemory::Field("VmSize:\t    3900 kB\n", "VmSize"), std::uint64_t{3900} * 1024);

    EXPECT_EQ(AvailableMemory::Room("1000\n", "400\n"), 600u);
    EXPECT_EQ(AvailableMemory::Room("1000", "1200"), 0u);
    EXPECT_EQ(AvailableMemory::Room("max\n", "400"), std::nullopt);
    EXPECT_EQ(AvailableMemory::Room("", ""), std::nullopt);

    bool version2 = false;
    EXPECT_EQ(AvailableMemory::GroupPath("0::/user.slice/app.scope\n", version2), "/user.slice/app.scope");
    EXPECT_TRUE(version2);
    EXPECT_EQ(AvailableMemory::GroupPath("5:cpu,cpuacct:/\n4:memory:/jobs/7\n0::/\n", version2), "/jobs/7");
    EXPECT_FALSE(version2);
    EXPECT_EQ(AvailableMemory::GroupPath("3:cpuset:/\n", version2), std::nullopt);

    EXPECT_GT(AvailableMemory::Bytes(), 0u);
}

TEST(ExactRouteEngine, ACancelledRunReportsAValidRoute)
{
    const TDistanceMatrix d = OnesAndTwos(150, 5); // seconds of work at least
    const std::pair<int, int> selectors[] = {{0, 0}, {3, 0}, {-1, 150}, {2, 9}, {4, 4}};
    for (const auto &[s, t] : selectors) {
        SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(t));
        TExactRouteEngine engine(d, s, t);
        ASSERT_EQ(engine.Method(), TMethod::BranchBound);
        engine.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
// order; with exact bounds it does so without trying every tied route, also
// where every route overflows to infinity.
TEST(ExactRouteEngine, TheBranchAndBoundSettlesTiesOnLargeGrids)
{
    std::vector<std::int32_t> ascending(30);
    std::iota(ascending.begin(), ascending.end(), 0);
    for (const auto &[leg, dist] : {std::pair{3.0, 87.0}, std::pair{1e308, kInf}}) {
        TDistanceMatrix equal(30);
        for (int a = 0; a < 30; ++a)
            for (int b = 0; b < 30; ++b)
                equal.SetLeg(a, b, a == b ? 0 : leg);
        TExactRouteEngine large(equal, 0, 0);
        ASSERT_EQ(large.Method(), TMethod::BranchBound);
        large.Run();
        EXPECT_TRUE(large.Best().exact);
        EXPECT_EQ(large.Best().route, ascending);
        EXPECT_EQ(large.Best().dist, dist);
    }

    const TDistanceMatrix onesAndTwos = OnesAndTwos(15, 3);
    const TAnswer table = Engine(onesAndTwos, 3, 0, kConfigs[1].options);
    const TAnswer branchBound = Engine(onesAndTwos, 3, 0, kBranchBound);
    EXPECT_EQ(branchBound.route, table.route);
    EXPECT_EQ(branchBound.dist, table.dist);
}

// Legs of 0.1, 0.2, 0.3 and 0.7, which no unit divides: a route of 0.1 legs
// alone settles the length that the bounds in units leave open, and the walk
// in counter order is left with few nodes (without that, not done in a minute).
TEST(ExactRouteEngine, ARouteOfLowestLegsSettlesTheLength)
{
    const TDistanceMatrix d = BenchGrids::Grid(BenchGrids::TKind::Tenths, 41);
    const std::pair<int, int> selectors[] = {{0, 0}, {3, 0}, {0, 41}, {2, 9}};
    for (const auto &[s, t] : selectors) {
        SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(t));
        TExactRouteEngine engine(d, s, t);
        ASSERT_EQ(engine.Method(), TMethod::BranchBound);
        RunWithinMinutes(engine);
        const TRouteResult best = engine.Best();
        ASSERT_TRUE(best.exact);
        ExpectValidRoute(d, s, t, best);
        double lowest = 0;
        for (std::size_t leg = 1; leg < best.route.size(); ++leg)
            lowest += 0.1;
        EXPECT_EQ(best.dist, lowest);
        EXPECT_LE(engine.Statistics().nodes, 3100u); // half as many again as the most today
    }
}

// Rings of legs 20 and 0 (as in brg180): the cheap bounds leave the root below
// the shortest length, and the frontier settles it on the way. From there on
// only the counter's first route of it is open, and the cheap walk goes on to
// its end: the linear program, whose nodes take far longer there, never starts
// (before, it did: more than 30 s as a round trip).
TEST(ExactRouteEngine, TheCheapWalkGoesOnOnceTheFrontierSettlesTheLength)
{
    const TDistanceMatrix d = BenchGrids::Grid(BenchGrids::TKind::Rings, 49);
    TExactRouteEngine engine(d, 1, 1);
    ASSERT_EQ(engine.Method(), TMethod::BranchBound);
    RunWithinMinutes(engine);
    const TRouteResult best = engine.Best();
    ASSERT_TRUE(best.exact);
    ExpectValidRoute(d, 1, 1, best);
    EXPECT_LT(engine.Statistics().rootBound, best.dist);
    EXPECT_EQ(engine.Statistics().iterations, 0u);
}

// A leg like 1E300 (a road that is not there) or 1E-310 among ordinary ones
// leaves the bounds their strength: each bound alone solves such a grid
// beyond the table, and all come to the same route.
TEST(ExactRouteEngine, HugeAndTinyLegsKeepTheBoundsStrong)
{
    for (const double odd : {1e300, 1e-310}) {
        SCOPED_TRACE(odd);
        TDistanceMatrix d = RandomWholeGrid(26, 11);
        std::mt19937 rng(12);
        for (int a = 0; a < 26; ++a)
            for (int b = 0; b < 26; ++b)
                if (a != b && rng() % 4 == 0)
                    d.SetLeg(a, b, odd);
        const TAnswer both = Engine(d, 2, 0, kBranchBound);
        for (const TConfig &config : {kConfigs[3], kConfigs[4]}) {
            const TAnswer alone = Engine(d, 2, 0, config.options);
            EXPECT_EQ(alone.route, both.route) << config.name;
            EXPECT_EQ(alone.dist, both.dist) << config.name;
        }
    }
}

// The units never exceed their legs, and keep whole numbers and the legs
// beside a capped 1E300 exact.
TEST(LegUnits, StayBelowTheLegsAndKeepWholeNumbersExact)
{
    TGridMaker maker;
    for (int grid = 0; grid < 300; ++grid) {
        const int kind = static_cast<int>(maker.Draw(TGridMaker::kKinds));
        if (kind == 8)
            continue; // infinite legs never reach the bounds
        const int places = 2 + static_cast<int>(maker.Draw(8));
        const TDistanceMatrix d = maker.Grid(places, kind, maker.Draw(2) == 0);
        const TRouteFrame frame(d, static_cast<int>(maker.Draw(3)), static_cast<int>(maker.Draw(3)));
        const TLegUnits units(frame, frame.OrderLength(frame.FirstOrder()));
        const int m = frame.FreeCount();
        for (int a = 0; a <= m; ++a) {
            for (int b = 0; b <= m; ++b) {
                if (a == b)
                    continue;
                const double leg = a == m   ? (frame.HasStart() ? frame.StartLeg(b) : 0.0)
                                   : b == m ? (frame.HasDest() ? frame.DestLeg(a) : 0.0)
                                            : frame.Leg(a, b);
                ASSERT_LE(static_cast<double>(units.Units(a, b)) * units.Unit(), leg)
                    << TGridMaker::kKindNames[kind] << ", leg " << a << "-" << b;
            }
        }
    }
    TDistanceMatrix whole = RandomWholeGrid(12, 4);
    whole.SetLeg(3, 5, 1e300);
    const TRouteFrame frame(whole, 0, 0);
    const TLegUnits units(frame, frame.OrderLength(frame.FirstOrder()));
    EXPECT_EQ(units.Unit(), 1.0);
    EXPECT_EQ(units.Units(2, 7), whole.Leg(2, 7));
    EXPECT_GT(static_cast<double>(units.Units(3, 5)), 12 * 1000.0); // capped, still beyond every route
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

// The lower bound a run reports is proven: at every stage of the branch and
// bound, with each bound, on grids of every awkward kind, it never exceeds the
// shortest length. Stopping the search after more and more work shows every
// bound it raised on the way (the control keeps the largest). Beyond the root,
// the children still to be visited raise it too.
TEST(RouteBranchBound, ReportsOnlyProvenLowerBounds)
{
    TGridMaker maker;
    int beyondRoot = 0;
    for (int grid = 0; grid < 100; ++grid) {
        const int places = 5 + static_cast<int>(maker.Draw(5));
        int kind = static_cast<int>(maker.Draw(TGridMaker::kKinds));
        if (kind == 8)
            kind = 3; // the branch and bound takes finite legs only
        const bool symmetric = maker.Draw(2) == 0;
        const TDistanceMatrix d = maker.Grid(places, kind, symmetric);
        const std::vector<std::pair<int, int>> selectors = SelectorCases(places, maker);
        const auto [s, t] = selectors[maker.Draw(selectors.size())];
        const TRouteFrame frame(d, s, t);
        if (frame.FreeCount() < 2)
            continue;
        const double shortest = Reference(d, s, t).dist;
        for (const TBound bound : {TBound::Assignment, TBound::OneTree, TBound::LinearProgram}) {
            if (bound == TBound::LinearProgram && grid % 4 != 0)
                continue; // a program per stage is slow under the sanitizers
            SCOPED_TRACE("grid " + std::to_string(grid) + ", " + TGridMaker::kKindNames[kind] +
                         (symmetric ? ", symmetric" : "") + ", places " + std::to_string(places) +
                         ", selectors " + std::to_string(s) + "/" + std::to_string(t) + ", bound " +
                         std::to_string(static_cast<int>(bound)));
            for (std::uint64_t work = 1;; work *= 3) {
                TSearchControl control;
                TRouteBranchBound search(frame, control, bound);
                search.LimitWork(work);
                search.Run(frame.FirstOrder(), 0, 1);
                const TRouteResult best = control.Best();
                ASSERT_LE(best.lowerBound, shortest) << "after " << work << " units of work";
                beyondRoot += best.lowerBound > search.RootBound();
                if (!search.OutOfWork())
                    break;
            }
        }
    }
    EXPECT_GT(beyondRoot, 20);
}

// A racing search's control: its cancel is its own, the run's reaches it, and
// what it finds is the run's.
TEST(SearchControl, ARacingSearchSharesAllButItsCancel)
{
    TSearchControl run;
    TSearchControl first(run), second(run);
    first.Offer({0, 2, 1, 0}, 7);
    second.RaiseLowerBound(5);
    second.RaiseProgress(0.25);
    EXPECT_EQ(run.Best().route, (TRoute{0, 2, 1, 0}));
    EXPECT_EQ(run.Best().lowerBound, 5);
    EXPECT_EQ(first.Best().dist, 7);
    EXPECT_EQ(first.Progress(), run.Progress());
    EXPECT_GE(run.Progress(), 0.25);
    first.Cancel();
    EXPECT_TRUE(first.Cancelled());
    EXPECT_FALSE(second.Cancelled());
    EXPECT_FALSE(run.Cancelled());
    run.Cancel();
    EXPECT_TRUE(second.Cancelled());
}

// Seen from the window's side while the engine works on its thread: the lower
// bound never exceeds the shortest length nor the best route's, also after a
// cancel at any moment; a finished run's is its length. The progress reaches
// its end only with the answer.
TEST(ExactRouteEngine, ReportsAProvenLowerBoundWhileRunningAndAfterACancel)
{
    struct TCase {
        const char *name;
        TDistanceMatrix d;
        int s, t;
    };
    TGridMaker maker;
    const TCase cases[] = {
        {"whole 16", RandomWholeGrid(16, 3), 0, 0},
        {"ones and twos 14", OnesAndTwos(14, 8), 2, 0},
        {"negatives 15", maker.Grid(15, 3, false), 0, 5},
        {"tenths 17", maker.Grid(17, 12, true), 4, 4},
    };
    for (const TCase &c : cases) {
        const double shortest = Engine(c.d, c.s, c.t, kConfigs[1].options).dist;
        for (const TConfig &config : {kConfigs[0], kConfigs[2], kConfigs[5]}) {
            for (const int cancelAfter : {1, 4, 16, -1}) {
                SCOPED_TRACE(std::string(c.name) + ", " + config.name + ", cancel after " +
                             std::to_string(cancelAfter));
                TExactRouteEngine engine(c.d, c.s, c.t, config.options);
                engine.Start();
                for (int looks = 1; !engine.WaitFor(std::chrono::milliseconds(1)); ++looks) {
                    const double progress = engine.Progress();
                    const TRouteResult best = engine.Best();
                    ASSERT_LE(best.lowerBound, shortest);
                    ASSERT_LE(best.lowerBound, best.dist);
                    ASSERT_TRUE(progress < 1 || best.exact) << progress;
                    if (looks == cancelAfter)
                        engine.Cancel();
                }
                const TRouteResult best = engine.Best();
                if (best.exact)
                    EXPECT_EQ(best.lowerBound, shortest);
                else
                    EXPECT_LE(best.lowerBound, shortest);
                EXPECT_EQ(engine.Progress() == 1, best.exact);
            }
        }
    }
}

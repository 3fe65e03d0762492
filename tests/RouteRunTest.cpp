#include "search/RouteRun.h"
#include "search/RouteSearch.h"

#include "RandomDistances.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct RunRecord {
    bool finished;
    std::vector<double> pauses; // the percentage shown at each pause
    std::uint64_t routes;
    double bestdist;
    std::vector<std::int32_t> bestroute;
};

// A run over `places` random distances whose pauses answer `goOn`.
RunRecord RunSearch(int places, std::chrono::nanoseconds interval, bool goOn)
{
    std::mt19937 random(99);
    const TDistanceMatrix m = RandomDistances(places, random, 400);
    TRouteSearch search(m, 0, 0);
    search.PrepareRoutes();
    RunRecord record{};
    TRouteRun run(
        search, [&](double percent) { return record.pauses.push_back(percent), goOn; }, interval);
    record.finished = run.Execute();
    record.routes = search.routecount;
    record.bestdist = search.bestdist;
    record.bestroute = search.bestroute;
    return record;
}

// The first `routes` routes of the same search, taken without a run.
RunRecord Direct(int places, std::uint64_t routes)
{
    std::mt19937 random(99);
    const TDistanceMatrix m = RandomDistances(places, random, 400);
    TRouteSearch search(m, 0, 0);
    search.PrepareRoutes();
    search.Advance(routes);
    return {true, {}, search.routecount, search.bestdist, search.bestroute};
}

// With no time between pauses the run pauses after every slice: seven free
// places pause after routes 2000 and 4000 and then finish.
TEST(RouteRun, PausesAfterEverySliceWithoutAnInterval)
{
    const RunRecord r = RunSearch(7, std::chrono::nanoseconds(0), true);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.pauses, (std::vector<double>{2000 * 100.0 / 5040, 4000 * 100.0 / 5040}));
    EXPECT_EQ(r.routes, 5040u);
    const RunRecord whole = Direct(7, 5040);
    EXPECT_EQ(r.bestroute, whole.bestroute);
    EXPECT_EQ(r.bestdist, whole.bestdist);
}

// A cancel keeps the routes in hand: the best of the first slice is reported.
TEST(RouteRun, CancelKeepsTheBestSoFar)
{
    const RunRecord r = RunSearch(8, std::chrono::nanoseconds(0), false);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.pauses.size(), 1u);
    EXPECT_EQ(r.routes, TRouteRun::kSliceRoutes);
    const RunRecord firstSlice = Direct(8, TRouteRun::kSliceRoutes);
    EXPECT_EQ(r.bestroute, firstSlice.bestroute);
    EXPECT_EQ(r.bestdist, firstSlice.bestdist);
}

// Pauses come by time, not by count: a run shorter than the interval has none.
TEST(RouteRun, DoesNotPauseBeforeTheIntervalHasPassed)
{
    const RunRecord r = RunSearch(8, std::chrono::hours(1), true);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.pauses.empty());
    EXPECT_EQ(r.routes, 40320u);
}

} // namespace

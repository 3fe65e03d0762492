#include "search/RouteRun.h"
#include "search/RouteSearch.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{

DistanceMatrix RandomMatrix(int places)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> leg(1, 100);
    DistanceMatrix m(places);
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            m.setLeg(a, b, leg(random));
    return m;
}

// With no time between pauses the run pauses after every slice: seven free
// places pause after routes 2000 and 4000 and then finish.
TEST(RouteRun, PausesAfterEverySliceWithoutAnInterval)
{
    const DistanceMatrix m = RandomMatrix(7);
    TRouteSearch search(m, 0, 0);
    search.PrepareRoutes();
    std::vector<double> percents;
    TRouteRun run(
        search, [&](double percent) { return percents.push_back(percent), true; },
        std::chrono::nanoseconds(0));
    EXPECT_TRUE(run.Execute());
    EXPECT_EQ(percents, (std::vector<double>{2000 * 100.0 / 5040, 4000 * 100.0 / 5040}));
    EXPECT_EQ(search.routecount, 5040u);

    TRouteSearch whole(m, 0, 0);
    whole.PrepareRoutes();
    whole.RunToEnd();
    EXPECT_EQ(search.bestroute, whole.bestroute);
    EXPECT_EQ(search.bestdist, whole.bestdist);
}

// A cancel keeps the routes in hand: the best of the first slice is reported.
TEST(RouteRun, CancelKeepsTheBestSoFar)
{
    const DistanceMatrix m = RandomMatrix(8);
    TRouteSearch search(m, 0, 0);
    search.PrepareRoutes();
    int pauses = 0;
    TRouteRun run(
        search, [&](double) { return ++pauses, false; }, std::chrono::nanoseconds(0));
    EXPECT_FALSE(run.Execute());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(search.routecount, TRouteRun::kSliceRoutes);

    TRouteSearch firstSlice(m, 0, 0);
    firstSlice.PrepareRoutes();
    firstSlice.Advance(TRouteRun::kSliceRoutes);
    EXPECT_EQ(search.bestroute, firstSlice.bestroute);
    EXPECT_EQ(search.bestdist, firstSlice.bestdist);
}

// Pauses come by time, not by count: a run shorter than the interval has none.
TEST(RouteRun, DoesNotPauseBeforeTheIntervalHasPassed)
{
    const DistanceMatrix m = RandomMatrix(8);
    TRouteSearch search(m, 0, 0);
    search.PrepareRoutes();
    int pauses = 0;
    TRouteRun run(
        search, [&](double) { return ++pauses, true; }, std::chrono::hours(1));
    EXPECT_TRUE(run.Execute());
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(search.routecount, 40320u);
}

} // namespace

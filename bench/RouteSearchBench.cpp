// Complete route searches over 8 to 11 places, both selectors "Beliebig",
// random distances: once the bare enumeration, once inside the run loop with
// its clock checks and a pause that lets Qt process events, as the window does.
#include "search/RouteRun.h"
#include "search/RouteSearch.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <random>

namespace {

DistanceMatrix RandomDistances(int places)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<double> km(1.0, 500.0);
    DistanceMatrix m(places);
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            m.setLeg(a, b, a == b ? 0.0 : km(random));
    return m;
}

void Report(benchmark::State &state, std::uint64_t routes)
{
    state.counters["routes_per_second"] =
        benchmark::Counter(static_cast<double>(routes), benchmark::Counter::kIsRate);
}

void BM_RouteSearch(benchmark::State &state)
{
    const DistanceMatrix m = RandomDistances(static_cast<int>(state.range(0)));
    std::uint64_t routes = 0;
    for (auto _ : state) {
        TRouteSearch search(m, 0, 0);
        search.PrepareRoutes();
        search.RunToEnd();
        benchmark::DoNotOptimize(search.bestdist);
        routes += search.routecount;
    }
    Report(state, routes);
}

void BM_RouteRun(benchmark::State &state)
{
    const DistanceMatrix m = RandomDistances(static_cast<int>(state.range(0)));
    std::uint64_t routes = 0;
    for (auto _ : state) {
        TRouteSearch search(m, 0, 0);
        search.PrepareRoutes();
        TRouteRun run(search, [](double percent) {
            benchmark::DoNotOptimize(percent);
            QCoreApplication::processEvents();
            return true;
        });
        run.Execute();
        benchmark::DoNotOptimize(search.bestdist);
        routes += search.routecount;
    }
    Report(state, routes);
}

} // namespace

BENCHMARK(BM_RouteSearch)->DenseRange(8, 11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteRun)->DenseRange(8, 11)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

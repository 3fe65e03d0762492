// Complete route searches over 8 to 11 places, both selectors "Beliebig",
// random distances: once the bare enumeration, once inside the run loop with
// its clock checks and a pause that lets Qt process events, as the window does.
#include "search/RouteRun.h"
#include "search/RouteSearch.h"

#include "RandomDistances.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Runs a fresh search to its end in each iteration and reports routes per second.
template <class Complete>
void CompleteSearches(benchmark::State &state, Complete complete)
{
    std::mt19937 random(42);
    const TDistanceMatrix m = RandomDistances(static_cast<int>(state.range(0)), random, 2000);
    std::uint64_t routes = 0;
    for (auto _ : state) {
        TRouteSearch search(m, 0, 0);
        search.PrepareRoutes();
        complete(search);
        benchmark::DoNotOptimize(search.bestdist);
        routes += search.routecount;
    }
    state.counters["routes_per_second"] =
        benchmark::Counter(static_cast<double>(routes), benchmark::Counter::kIsRate);
}

void BM_RouteSearch(benchmark::State &state)
{
    CompleteSearches(state, [](TRouteSearch &search) { search.RunToEnd(); });
}

void BM_RouteRun(benchmark::State &state)
{
    CompleteSearches(state, [](TRouteSearch &search) {
        TRouteRun run(search, [](double percent) {
            benchmark::DoNotOptimize(percent);
            QCoreApplication::processEvents();
            return true;
        });
        run.Execute();
    });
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

// Benchmarks of the exact route engine: time and peak memory per complete run,
// and the speed-up over the complete counter search at 11 places.
//
// Peak memory is the process's resident high-water mark (VmHWM), reset before
// each run through /proc/self/clear_refs, so it includes the program itself.
#include "search/RouteSearch.h"
#include "search/engine/ExactRouteEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>

namespace {

// Random asymmetric whole distances 1 to 1000, the same for every run.
TDistanceMatrix RandomGrid(int places, unsigned seed = 42)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> distance(1, 1000);
    TDistanceMatrix d(places);
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            d.SetLeg(a, b, a == b ? 0 : distance(rng));
    return d;
}

TDistanceMatrix EqualGrid(int places)
{
    TDistanceMatrix d(places);
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            d.SetLeg(a, b, a == b ? 0 : 7);
    return d;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    return 0;
}

// A selector case for m free places: the places of the grid and the two selectors.
struct TCase {
    const char *name;
    int extraPlaces; // fixed places beyond the free ones
    int start, dest; // selectors; -2 means the last place
};
const TCase kCases[] = {
    {"any/any", 0, 0, 0},
    {"fixed start", 1, 1, 0},
    {"fixed destination", 1, 0, -2},
    {"start and destination", 2, 1, -2},
    {"round trip", 1, 1, 1},
};

void RunEngine(benchmark::State &state, const TDistanceMatrix &d, int start, int dest)
{
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        TExactRouteEngine engine(d, start, dest);
        engine.Run();
        benchmark::DoNotOptimize(engine.Best().dist);
        peak = std::max(peak, PeakMegabytes());
    }
    state.counters["peak_MB"] = peak;
}

void BM_Engine(benchmark::State &state, bool equal)
{
    const int m = static_cast<int>(state.range(0));
    const TCase &c = kCases[state.range(1)];
    const int places = m + c.extraPlaces;
    const TDistanceMatrix d = equal ? EqualGrid(places) : RandomGrid(places);
    state.SetLabel(c.name);
    RunEngine(state, d, c.start, c.dest == -2 ? places : c.dest);
}

double referenceSeconds = 0; // the complete search at 11 places, for the speed-up

void BM_CompleteSearch11(benchmark::State &state)
{
    const TDistanceMatrix d = RandomGrid(11);
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        TRouteSearch search(d, 0, 0);
        search.PrepareRoutes();
        search.RunToEnd();
        benchmark::DoNotOptimize(search.bestdist);
        referenceSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
}

void BM_Engine11(benchmark::State &state)
{
    const TDistanceMatrix d = RandomGrid(11);
    std::chrono::duration<double> total{};
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        TExactRouteEngine engine(d, 0, 0);
        engine.Run();
        benchmark::DoNotOptimize(engine.Best().dist);
        total += std::chrono::steady_clock::now() - began;
    }
    if (referenceSeconds > 0)
        state.counters["times_faster"] =
            referenceSeconds / (total.count() / static_cast<double>(state.iterations()));
}

void Cases(benchmark::internal::Benchmark *b, int m)
{
    for (int c = 0; c < static_cast<int>(std::size(kCases)); ++c)
        b->Args({m, c});
}

} // namespace

BENCHMARK_CAPTURE(BM_Engine, random, false)
    ->Apply([](auto *b) { Cases(b, 20); }) -> Unit(benchmark::kMillisecond) -> UseRealTime() -> Repetitions(5)
        -> ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Engine, all_equal, true)
    ->Apply([](auto *b) { Cases(b, 20); }) -> Unit(benchmark::kMillisecond) -> UseRealTime() -> Repetitions(5)
        -> ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Engine, random, false)
    ->Args({22, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CompleteSearch11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Engine11)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

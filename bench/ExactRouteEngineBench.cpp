// Benchmarks of the exact route engine: time and peak memory per complete run
// on the three kinds of grid (random asymmetric, plane, road-like) in every
// selector case, and the speed-up over the complete counter search at 11 places.
//
// Peak memory is the process's resident high-water mark (VmHWM), reset before
// each run through /proc/self/clear_refs, so it includes the program itself.
#include "search/RouteSearch.h"
#include "search/engine/ExactRouteEngine.h"

#include "BenchGrids.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using BenchGrids::TKind;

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

// Arguments: free places, selector case, kind of grid (-1: all distances equal).
void BM_Engine(benchmark::State &state)
{
    const int m = static_cast<int>(state.range(0));
    const BenchGrids::TCase &c = BenchGrids::kCases[state.range(1)];
    const int places = m + c.extraPlaces;
    const bool equal = state.range(2) < 0;
    const TDistanceMatrix d =
        equal ? EqualGrid(places) : BenchGrids::Grid(static_cast<TKind>(state.range(2)), places);
    state.SetLabel(std::string(equal ? "all equal" : BenchGrids::Name(static_cast<TKind>(state.range(2)))) +
                   ", " + c.name);
    RunEngine(state, d, c.start, c.dest == -2 ? places : c.dest);
}

double referenceSeconds = 0; // the complete search at 11 places, for the speed-up

void BM_CompleteSearch11(benchmark::State &state)
{
    const TDistanceMatrix d = BenchGrids::Grid(TKind::RandomAsymmetric, 11);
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
    const TDistanceMatrix d = BenchGrids::Grid(TKind::RandomAsymmetric, 11);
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

// Every selector case of one kind of grid at m free places.
void Cases(benchmark::internal::Benchmark *b, int m, int kind)
{
    for (int c = 0; c < static_cast<int>(std::size(BenchGrids::kCases)); ++c)
        b->Args({m, c, kind});
}

void Targets(benchmark::internal::Benchmark *b)
{
    for (const int m : {30, 40})
        for (const TKind kind : {TKind::RandomAsymmetric, TKind::Plane, TKind::RoadLike})
            Cases(b, m, static_cast<int>(kind));
    Cases(b, 60, static_cast<int>(TKind::RandomAsymmetric));
    Cases(b, 20, static_cast<int>(TKind::RandomAsymmetric));
    Cases(b, 20, -1);
    // Either side of where the table stops fitting in its gigabyte.
    for (const TKind kind : {TKind::RandomAsymmetric, TKind::OnesAndTwos})
        for (const int m : {23, 24})
            b->Args({m, 0, static_cast<int>(kind)});
}

} // namespace

BENCHMARK(BM_Engine)
    ->Apply(Targets)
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

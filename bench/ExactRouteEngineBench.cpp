// Benchmarks of the exact route engine: time and peak memory per complete run
// on the three kinds of grid (random asymmetric, plane, road-like) in every
// selector case, the speed-up over the complete counter search at 11 places,
// and the public instances of TSPLIB up to 200 places against their published
// optimum (files in bench/tsplib, see its README), each for at most a minute,
// also as round trips with their places shuffled.
//
// Peak memory is the process's resident high-water mark (VmHWM), reset before
// each run through /proc/self/clear_refs, so it includes the program itself.
#include "search/RouteSearch.h"
#include "search/engine/ExactRouteEngine.h"
#include "search/engine/RouteHeuristic.h"

#include "BenchGrids.h"
#include "TsplibInstance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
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

// TSPLIB's instances up to 200 places with their published optimal round trips.
const std::pair<const char *, double> kInstances[] = {
    {"br17.atsp", 39},       {"ftv33.atsp", 1286},    {"ftv35.atsp", 1473},   {"ftv38.atsp", 1530},
    {"p43.atsp", 5620},      {"ftv44.atsp", 1613},    {"ftv47.atsp", 1776},   {"ry48p.atsp", 14422},
    {"ft53.atsp", 6905},     {"ftv55.atsp", 1608},    {"ftv64.atsp", 1839},   {"ft70.atsp", 38673},
    {"ftv70.atsp", 1950},    {"kro124p.atsp", 36230}, {"ftv170.atsp", 2755},  {"burma14.tsp", 3323},
    {"ulysses16.tsp", 6859}, {"gr17.tsp", 2085},      {"gr21.tsp", 2707},     {"ulysses22.tsp", 7013},
    {"gr24.tsp", 1272},      {"fri26.tsp", 937},      {"bayg29.tsp", 1610},   {"bays29.tsp", 2020},
    {"dantzig42.tsp", 699},  {"swiss42.tsp", 1273},   {"att48.tsp", 10628},   {"gr48.tsp", 5046},
    {"hk48.tsp", 11461},     {"eil51.tsp", 426},      {"berlin52.tsp", 7542}, {"brazil58.tsp", 25395},
    {"st70.tsp", 675},       {"eil76.tsp", 538},      {"pr76.tsp", 108159},   {"gr96.tsp", 55209},
    {"rat99.tsp", 1211},     {"kroA100.tsp", 21282},  {"kroB100.tsp", 22141}, {"kroC100.tsp", 20749},
    {"kroD100.tsp", 21294},  {"kroE100.tsp", 22068},  {"rd100.tsp", 7910},    {"eil101.tsp", 629},
    {"lin105.tsp", 14379},   {"pr107.tsp", 44303},    {"gr120.tsp", 6942},    {"pr124.tsp", 59030},
    {"bier127.tsp", 118282}, {"ch130.tsp", 6110},     {"pr136.tsp", 96772},   {"gr137.tsp", 69853},
    {"pr144.tsp", 58537},    {"ch150.tsp", 6528},     {"kroA150.tsp", 26524}, {"kroB150.tsp", 26130},
    {"pr152.tsp", 73682},    {"u159.tsp", 42080},     {"si175.tsp", 21407},   {"brg180.tsp", 1950},
    {"rat195.tsp", 2323},    {"d198.tsp", 15780},     {"kroA200.tsp", 29368}, {"kroB200.tsp", 29437},
};
// At most a minute each; TRASSILO_BENCH_SECONDS shortens a survey.
std::chrono::seconds InstanceLimit()
{
    const char *seconds = std::getenv("TRASSILO_BENCH_SECONDS");
    return std::chrono::seconds(seconds ? std::max(1, std::atoi(seconds)) : 60);
}

// Runs the whole engine as the window does, for at most the limit; counters:
// proven (1) or cancelled at the limit (0), the gap left (per cent over the
// proven lower bound), nodes, simplex iterations and the first route's milliseconds.
TExactRouteEngine::TStatistics RunInstance(benchmark::State &state, const TDistanceMatrix &d, int start,
                                           int dest, TRouteResult &best)
{
    TExactRouteEngine::TStatistics statistics;
    for (auto _ : state) {
        TExactRouteEngine engine(d, start, dest);
        engine.Start();
        if (!engine.WaitFor(InstanceLimit())) {
            engine.Cancel();
            engine.WaitFor(InstanceLimit());
        }
        best = engine.Best();
        statistics = engine.Statistics();
    }
    state.counters["proven"] = best.exact ? 1 : 0;
    state.counters["gap_pct"] = 100 * (best.dist - best.lowerBound) / std::max(1.0, best.lowerBound);
    state.counters["nodes"] = static_cast<double>(statistics.nodes);
    state.counters["lp_iterations"] = static_cast<double>(statistics.iterations);
    state.counters["first_ms"] = 1000 * statistics.firstSeconds;
    return statistics;
}

TDistanceMatrix Instance(benchmark::State &state, const char *name)
{
    const TDistanceMatrix d = TsplibInstance::Read(std::string(TRASSILO_BENCH_DATA) + "/tsplib/" + name);
    state.SetLabel(std::string(name) + ", " + std::to_string(d.Places()) + " places");
    return d;
}

// Argument: the instance, as a round trip from the first place. Besides,
// whether a proven length is the published optimum (`right`), the gap of the
// root's bound and of the first route to the optimum.
void BM_PublicInstance(benchmark::State &state)
{
    const auto &[name, optimum] = kInstances[state.range(0)];
    const TDistanceMatrix d = Instance(state, name);
    TRouteResult best;
    const TExactRouteEngine::TStatistics statistics = RunInstance(state, d, 1, 1, best);
    state.counters["right"] = best.dist == optimum || !best.exact ? 1 : 0;
    state.counters["root_gap_pct"] = 100 * (optimum - statistics.rootBound) / optimum;
    state.counters["first_gap_pct"] = 100 * (statistics.firstLength - optimum) / optimum;
}

// Arguments: the instance and the route's shape: 1 from the first place to
// any, 0 any ends (no published optimum for these).
void BM_PublicInstanceOpen(benchmark::State &state)
{
    const TDistanceMatrix d = Instance(state, kInstances[state.range(0)].first);
    TRouteResult best;
    const int start = static_cast<int>(state.range(1));
    RunInstance(state, d, start, 0, best);
}

// The first route alone (TRouteHeuristic), as round trips from the first
// place: on generated grids of 200 and 2,000 places and on public instances.
// Counters: the route's length and, where the optimum is known, its gap.
struct TFirstRouteCase {
    const char *name;
    TKind kind;     // of a generated grid
    int places;     // of a generated grid; 0: a public instance
    double optimum; // 0: not known
};
const TFirstRouteCase kFirstRouteCases[] = {
    {"random asymmetric", TKind::RandomAsymmetric, 200, 0},
    {"random asymmetric", TKind::RandomAsymmetric, 2000, 0},
    {"plane", TKind::Plane, 200, 0},
    {"plane", TKind::Plane, 2000, 0},
    {"road-like", TKind::RoadLike, 200, 0},
    {"ft70.atsp", TKind::RandomAsymmetric, 0, 38673},
    {"kro124p.atsp", TKind::RandomAsymmetric, 0, 36230},
    {"ftv170.atsp", TKind::RandomAsymmetric, 0, 2755},
    {"berlin52.tsp", TKind::Plane, 0, 7542},
    {"kroB150.tsp", TKind::Plane, 0, 26130},
    {"pr152.tsp", TKind::Plane, 0, 73682},
    {"si175.tsp", TKind::Plane, 0, 21407},
    {"rat195.tsp", TKind::Plane, 0, 2323},
    {"kroA200.tsp", TKind::Plane, 0, 29368},
};

void BM_FirstRoute(benchmark::State &state)
{
    const TFirstRouteCase &c = kFirstRouteCases[state.range(0)];
    const TDistanceMatrix d =
        c.places > 0 ? BenchGrids::Grid(c.kind, c.places)
                     : TsplibInstance::Read(std::string(TRASSILO_BENCH_DATA) + "/tsplib/" + c.name);
    state.SetLabel(std::string(c.name) + ", " + std::to_string(d.Places()) + " places");
    const TRouteFrame frame(d, 1, 1);
    double length = 0;
    for (auto _ : state) {
        TSearchControl control;
        length = frame.OrderLength(TRouteHeuristic::GoodOrder(frame, control, 1));
        benchmark::DoNotOptimize(length);
    }
    state.counters["length"] = length;
    if (c.optimum > 0)
        state.counters["gap_pct"] = 100 * (length - c.optimum) / c.optimum;
}

// Arguments: the instance and a seed. The instance as a round trip, its
// places shuffled by the seed: the same routes and the same shortest length,
// but the searches meet the places in another order, which shows how far a
// run's time depends on that order alone.
void BM_PublicInstanceShuffled(benchmark::State &state)
{
    const auto &[name, optimum] = kInstances[state.range(0)];
    const TDistanceMatrix d = Instance(state, name);
    std::vector<int> place(static_cast<std::size_t>(d.Places()));
    std::iota(place.begin(), place.end(), 0);
    std::mt19937 random(static_cast<std::mt19937::result_type>(state.range(1)));
    std::shuffle(place.begin(), place.end(), random);
    TDistanceMatrix shuffled(d.Places());
    for (int a = 0; a < d.Places(); ++a)
        for (int b = 0; b < d.Places(); ++b)
            shuffled.SetLeg(a, b,
                            d.Leg(place[static_cast<std::size_t>(a)], place[static_cast<std::size_t>(b)]));
    TRouteResult best;
    RunInstance(state, shuffled, 1, 1, best);
    state.counters["right"] = best.dist == optimum || !best.exact ? 1 : 0;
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

// Ties beyond the table, every selector case: ones and twos at 30 and 40
// free places, ones to threes and tenths at 40: the length settles at once,
// and the counter's first route of it is all the work. Twins at 40 and 60:
// every route has as many orders of its twins as long. Rings at 48: the
// length settles on the way, and legs of 0, 20 and 30 leave vast numbers of
// routes of it.
void Ties(benchmark::internal::Benchmark *b)
{
    Cases(b, 30, static_cast<int>(TKind::OnesAndTwos));
    for (const TKind kind : {TKind::OnesAndTwos, TKind::OnesToThrees, TKind::Tenths, TKind::Twins})
        Cases(b, 40, static_cast<int>(kind));
    Cases(b, 60, static_cast<int>(TKind::Twins));
    Cases(b, 48, static_cast<int>(TKind::Rings));
}

} // namespace

BENCHMARK(BM_Engine)
    ->Apply(Targets)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Engine)
    ->Name("BM_EngineTies")
    ->Apply(Ties)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PublicInstance)
    ->DenseRange(0, static_cast<int>(std::size(kInstances)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PublicInstanceOpen)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kInstances)) - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PublicInstanceShuffled)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kInstances)) - 1, 1),
                   benchmark::CreateDenseRange(1, 8, 1)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_FirstRoute)
    ->DenseRange(0, static_cast<int>(std::size(kFirstRouteCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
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

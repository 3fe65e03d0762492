// TExactRouteEngine: the answer of the complete counter search (TRouteSearch),
// found without trying every route.
//
// Contract. For a distance matrix and two selector indexes (0 or -1 = any
// place, k >= 1 = place k-1; equal indexes >= 1 ask for a round trip), a
// completed run yields exactly what TRouteSearch::RunToEnd leaves in
// bestroute and bestdist: the smallest route length, legs added in route order
// as doubles, bit for bit; and among the routes of exactly that length the
// first in counter order. Distances may be negative, zero, equal, asymmetric or
// so large that sums overflow to infinity.
//
// Why the answer is exact: README.md in this folder. Method, by the number m
// of free places and the cost each would take:
// - a good route first (TRouteHeuristic), shown at once;
// - up to 13 free places the table at once (a millisecond of work);
// - a depth-first branch and bound (TRouteBranchBound) with exact lower
//   bounds (assignment and Lagrangian 1-tree) that keeps improving the route
//   shown. Where the Held-Karp table could serve as well (it fits in three
//   quarters of the memory the system and the process's limits leave, see
//   AvailableMemory, and in Options::tableLimit if one is set; m <= 28), the branch
//   and bound gets about half the time the table would take; if it has not
//   finished by then (grids full of ties, say), the table is filled
//   (THeldKarpTable, exact under rounding) and the first shortest route in
//   counter order read from it (TCounterOrderWalk). So a run takes at most
//   about one and a half times the table, usually far less, and more places
//   never cost much less than fewer on the same kind of grid;
// - beyond the table, the branch and bound with the cheap bounds for about a
//   second of work, and to its end once the length is settled (then only the
//   counter's first route of it is open, among ties); where that does not
//   settle the grid (structured grids
//   with a gap of a few per cent), up to 300 free places, the branch and bound
//   again from the best route found, now bounded by the linear program
//   (TLinearProgramBound), whose branch and cut over legs (TLegBranching)
//   settles the length at the root and, where it can, collects every route
//   of it (README.md);
// - a matrix with an infinite or NaN leg (the grid never gives one) is solved
//   by the complete enumeration, whose rules for NaN lengths only it defines.
//
// Memory: the table (see THeldKarpTable) where it is used, else O(m^2) and
// the branch and bound's dead ends (TDeadEnds, at most about 32 MB).
// Progress: the heuristic's rounds (the first 2 %), then the branch and
// bound's share of its tree, each part weighted by the room its bound leaves,
// or, racing the table, the larger of that and the share of its work allowance
// (up to half the bar); the table's filling by its work. TSearchControl joins
// this with the closing gap between the best route and the proven lower bound,
// which every branch and bound reports (RouteBranchBound.h).
// Ownership: the engine keeps a reference to the distances, which must
// outlive it and stay unchanged while it runs.
//
// Threads and cancel: Start() runs the search on a worker thread (the table is
// filled by up to Options::threads threads, and with two or more, the cheap
// bounds' search races the linear program's on a second one); Progress(), Best() and Cancel()
// may be called from any thread at any time. A cancel takes effect within a
// few milliseconds (tens of them with a thousand places or more). Best() holds a route from construction on:
// the first route of the counter, then each better one found; a cancelled run's Best() is the shortest route
// known at that moment, with exact = false, and the length no route can fall below as far as proven. The
// destructor cancels a running search and waits for it.
#pragma once

#include "search/DistanceMatrix.h"
#include "search/engine/RouteBranchBound.h"
#include "search/engine/RouteFrame.h"
#include "search/engine/SearchControl.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

class TExactRouteEngine {
public:
    struct Options {
        int threads = 0; // for the table and the race (2 or more); 0: the machine's cores, at most 4
        // Most bytes for the table (0: never the table); by default, as far as the memory allows.
        std::uint64_t tableLimit = UINT64_MAX;
        bool branchBoundFirst = true; // false: the table at once, where it can serve (for tests)
        // The branch and bound's bound; none: chosen by cost (see Search).
        std::optional<TRouteBranchBound::TBound> bound = std::nullopt;
    };
    enum class TMethod { Fixed, Enumeration, Table, BranchBound, BranchBoundThenTable };

    TExactRouteEngine(const TDistanceMatrix &distances, int startSelector, int destSelector);
    TExactRouteEngine(const TDistanceMatrix &distances, int startSelector, int destSelector, Options options);
    ~TExactRouteEngine();
    TExactRouteEngine(const TExactRouteEngine &) = delete;
    TExactRouteEngine &operator=(const TExactRouteEngine &) = delete;

    int FreeCount() const { return frame_.FreeCount(); }
    TMethod Method() const;

    // The whole search on the calling thread (plus helpers for the table).
    void Run();
    // Run() on a worker thread; returns at once.
    void Start();
    // Waits up to `timeout` for the worker; true when the search has ended.
    // Rethrows, once, an error that ended the search (such as refused memory).
    bool WaitFor(std::chrono::milliseconds timeout);
    void Cancel() { control_.Cancel(); }

    // What the heuristic and the branch and bound did, for benchmarks; read after the search has ended.
    struct TStatistics {
        std::uint64_t nodes = 0, iterations = 0; // nodes with a bound of their own; simplex iterations
        double rootBound = -std::numeric_limits<double>::infinity();  // proven at the root
        double firstLength = std::numeric_limits<double>::infinity(); // of the heuristic's route
        double firstSeconds = 0;                                      // the heuristic took
    };
    TStatistics Statistics() const { return statistics_; }

    double Progress() const { return control_.Progress(); }
    TRouteResult Best() const { return control_.Best(); }

private:
    void Search();
    void Enumerate();
    bool TableFits() const;
    bool SolveWithTable(double progressFrom); // false when the table could not be had
    void Finish(const std::vector<int> &order);
    // Runs a branch and bound and adds what it did to the statistics.
    std::vector<int> BranchBound(TRouteBranchBound &search, const std::vector<int> &known, double from,
                                 double to);
    void AddStatistics(const TRouteBranchBound &search);
    // The linear program's branch and bound, with the cheap bounds' racing it on another thread.
    std::vector<int> RaceCheapBounds(const std::vector<int> &known, double from);

    const TDistanceMatrix &distances_;
    int startsel_, destsel_;
    Options options_;
    TRouteFrame frame_;
    TSearchControl control_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool running_ = false;
    std::exception_ptr error_;
    TStatistics statistics_;
};

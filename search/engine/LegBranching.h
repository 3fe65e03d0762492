// TLegBranching: a branch and cut over the legs of a TLinearProgram, for the
// routes that the program's narrowing leaves (those through one node of the
// route search): is there one of at most `limit` units?
//
// Each of its nodes solves the program and adds cuts for a few rounds; a node
// whose exact bound (LinearProgram.h) exceeds the limit is cut off, one whose
// solution is a route within the limit answers the question (or, handed
// over, lowers the limit below it: OnRoute). Refuting, it
// takes the open node of the least bound each time (replaying its splits)
// and dives from it for kDive nodes, leaving the rest open with their
// parents' bounds: so the least bound of what is open, which it reports,
// rises as the search goes on. Collecting goes depth first. Otherwise it
// splits on a leg that carries a doubtful fraction: where every leg has as
// many units as the leg back, on its pair (the program's one column for
// both, TLinearProgram::Pairs), else on the leg alone (taken or not); or on all the legs that
// twin nodes make of one (TLinearProgram::Twins) alike. Of the few fractions
// nearest 1/2 (Candidates) it takes the one whose two sides a few simplex
// steps each (TLinearProgram::TProbes) raise the most: that cuts the nodes below. Such
// a split halves what the program leaves far more evenly than fixing the
// route's next place, which is why the route search asks this search before
// it fixes places below a node. Below a node that it splits, the legs whose
// reduced costs alone lift the node's exact bound beyond the limit are left
// out (the nodes it records keep them: see Record).
//
// Collecting, it goes on past each route within the limit: the rest of its
// node is a node of its own, with a row that leaves the route out (and where
// legs have as many units as the legs back, the route backwards as well:
// TLinearProgram::LeaveOut), and the limit narrows to the units of the
// shortest route collected.
// Refuted then means that every route within the limit is collected: no
// other one has that few units.
//
// Every split undoes itself, so the program leaves the search narrowed as it
// found it. A cancel ends the search with no answer.
#pragma once

#include "search/engine/LinearProgram.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class TLegBranching {
public:
    enum class TOutcome {
        Refuted, // no route within the limit: each has at least `bound` units
        Found,   // a route within the limit: Route()
        Open     // cancelled, or the solver's numbers gave no answer
    };
    struct TResult {
        TOutcome outcome;
        std::int64_t bound = 0;
    };

    TLegBranching(TLinearProgram &program, const TLegUnits &legs, const TSearchControl &control);

    // Called from time to time with a number of units that no route the
    // program leaves falls below, as far as proven.
    void OnBound(std::function<void(std::int64_t units)> report) { report_ = std::move(report); }

    // Collects every route within the limit, at most `most` of them; `length`
    // gives a route's length (as the node after each node), and the limit
    // narrows to the units no route of that length exceeds (TLegUnits::UnitsWithin).
    void Collect(std::function<double(const std::vector<int> &next)> length, std::size_t most);

    // Refuting: each route within the limit goes to `improve` (as the node after
    // each node), which may answer a lower limit. Where the route's node is
    // bounded beyond that limit, the search goes on with it, and recording
    // follows it one unit above; otherwise it ends with Found as before.
    void OnRoute(std::function<std::optional<std::int64_t>(const std::vector<int> &next)> improve)
    {
        improve_ = std::move(improve);
    }

    // Gives up (Open) where it would take more nodes than this (0: never).
    void LimitNodes(std::uint64_t most) { mostNodes_ = most; }
    // Refuting, keeps the narrowing of each node it cuts off that may still
    // hold a route of at most `within` units (it solves such nodes as far as
    // that limit, and leaves legs out by their reduced costs only beyond it):
    // the nodes that collecting within it must look below.
    void Record(std::int64_t within) { within_ = within; }
    // A node's narrowing: per split, its columns and whether they were taken or left out.
    using TPath = std::vector<std::pair<bool, std::vector<int>>>;
    // A recorded node: its narrowing, and what its last solve's duals prove
    // of the routes below it that take further legs: the exact value
    // (LinearProgram.h), and per leg a * n + b the whole units that taking it
    // adds at least (its reduced cost rounded down, 0 where negative, the
    // most for a leg left out). `rise` stays empty where the node had no
    // solution, or where the records hold kRecordedRises bytes of rises already.
    struct TRecord {
        TPath path;
        TLinearProgram::TWide value = 0;
        std::vector<std::uint32_t> rise;
    };
    const std::vector<TRecord> &Recorded() const { return recorded_; }
    // No route below the record that takes every leg the program requires
    // (FixTo) has fewer units; without rises, the record's own units.
    static std::int64_t Through(const TLinearProgram &program, const TRecord &record);
    // Narrows the program as a recorded node was, for a search below it; undone with the program's Undo.
    void Replay(const TPath &path);

    TResult Run(std::int64_t limit);
    // After Found: the route, as the node after each node of the program.
    const std::vector<int> &Route() const { return route_; }
    // Collecting: the routes collected within the limit as it stands, and the limit.
    std::vector<std::vector<int>> Collected() const;
    std::int64_t Limit() const { return limit_; }
    std::uint64_t Nodes() const { return nodes_; }

    // Rounds of solving and adding cuts per node; more where the program is
    // small: its rounds are cheap, and the cuts they add pay off below the
    // node (pr76 needs them), where beyond that size they cost more than they save.
    static constexpr int kRounds = 3;
    static constexpr int kSmallRounds = 6;
    static constexpr int kSmallProgram = 100; // nodes
    // Splits along one path, per node of the program, beyond which it gives up.
    static constexpr int kDeepest = 4;
    // Nodes of a dive, refuting.
    static constexpr std::uint64_t kDive = 24;
    // Splits tried per node: a tenth of the program's nodes, 8 to 16; and the
    // simplex steps that try each side. A probe takes as many steps whatever
    // the program's size, a node's solve more the larger it is, and so do
    // the trees: from 160 nodes on, 16 rather than 8 halve the longest runs
    // (si175 as a round trip), while twins at 60 places take half as long
    // again with 16 as with 8.
    static constexpr int kFewestCandidates = 8, kMostCandidates = 16, kNodesPerCandidate = 10;
    static constexpr int kProbeIterations = 50;
    // Bytes that the rises of the records take at most (a record of 176 nodes takes 121 kB).
    static constexpr std::size_t kRecordedRises = std::size_t{32} << 20;

private:
    enum class TStep { Refuted, Found, Split, Unknown };

    struct TOpen {
        std::int64_t bound; // no route below it has fewer units
        TPath path;
    };
    static bool LaterFirst(const TOpen &a, const TOpen &b) { return a.bound > b.bound; }

    TResult Node(std::size_t depth, std::int64_t from); // `from`: its parent's bound
    TStep Bounded(std::int64_t &bound);                 // solves the node with its cuts
    bool OutOfNodes() const { return mostNodes_ != 0 && nodes_ >= mostNodes_; }
    std::int64_t Target() const; // the units a node must exceed to be cut off
    double Cutoff() const;       // the same on the program's objective
    std::vector<std::vector<int>> Candidates() const;
    std::vector<int> Split();       // the columns to split on; none where nothing is fractional
    bool TakeRoute();               // the integral solution as a route, when it is one within the limit
    bool Lower(std::int64_t bound); // hands the route over; true where the search goes on below it
    void Report(std::int64_t current);
    std::int64_t LeaveOutByReducedCosts(); // on the node's last duals
    void RecordNode();                     // its narrowing, for collecting below it
    TResult Keep(std::size_t depth);       // collecting: the route found, then the rest of the node
    void Narrow(bool take, const std::vector<int> &columns); // on the program and the path
    void Back(std::size_t mark, std::size_t steps);          // both undone as far as a mark and a path length
    // The node below: narrowed by `columns` taken or left out, searched, and the narrowing undone.
    TResult Child(bool take, const std::vector<int> &columns, std::size_t depth, std::int64_t from);

    TLinearProgram &program_;
    const TLegUnits &legs_;
    const TSearchControl &control_;
    std::function<void(std::int64_t)> report_;
    std::int64_t limit_ = 0;
    std::vector<int> route_;
    std::function<double(const std::vector<int> &)> length_; // set: collecting
    // Set: refuting hands the routes it finds over.
    std::function<std::optional<std::int64_t>(const std::vector<int> &)> improve_;
    std::size_t most_ = 0;
    std::vector<std::pair<std::int64_t, std::vector<int>>> collected_; // units and route
    std::vector<std::int64_t> pending_; // per depth: the bound of a node whose second branch is to come
    std::uint64_t nodes_ = 0, mostNodes_ = 0;
    std::int64_t within_ = std::numeric_limits<std::int64_t>::min(); // recording: see Record
    TPath path_;
    // Legs left out by their reduced costs on the way to the node: the mark before each, and its column.
    std::vector<std::pair<std::size_t, int>> leftOut_;
    std::vector<TRecord> recorded_;
    std::size_t riseBytes_ = 0;                  // of the records' rises
    TLinearProgram::TWide value_ = 0;            // the last solve's exact bound (LinearProgram.h)
    std::vector<TLinearProgram::TWide> reduced_; // and each leg's reduced cost; empty without a solution
    bool diving_ = false;                        // refuting: best first, diving kDive nodes at a time
    std::uint64_t diveLeft_ = 0;
    std::vector<TOpen> open_; // a heap, the least bound first
};

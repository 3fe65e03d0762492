#include "search/engine/ExactRouteEngine.h"

#include "search/RouteSearch.h"
#include "search/engine/AvailableMemory.h"
#include "search/engine/CounterOrderWalk.h"
#include "search/engine/HeldKarpTable.h"
#include "search/engine/RouteBranchBound.h"
#include "search/engine/RouteHeuristic.h"

#include <malloc.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr std::uint64_t kSmallTable = std::uint64_t{16} << 20;   // m <= 17
constexpr std::uint64_t kTinyTableWork = std::uint64_t{1} << 20; // m <= 13
constexpr double kTableShare = 0.95;                             // of the table's progress, for filling it
constexpr double kRaceShare = 0.5;       // of the progress, for the branch and bound racing the table
constexpr double kHeuristicShare = 0.02; // of the progress, for the first good route
constexpr std::uint64_t kEnumerationSlice = 4096; // routes between looks at the cancel flag
// A unit of the branch and bound's work (a pair of places in one node's
// bound) takes about as long as 200 to 300 units of filling the table;
// racing it, the branch and bound gets about half the table's time.
constexpr std::uint64_t kTableUnitsPerWork = 400;

using TBound = TRouteBranchBound::TBound;

// Beyond the table, the cheap bounds get this much work (about a second)
// before the linear program takes over, and this share of the progress.
constexpr std::uint64_t kQuickBoundsWork = std::uint64_t{1} << 22;
constexpr double kQuickBoundsShare = 0.2;
// The linear program has a column per leg: up to 90,000 of them.
constexpr int kLinearProgramUpTo = 300;

// The linear program takes and frees its work arrays thousands of times a
// second; by default the C library hands such memory back to the system and
// faults it in again each time (a fifth of the run). It keeps up to this much.
constexpr int kKeptFreeMemory = 64 << 20;

void KeepFreedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
        mallopt(M_MMAP_THRESHOLD, kKeptFreeMemory / 2); // blocks below come from the heap, kept
    });
}

int Threads(int wanted)
{
    if (wanted > 0)
        return wanted;
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

} // namespace

TExactRouteEngine::TExactRouteEngine(const TDistanceMatrix &distances, int startSelector, int destSelector)
    : TExactRouteEngine(distances, startSelector, destSelector, Options{})
{
}

TExactRouteEngine::TExactRouteEngine(const TDistanceMatrix &distances, int startSelector, int destSelector,
                                     Options options)
    : distances_(distances), startsel_(startSelector), destsel_(destSelector), options_(options),
      frame_(distances, startSelector, destSelector)
{
    // Known from the start, so that even an immediate cancel has a route to report.
    control_.Offer(frame_.Route(frame_.FirstOrder()), frame_.OrderLength(frame_.FirstOrder()));
}

TExactRouteEngine::~TExactRouteEngine()
{
    Cancel();
    if (worker_.joinable())
        worker_.join();
}

TExactRouteEngine::TMethod TExactRouteEngine::Method() const
{
    const int m = frame_.FreeCount();
    if (m == 0)
        return TMethod::Fixed;
    if (!frame_.AllLegsFinite())
        return TMethod::Enumeration;
    if (!TableFits())
        return TMethod::BranchBound;
    // A table that takes about a millisecond is cheaper than setting up the branch and bound.
    const bool tiny = THeldKarpTable::WorkFor(m) <= kTinyTableWork;
    return options_.branchBoundFirst && !tiny ? TMethod::BranchBoundThenTable : TMethod::Table;
}

// The table within its limit and within the memory there is: a quarter stays
// free for the rest of the program and for whatever else the machine runs. A
// small table is taken for granted, as any other small allocation.
bool TExactRouteEngine::TableFits() const
{
    const int m = frame_.FreeCount();
    if (m > THeldKarpTable::kMaxFree)
        return false;
    const std::uint64_t bytes = THeldKarpTable::BytesFor(m);
    return bytes <= options_.tableLimit &&
           (bytes <= kSmallTable || bytes <= AvailableMemory::Bytes() / 4 * 3);
}

void TExactRouteEngine::Start()
{
    {
        const std::lock_guard lock(mutex_);
        running_ = true;
    }
    try {
        worker_ = std::thread([this] {
            std::exception_ptr error;
            try {
                Search();
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(mutex_);
            error_ = error;
            running_ = false;
            ended_.notify_all();
        });
    } catch (...) {
        // No thread: nothing runs, so nothing may be waited for.
        const std::lock_guard lock(mutex_);
        running_ = false;
        throw;
    }
}

bool TExactRouteEngine::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!ended_.wait_for(lock, timeout, [this] { return !running_; }))
        return false;
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
    return true;
}

void TExactRouteEngine::Run() { Search(); }

void TExactRouteEngine::Search()
{
    const TMethod method = Method();
    if (method == TMethod::Fixed) {
        Finish({});
        return;
    }
    if (method == TMethod::Enumeration) {
        Enumerate();
        return;
    }
    KeepFreedMemory();
    // Offers what it finds.
    const auto began = std::chrono::steady_clock::now();
    std::vector<int> known = TRouteHeuristic::GoodOrder(frame_, control_, kHeuristicShare);
    statistics_.firstSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    statistics_.firstLength = frame_.OrderLength(known);
    if (method == TMethod::Table && SolveWithTable(0))
        return;
    double from = kHeuristicShare;
    if (method == TMethod::BranchBoundThenTable) {
        TRouteBranchBound race(frame_, control_, options_.bound.value_or(TBound::Both));
        race.LimitWork(THeldKarpTable::WorkFor(frame_.FreeCount()) / kTableUnitsPerWork);
        const std::vector<int> order = BranchBound(race, known, from, kRaceShare);
        if (!race.OutOfWork()) {
            if (!order.empty())
                Finish(order);
            return;
        }
        if (SolveWithTable(kRaceShare))
            return;
        // No memory for the table after all: the branch and bound to the end,
        // from the best route it found.
        known = frame_.OrderOf(control_.Best().route);
        from = kRaceShare;
    }
    const bool linearProgram = frame_.FreeCount() <= kLinearProgramUpTo;
    if (!options_.bound && linearProgram) {
        // The cheap bounds settle most grids at once; where they do not (a gap
        // of a few per cent that the 1-tree leaves on structured grids), the
        // linear program takes over from the best route found.
        TRouteBranchBound quick(frame_, control_, TBound::Both);
        quick.LimitWork(kQuickBoundsWork, true);
        const double to = from + (1 - from) * kQuickBoundsShare;
        const std::vector<int> order = BranchBound(quick, known, from, to);
        if (!quick.OutOfWork()) {
            if (!order.empty())
                Finish(order);
            return;
        }
        known = frame_.OrderOf(control_.Best().route);
        from = to;
    }
    std::vector<int> order;
    if (!options_.bound && linearProgram && Threads(options_.threads) > 1) {
        order = RaceCheapBounds(known, from);
    } else {
        TRouteBranchBound last(frame_, control_,
                               options_.bound.value_or(linearProgram ? TBound::LinearProgram : TBound::Both));
        order = BranchBound(last, known, from, 1);
    }
    if (!order.empty())
        Finish(order);
}

// Where legs tie everywhere (brg180 in some orders), the program's solves are
// slow and degenerate, while the cheap bounds, once the length is settled,
// walk to the answer within seconds; elsewhere the program is far ahead. Which
// one a grid needs shows only on the way, so the cheap bounds' search goes on
// to its end on a core of its own beside the program's. Both come to the same
// answer; the first to end stops the other. The statistics are the
// program's, with the cheap search's nodes where its answer stands.
std::vector<int> TExactRouteEngine::RaceCheapBounds(const std::vector<int> &known, double from)
{
    TSearchControl programControl(control_), cheapControl(control_);
    TRouteBranchBound program(frame_, programControl, TBound::LinearProgram);
    TRouteBranchBound cheap(frame_, cheapControl, TBound::Both);
    std::vector<int> order, cheapOrder;
    std::thread racer;
    try {
        racer = std::thread([&] {
            try {
                cheapOrder = cheap.Run(known, from, from); // the program's search alone moves the bar
            } catch (...) {
                return; // no memory for its dead ends, say: the program's search goes on alone
            }
            if (!cheapOrder.empty())
                programControl.Cancel();
        });
    } catch (const std::system_error &) {
        // No thread: the program's search alone.
    }
    const auto stopRacer = [&] {
        cheapControl.Cancel();
        if (racer.joinable())
            racer.join();
    };
    try {
        order = program.Run(known, from, 1);
    } catch (...) {
        stopRacer();
        throw;
    }
    stopRacer();
    AddStatistics(program);
    if (!order.empty())
        return order;
    if (!cheapOrder.empty())
        statistics_.nodes += cheap.Nodes(); // its answer stands
    return cheapOrder;
}

std::vector<int> TExactRouteEngine::BranchBound(TRouteBranchBound &search, const std::vector<int> &known,
                                                double from, double to)
{
    std::vector<int> order = search.Run(known, from, to);
    AddStatistics(search);
    return order;
}

void TExactRouteEngine::AddStatistics(const TRouteBranchBound &search)
{
    statistics_.nodes += search.Nodes();
    statistics_.iterations += search.Iterations();
    statistics_.rootBound = std::max(statistics_.rootBound, search.RootBound());
}

bool TExactRouteEngine::SolveWithTable(double progressFrom)
{
    // Asked again right before reserving: other programs may have taken memory meanwhile.
    if (!TableFits())
        return false;
    std::unique_ptr<THeldKarpTable> table;
    try {
        table = std::make_unique<THeldKarpTable>(frame_);
    } catch (const std::bad_alloc &) {
        return false; // the branch and bound needs next to no memory
    }
    const double to = progressFrom + (1 - progressFrom) * kTableShare;
    if (!table->Fill(control_, Threads(options_.threads), progressFrom, to))
        return true;
    const std::vector<int> order =
        TCounterOrderWalk::FirstShortest(frame_, *table, table->ShortestLength(), control_);
    if (!order.empty())
        Finish(order);
    return true;
}

void TExactRouteEngine::Enumerate()
{
    TRouteSearch search(distances_, startsel_, destsel_);
    search.PrepareRoutes();
    bool more = false;
    do { // the first slice takes the first route, so there is always a route to offer
        more = search.Advance(kEnumerationSlice);
        control_.RaiseProgress(search.PercentDone() / 100.0);
    } while (more && !control_.Cancelled());
    if (more)
        control_.Offer(search.bestroute, search.bestdist);
    else
        control_.Finish(search.bestroute, search.bestdist);
}

void TExactRouteEngine::Finish(const std::vector<int> &order)
{
    const TRoute route = frame_.Route(order);
    control_.Finish(route, frame_.Length(route));
}

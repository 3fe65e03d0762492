#include "search/engine/ExactRouteEngine.h"

#include "search/RouteSearch.h"
#include "search/engine/CounterOrderWalk.h"
#include "search/engine/HeldKarpTable.h"
#include "search/engine/RouteBranchBound.h"
#include "search/engine/RouteHeuristic.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr double kTableShare = 0.95;              // of the progress, for filling the table
constexpr std::uint64_t kEnumerationSlice = 4096; // routes between looks at the cancel flag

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
    if (m <= THeldKarpTable::kMaxFree && THeldKarpTable::BytesFor(m) <= options_.tableLimit)
        return TMethod::Table;
    return TMethod::BranchBound;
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
    switch (Method()) {
    case TMethod::Fixed:
        Finish({});
        return;
    case TMethod::Enumeration:
        Enumerate();
        return;
    default:
        break;
    }
    const std::vector<int> known = TRouteHeuristic::GoodOrder(frame_, control_);
    control_.Offer(frame_.Route(known), frame_.OrderLength(known));
    if (Method() == TMethod::Table && SolveWithTable())
        return;
    const auto kind = options_.bound == 1   ? TRouteBranchBound::TBound::Assignment
                      : options_.bound == 2 ? TRouteBranchBound::TBound::OneTree
                                            : TRouteBranchBound::TBound::Both;
    const std::vector<int> order = TRouteBranchBound(frame_, control_, kind).Run(known, 0, 1);
    if (!order.empty())
        Finish(order);
}

bool TExactRouteEngine::SolveWithTable()
{
    std::unique_ptr<THeldKarpTable> table;
    try {
        table = std::make_unique<THeldKarpTable>(frame_);
    } catch (const std::bad_alloc &) {
        return false; // the branch and bound needs next to no memory
    }
    if (!table->Fill(control_, Threads(options_.threads), 0, kTableShare))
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

#include "search/engine/LinearProgramBound.h"

#include "search/engine/LegBranching.h"
#include "search/engine/LinearProgram.h"
#include "search/engine/SearchControl.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::int64_t kClamp = std::int64_t{1} << 62;
constexpr std::size_t kKnownRoutes = 16;

} // namespace

TLinearProgramBound::TLinearProgramBound(const TLegUnits &legs, const TSearchControl &control, bool branching)
    : legs_(legs), control_(control), branching_(branching), n_(legs.Size()),
      program_(std::make_unique<TLinearProgram>(legs, control)), nodes_(static_cast<std::size_t>(legs.Size()))
{
}

TLinearProgramBound::~TLinearProgramBound() = default;

std::uint64_t TLinearProgramBound::Iterations() const { return program_->Iterations(); }
int TLinearProgramBound::Cuts() const { return program_->Cuts(); }

std::int64_t TLinearProgramBound::PrefixUnits(const TNode &node, TWide extra) const
{
    return program_->UnitsOf(node.value + extra, node.fixedUnits);
}

std::int64_t TLinearProgramBound::Solve(TNode &node, int rounds, std::int64_t limit)
{
    std::vector<TWide> reduced;
    std::int64_t bound = 0;
    // A known route through the node within the limit: it cannot be cut off,
    // so the duals in hand, evaluated for this node, serve its bound.
    const bool known = branching_ && &node != &nodes_[0] && KnownWithin(node, limit);
    // Below the recorded nodes, their duals alone may cut the node off: then it is not even solved.
    if (const std::int64_t routeLimit = std::min(limit + node.fixedUnits, kClamp);
        !known && &node != &nodes_[0] && Recording(routeLimit)) {
        std::int64_t least = recordedWithin_ + 1;
        if (std::all_of(recorded_.begin(), recorded_.end(), [&](const TLegBranching::TRecord &record) {
                return Skips(record, routeLimit, least);
            }))
            return least - node.fixedUnits;
    }
    if (known) {
        node.value = program_->Evaluate(&reduced);
        bound = PrefixUnits(node, 0);
    }
    for (int round = 0; round < rounds && !known; ++round) {
        program_->Solve(std::numeric_limits<double>::max());
        node.value = program_->Evaluate(&reduced);
        bound = PrefixUnits(node, 0);
        if (&node == &nodes_[0] && rootRound_)
            rootRound_(bound);
        if (bound > limit || control_.Cancelled() || round + 1 == rounds)
            break;
        // The root's many rounds leave many cuts that no longer bind: they slow every solve after.
        if (&node == &nodes_[0])
            program_->Purge();
        if (!program_->Separate())
            break;
    }
    const int size = program_->Size();
    node.into.resize(static_cast<std::size_t>(n_));
    for (int a = 0; a < n_; ++a)
        node.into[static_cast<std::size_t>(a)] =
            a == node.first ? 0 : reduced[static_cast<std::size_t>(a * size + node.first)];
    if (!branching_ || bound > limit || control_.Cancelled() || known)
        return bound;
    return Branch(node, bound, limit);
}

// The branch and cut below the node: its bound where no route through it is
// within the limit, else the program's.
std::int64_t TLinearProgramBound::Branch(const TNode &node, std::int64_t bound, std::int64_t limit)
{
    TLegBranching branching(*program_, legs_, control_);
    const bool root = &node == &nodes_[0];
    if (root && rootRound_)
        branching.OnBound(rootRound_);
    const std::int64_t routeLimit = std::min(limit + node.fixedUnits, kClamp);
    // At the root, what collecting one unit beyond the limit must look below.
    if (root && length_)
        branching.Record(routeLimit + 1);
    bool handed = false; // a route found went to the search already
    if (root && improve_)
        branching.OnRoute([this, &handed](const std::vector<int> &next) {
            handed = true;
            return improve_(program_->OrderOf(next));
        });
    // Below the recorded nodes, unless the node's own program (with a few more cuts) settles it.
    const bool recorded = !root && Recording(routeLimit);
    if (recorded)
        branching.LimitNodes(1);
    TLegBranching::TResult result = branching.Run(routeLimit);
    branchNodes_ += branching.Nodes();
    std::vector<int> route =
        result.outcome == TLegBranching::TOutcome::Found ? branching.Route() : std::vector<int>{};
    if (recorded && result.outcome == TLegBranching::TOutcome::Open && !control_.Cancelled())
        result = Recorded(routeLimit, route);
    if (result.outcome == TLegBranching::TOutcome::Refuted) {
        const std::int64_t proven = std::max(bound, result.bound - node.fixedUnits);
        if (root && length_) {
            recorded_ = branching.Recorded();
            recordedWithin_ = branching.Limit() + 1;
        }
        // Reported at once: what follows at the root (collecting) may be cancelled.
        if (root && rootRound_)
            rootRound_(proven);
        return proven;
    }
    if (result.outcome == TLegBranching::TOutcome::Found) {
        if (!handed)
            found_ = program_->OrderOf(route);
        Keep(std::move(route));
    }
    return bound;
}

// Below a node of the search, where the root's refutation recorded as far as
// the limit: every route within it lies below a recorded node, so a branch
// and cut below each of them, narrowed by the node as well, asks for far less.
// Refuted where each of them is, with the least bound; Found with the route.
TLegBranching::TResult TLinearProgramBound::Recorded(std::int64_t routeLimit, std::vector<int> &route)
{
    // The routes below no recorded node have at least this many units.
    TLegBranching::TResult result{TLegBranching::TOutcome::Refuted, recordedWithin_ + 1};
    for (std::size_t k = 0; k < recorded_.size() && result.outcome == TLegBranching::TOutcome::Refuted; ++k) {
        if (Skips(recorded_[k], routeLimit, result.bound))
            continue;
        const std::size_t mark = program_->Mark();
        TLegBranching branching(*program_, legs_, control_);
        branching.Replay(recorded_[k].path);
        const TLegBranching::TResult below = branching.Run(routeLimit);
        program_->Undo(mark);
        branchNodes_ += branching.Nodes();
        if (below.outcome == TLegBranching::TOutcome::Found)
            route = branching.Route();
        result = {below.outcome, std::min(result.bound, below.bound)};
    }
    // The node's own solution again: the duals in hand bound the nodes that
    // follow where a known route spares their solving, and a recorded node's are far off.
    program_->Solve(std::numeric_limits<double>::max());
    return result;
}

bool TLinearProgramBound::Recording(std::int64_t routeLimit) const
{
    return routeLimit <= recordedWithin_ && recordedWithin_ < kClamp;
}

// True where no route of the search's node within the limit lies below the
// record: its narrowing leaves out a leg the node requires, say, or the
// record's duals with the reduced costs of the node's legs exceed the limit
// (`least` gets the smaller of itself and that bound). Often so without a solve.
bool TLinearProgramBound::Skips(const TLegBranching::TRecord &record, std::int64_t routeLimit,
                                std::int64_t &least) const
{
    if (!std::all_of(record.path.begin(), record.path.end(),
                     [&](const auto &step) { return program_->Admits(step.first, step.second); }))
        return true;
    const std::int64_t through = TLegBranching::Through(*program_, record);
    if (through <= routeLimit)
        return false;
    least = std::min(least, through);
    return true;
}

// Every route within the limit, or where there are too many, some of them:
// below the nodes that the root's last refutation recorded, where it recorded
// as far as the limit, else below the root.
TLinearProgramBound::TRoutes TLinearProgramBound::Collect(std::int64_t limit,
                                                          std::vector<std::vector<int>> &orders)
{
    orders.clear();
    if (!length_ || !branching_)
        return TRoutes::None;
    const std::vector<TLegBranching::TRecord> root{{}};
    const std::vector<TLegBranching::TRecord> &below = limit <= recordedWithin_ ? recorded_ : root;
    const std::uint64_t most = kCollectNodes * branchNodes_ + 64;
    std::uint64_t spent = 0;
    std::vector<std::pair<std::int64_t, std::vector<int>>> found; // units and route
    bool all = true;
    for (const TLegBranching::TRecord &record : below) {
        program_->FixTo(0, -1);
        TLegBranching branching(*program_, legs_, control_);
        branching.Collect([this](const std::vector<int> &next) { return length_(program_->OrderOf(next)); },
                          kMostRoutes);
        branching.LimitNodes(most - std::min(most - 1, spent));
        branching.Replay(record.path);
        const TLegBranching::TResult result = branching.Run(limit);
        spent += branching.Nodes();
        for (const std::vector<int> &next : branching.Collected()) {
            Keep(next);
            found.emplace_back(known_.back().units, program_->OrderOf(next));
        }
        limit = branching.Limit();
        if (result.outcome != TLegBranching::TOutcome::Refuted || found.size() > kMostRoutes) {
            all = false;
            break;
        }
    }
    program_->FixTo(0, -1);
    branchNodes_ += spent;
    for (auto &[units, order] : found)
        if (units <= limit)
            orders.push_back(std::move(order));
    return all ? TRoutes::All : TRoutes::Some;
}

// True when a known route passes through the node within its limit: then
// there is no use in asking the branch and cut.
bool TLinearProgramBound::KnownWithin(const TNode &node, std::int64_t limit) const
{
    for (const TKnownRoute &route : known_) {
        if (route.units - node.fixedUnits > limit)
            continue;
        bool through = true;
        for (std::size_t k = 0; k < program_->FixedCount() && through; ++k) {
            const int column = program_->FixedColumn(k);
            const auto a = static_cast<std::size_t>(program_->From(column)),
                       b = static_cast<std::size_t>(program_->To(column));
            // Over pairs, either way: the legs of the node form one path, which a
            // cycle through its pairs takes the one way or, read backwards, the other.
            through = route.next[a] == program_->To(column) ||
                      (program_->Pairs() && route.next[b] == program_->From(column));
        }
        if (through)
            return true;
    }
    return false;
}

void TLinearProgramBound::Keep(std::vector<int> next)
{
    TKnownRoute route{std::move(next), 0};
    route.units = program_->RouteUnits(route.next);
    if (known_.size() == kKnownRoutes)
        known_.erase(known_.begin());
    known_.push_back(std::move(route));
}

bool TLinearProgramBound::TakeRoute(std::vector<int> &order)
{
    if (found_.empty())
        return false;
    order = std::move(found_);
    found_.clear();
    return true;
}

void TLinearProgramBound::Known(const std::vector<int> &order) { Keep(program_->NextOf(order)); }

std::int64_t TLinearProgramBound::Root(std::int64_t limit)
{
    program_->FixTo(0, -1);
    recorded_ = {{}}; // until a refutation at the root records less: collecting looks below the root
    recordedWithin_ = kClamp;
    TNode &root = nodes_[0];
    root.first = program_->EndsInto();
    root.fixedUnits = 0;
    return Solve(root, kRootRounds, limit);
}

std::int64_t TLinearProgramBound::Quick(int depth, int place) const
{
    const TNode &node = nodes_[static_cast<std::size_t>(depth)];
    return PrefixUnits(node, std::max<TWide>(0, node.into[static_cast<std::size_t>(place)]));
}

std::int64_t TLinearProgramBound::Enter(int depth, int place, std::int64_t limit)
{
    const TNode &parent = nodes_[static_cast<std::size_t>(depth)];
    TNode &child = nodes_[static_cast<std::size_t>(depth + 1)];
    program_->FixTo(static_cast<std::size_t>(depth), program_->Present(place, parent.first));
    child.first = place;
    child.fixedUnits = parent.fixedUnits + program_->Units(place, parent.first);
    return Solve(child, kNodeRounds, limit);
}

#include "search/engine/LegBranching.h"

#include "search/engine/SearchControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

constexpr double kFraction = 1e-6; // a leg carrying less than this, or more than 1 - this, is not split on
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kReportEvery = 16; // nodes between reports of the bound
constexpr double kLeastRise = 1e-3;        // a probe's rise counts as at least this

} // namespace

TLegBranching::TLegBranching(TLinearProgram &program, const TLegUnits &legs, const TSearchControl &control)
    : program_(program), legs_(legs), control_(control)
{
}

void TLegBranching::Collect(std::function<double(const std::vector<int> &)> length, std::size_t most)
{
    length_ = std::move(length);
    most_ = most;
}

void TLegBranching::Narrow(bool take, const std::vector<int> &columns)
{
    program_.Narrow(take, columns);
    path_.emplace_back(take, columns);
}

void TLegBranching::Back(std::size_t mark, std::size_t steps)
{
    program_.Undo(mark);
    path_.resize(steps);
    while (!leftOut_.empty() && leftOut_.back().first >= mark)
        leftOut_.pop_back();
}

TLegBranching::TResult TLegBranching::Child(bool take, const std::vector<int> &columns, std::size_t depth,
                                            std::int64_t from)
{
    const std::size_t mark = program_.Mark(), steps = path_.size();
    Narrow(take, columns);
    const TResult child = Node(depth + 1, from);
    Back(mark, steps);
    return child;
}

void TLegBranching::Replay(const TPath &path)
{
    for (const auto &[take, columns] : path)
        Narrow(take, columns);
}

std::vector<std::vector<int>> TLegBranching::Collected() const
{
    std::vector<std::vector<int>> routes;
    for (const auto &[units, next] : collected_)
        if (units <= limit_)
            routes.push_back(next);
    return routes;
}

// The route found (and where legs have as many units as the legs back, the
// same route backwards), then the rest of the node with the route left out.
TLegBranching::TResult TLegBranching::Keep(std::size_t depth)
{
    std::vector<std::vector<int>> routes{route_};
    if (program_.Pairs()) {
        std::vector<int> back(route_.size());
        for (std::size_t a = 0; a < route_.size(); ++a)
            back[static_cast<std::size_t>(route_[a])] = static_cast<int>(a);
        routes.push_back(std::move(back));
    }
    for (auto &next : routes) {
        limit_ = std::min(limit_, legs_.UnitsWithin(length_(next)));
        collected_.emplace_back(program_.RouteUnits(next), std::move(next));
    }
    if (collected_.size() > most_)
        return {TOutcome::Open};
    // The rest of the node as a node of its own: a row leaves the route out.
    // Its program mostly rises above the limit at once, where splitting the
    // rest by the route's legs solves a node per leg.
    const std::size_t mark = program_.Mark(), steps = path_.size();
    program_.LeaveOut(route_);
    const TResult rest = Node(depth + 1, limit_);
    Back(mark, steps);
    return rest;
}

TLegBranching::TResult TLegBranching::Run(std::int64_t limit)
{
    limit_ = limit;
    pending_.clear();
    collected_.clear();
    recorded_.clear();
    riseBytes_ = 0;
    // Collecting goes depth first; refuting takes the open node of the least
    // bound each time and dives from it for a few nodes, so that the bound it
    // reports rises as it goes.
    diving_ = !length_;
    const std::size_t mark = program_.Mark(), steps = path_.size();
    if (!diving_) {
        const TResult result = Node(0, kNone);
        Back(mark, steps); // the legs the root left out
        return result;
    }
    open_ = {{std::numeric_limits<std::int64_t>::min(), {}}};
    std::int64_t least = kNone;
    TResult result{TOutcome::Refuted};
    while (!open_.empty() && result.outcome == TOutcome::Refuted) {
        std::pop_heap(open_.begin(), open_.end(), LaterFirst);
        const TOpen next = std::move(open_.back());
        open_.pop_back();
        if (next.bound > Target()) { // cut off by a limit lowered since
            least = std::min(least, next.bound);
            continue;
        }
        Back(mark, 0);
        Replay(next.path);
        diveLeft_ = kDive;
        result = Node(0, next.bound);
        least = std::min(least, result.bound);
    }
    Back(mark, 0);
    open_.clear();
    return result.outcome == TOutcome::Refuted ? TResult{TOutcome::Refuted, least} : result;
}

// Recording, a node is solved as far as the recording limit.
std::int64_t TLegBranching::Target() const { return std::max(limit_, within_); }
double TLegBranching::Cutoff() const { return static_cast<double>(Target() - program_.Constant()) + 0.5; }

// Solving and adding cuts for a few rounds: Refuted where the bound exceeds
// the limit, Found for a route within it, Split where the node stays open.
TLegBranching::TStep TLegBranching::Bounded(std::int64_t &bound)
{
    const std::int64_t target = Target();
    const double cutoff = Cutoff();
    const int rounds = program_.Size() <= kSmallProgram ? kSmallRounds : kRounds;
    for (int round = 0;; ++round) {
        // Where the cutoff stopped the solver short of a bound that proves it, on to the optimum.
        bool solved = program_.Solve(cutoff);
        for (const bool last : {false, true}) {
            if (control_.Cancelled())
                return TStep::Unknown;
            value_ = solved ? program_.Evaluate(&reduced_) : program_.EvaluateRay();
            bound = program_.UnitsOf(value_);
            if (!solved)
                reduced_.clear();
            if (bound > target)
                return TStep::Refuted;
            if (solved)
                break;
            if (last) // the solver said no solution, its numbers did not prove it
                return bound > limit_ ? TStep::Refuted : TStep::Unknown;
            solved = program_.Solve(cutoff, false);
        }
        // Cut off, but it may hold a route within the recording limit: cuts may still show it does not.
        if (bound > limit_) {
            if (round + 1 >= rounds || !program_.Separate())
                return TStep::Refuted;
            continue;
        }
        const bool integral = program_.Integral();
        if (!program_.Separate())
            return !integral ? TStep::Split : TakeRoute() ? TStep::Found : TStep::Unknown;
        // A route split into cycles is always cut, whatever the rounds (as long as the cuts change it).
        if (round + 1 >= rounds && !integral)
            return TStep::Split;
        if (round >= rounds + program_.Size())
            return TStep::Unknown;
    }
}

TLegBranching::TResult TLegBranching::Node(std::size_t depth, std::int64_t from)
{
    if (OutOfNodes())
        return {TOutcome::Open};
    if (diving_ && diveLeft_ == 0) { // the dive is over: the node waits its turn
        open_.push_back({from, path_});
        std::push_heap(open_.begin(), open_.end(), LaterFirst);
        return {TOutcome::Refuted, kNone};
    }
    diveLeft_ -= diving_ ? 1 : 0;
    ++nodes_;
    program_.Purge();
    std::int64_t bound = 0;
    switch (Bounded(bound)) {
    case TStep::Found:
        if (length_)
            return Keep(depth);
        if (!Lower(bound))
            return {TOutcome::Found, bound};
        [[fallthrough]]; // the route's node, cut off by the lowered limit
    case TStep::Refuted:
        if (bound <= within_)
            RecordNode();
        return {TOutcome::Refuted, bound};
    case TStep::Unknown:
        return {TOutcome::Open};
    case TStep::Split:
        break;
    }
    Report(bound);
    if (OutOfNodes()) // no child to split for
        return {TOutcome::Open};
    std::int64_t least = LeaveOutByReducedCosts();
    const std::vector<int> split = Split();
    // Splits that change nothing: the numbers are off.
    if (split.empty() || path_.size() > static_cast<std::size_t>(kDeepest * program_.Size()))
        return {TOutcome::Open};
    double carried = 0;
    for (const int column : split)
        carried += program_.Solution()[column];
    if (pending_.size() <= depth)
        pending_.resize(depth + 1, kNone);
    // The likelier side first, so that a route within the limit turns up soon.
    for (const bool take : {carried >= 0.5, carried < 0.5}) {
        pending_[depth] = take == (carried >= 0.5) ? bound : kNone;
        const TResult child = Child(take, split, depth, bound);
        if (child.outcome != TOutcome::Refuted) {
            pending_[depth] = kNone;
            return child;
        }
        least = std::min(least, child.bound);
    }
    pending_[depth] = kNone;
    return {TOutcome::Refuted, least};
}

// A leg whose reduced cost alone lifts the node's bound beyond the target is
// in no route below it that matters: it is left out there. That holds for
// every route of the node, by the duals' bound (LinearProgram.h); the
// parent's Back undoes it. Gives the least bound of the routes so cut off.
std::int64_t TLegBranching::LeaveOutByReducedCosts()
{
    std::int64_t least = kNone;
    if (reduced_.empty())
        return least;
    const std::int64_t target = Target();
    const int n = program_.Size();
    for (int column = 0; column < program_.Columns(); ++column) {
        if (program_.Lower(column) > 0 || program_.Upper(column) == 0)
            continue;
        const TLinearProgram::TWide d =
            reduced_[static_cast<std::size_t>(program_.From(column) * n + program_.To(column))];
        if (d <= 0)
            continue;
        const std::int64_t with = program_.UnitsOf(value_ + d); // every route through the leg
        if (with > target) {
            leftOut_.emplace_back(program_.Mark(), column);
            program_.Exclude(column);
            least = std::min(least, with);
        }
    }
    return least;
}

// A node cut off that may hold a route within the recording limit, with the
// legs left out above it by their reduced costs: the target they exceeded
// was at least that limit, so collecting below it needs none of them.
//
// Its duals are kept as well: they and the reduced costs of the legs that a
// node of the route search requires often cut that node off below it
// without a solve (TLinearProgramBound asks Through first).
void TLegBranching::RecordNode()
{
    TRecord record{path_, value_, {}};
    if (!leftOut_.empty()) {
        std::vector<int> columns;
        for (const auto &[mark, column] : leftOut_)
            columns.push_back(column);
        record.path.emplace_back(false, std::move(columns));
    }
    const std::size_t bytes = reduced_.size() * sizeof(std::uint32_t);
    if (!reduced_.empty() && riseBytes_ + bytes <= kRecordedRises) {
        riseBytes_ += bytes;
        constexpr auto most = std::numeric_limits<std::uint32_t>::max();
        record.rise.resize(reduced_.size());
        for (std::size_t leg = 0; leg < reduced_.size(); ++leg)
            record.rise[leg] = static_cast<std::uint32_t>(
                std::clamp<TLinearProgram::TWide>(reduced_[leg] >> TLinearProgram::kDualBits, 0, most));
        // A leg required there: the value counts it already. One left out: no route below takes it.
        const int n = program_.Size();
        for (int column = 0; column < program_.Columns(); ++column) {
            const int a = program_.From(column), b = program_.To(column);
            for (const int leg : {a * n + b, program_.Pairs() ? b * n + a : a * n + b}) {
                if (program_.Lower(column) > 0)
                    record.rise[static_cast<std::size_t>(leg)] = 0;
                else if (program_.Upper(column) == 0)
                    record.rise[static_cast<std::size_t>(leg)] = most;
            }
        }
    }
    recorded_.push_back(std::move(record));
}

// By the duals' bound (LinearProgram.h): a leg taken that the record left
// free between 0 and 1 adds its reduced cost where that is positive.
std::int64_t TLegBranching::Through(const TLinearProgram &program, const TRecord &record)
{
    TLinearProgram::TWide value = record.value;
    if (!record.rise.empty()) {
        const int n = program.Size();
        for (std::size_t k = 0; k < program.FixedCount(); ++k) {
            const int column = program.FixedColumn(k);
            const auto leg = static_cast<std::size_t>(program.From(column) * n + program.To(column));
            value += static_cast<TLinearProgram::TWide>(record.rise[leg]) << TLinearProgram::kDualBits;
        }
    }
    return program.UnitsOf(value);
}

// The splits of the most doubtful fractions, those nearest 1/2, at most a
// tenth of the program's nodes of them (8 to 16): of single legs (or pairs),
// and of all the legs that twins make of one (LinearProgram.h). Where a leg
// has twins, leaving it out mostly moves its share to a twin's leg at no
// cost; the legs of all of them split the routes as surely (at least one of
// them taken, or none).
std::vector<std::vector<int>> TLegBranching::Candidates() const
{
    const double *x = program_.Solution();
    const int n = program_.Size();
    const bool pairs = program_.Pairs();
    const auto fixed = [&](int column) { return program_.Lower(column) == program_.Upper(column); };
    // Distance from 1/2, and among as near ones, by the first and last column (-1: the leg has none).
    using TKey = std::tuple<double, int, int>;
    std::vector<std::pair<TKey, std::vector<int>>> doubtful; // and the columns
    const auto consider = [&](const std::vector<int> &columns, int first, int last) {
        double carried = 0;
        for (const int column : columns)
            carried += x[column];
        if (carried >= kFraction && carried <= 1 - kFraction)
            doubtful.emplace_back(TKey{std::fabs(carried - 0.5), first, last}, columns);
    };
    std::vector<int> columns;
    const auto add = [&](int a, int b) {
        const int there = program_.Column(a, b), back = pairs ? program_.Column(b, a) : -1;
        if (there >= 0)
            columns.push_back(there);
        if (back >= 0 && back != there) // over pairs, the same column
            columns.push_back(back);
    };
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            if (a == b || (pairs && b < a))
                continue;
            const int there = program_.Column(a, b);
            if (there >= 0 && fixed(there))
                continue;
            columns.clear();
            add(a, b);
            consider(columns, there, pairs ? program_.Column(b, a) : -1);
        }
    }
    const std::vector<std::vector<int>> &twins = program_.Twins();
    for (std::size_t i = 0; i < twins.size(); ++i) {
        for (std::size_t j = pairs ? i : 0; j < twins.size(); ++j) {
            if (twins[i].size() == 1 && twins[j].size() == 1)
                continue;
            columns.clear();
            for (const int c : twins[i])
                for (const int d : twins[j])
                    if (c != d)
                        add(c, d);
            std::sort(columns.begin(), columns.end());
            columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
            if (columns.size() > 1)
                consider(columns, columns.front(), columns.back());
        }
    }
    const auto keep = std::min(
        doubtful.size(),
        static_cast<std::size_t>(std::clamp(n / kNodesPerCandidate, kFewestCandidates, kMostCandidates)));
    std::partial_sort(doubtful.begin(), doubtful.begin() + static_cast<std::ptrdiff_t>(keep), doubtful.end(),
                      [](const auto &p, const auto &q) { return p.first < q.first; });
    std::vector<std::vector<int>> candidates(keep);
    for (std::size_t k = 0; k < keep; ++k)
        candidates[k] = std::move(doubtful[k].second);
    return candidates;
}

// Of the candidates, the split whose two sides the probes raise the most
// (the product of the two rises): the fewer nodes below it.
std::vector<int> TLegBranching::Split()
{
    const double cutoff = Cutoff();
    std::vector<std::vector<int>> candidates = Candidates();
    if (candidates.size() <= 1)
        return candidates.empty() ? std::vector<int>{} : candidates.front();
    const double value = program_.Value();
    const double most = std::max(cutoff - value, kLeastRise);
    double best = -1;
    std::size_t chosen = 0;
    TLinearProgram::TProbes probes(program_, candidates);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        double score = 1;
        for (const bool take : {false, true}) {
            const double guess = probes.Probe(take, k, cutoff, kProbeIterations);
            score *= std::clamp(guess - value, kLeastRise, most);
        }
        if (score > best) {
            best = score;
            chosen = k;
        }
        if (best >= most * most) // both sides cut off: no candidate does better
            break;
    }
    return std::move(candidates[chosen]);
}

// The route's node: its bound (the program's, exact) is what every route in
// it has at least, so where that exceeds the lower limit, nothing in it is
// left to look for. Nodes recorded before were cut off by one unit above the
// old limit, so none holds a route within one unit above the new one.
bool TLegBranching::Lower(std::int64_t bound)
{
    if (!improve_)
        return false;
    const std::optional<std::int64_t> lower = improve_(route_);
    if (!lower || *lower >= limit_ || bound <= *lower)
        return false;
    limit_ = *lower;
    if (within_ != std::numeric_limits<std::int64_t>::min()) {
        within_ = limit_ + 1;
        recorded_.clear();
        riseBytes_ = 0;
    }
    return true;
}

bool TLegBranching::TakeRoute()
{
    const double *x = program_.Solution();
    const int n = program_.Size();
    std::vector<int> next(static_cast<std::size_t>(n), -1);
    if (program_.Pairs()) {
        // Two pairs at every node: the cycle, read from node 0 on (either way has the same units).
        std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(n));
        for (int column = 0; column < program_.Columns(); ++column) {
            if (x[column] < 0.5)
                continue;
            const int a = program_.From(column), b = program_.To(column);
            neighbours[static_cast<std::size_t>(a)].push_back(b);
            neighbours[static_cast<std::size_t>(b)].push_back(a);
        }
        if (std::any_of(neighbours.begin(), neighbours.end(), [](const auto &v) { return v.size() != 2; }))
            return false;
        for (int at = 0, before = neighbours[0][1], steps = 0; steps < n; ++steps) {
            const std::vector<int> &two = neighbours[static_cast<std::size_t>(at)];
            const int to = two[0] == before ? two[1] : two[0];
            next[static_cast<std::size_t>(at)] = to;
            before = at;
            at = to;
        }
    } else {
        for (int column = 0; column < program_.Columns(); ++column) {
            if (x[column] < 0.5)
                continue;
            const int a = program_.From(column);
            if (next[static_cast<std::size_t>(a)] >= 0)
                return false;
            next[static_cast<std::size_t>(a)] = program_.To(column);
        }
    }
    // One cycle through every node.
    int at = 0, steps = 0;
    do {
        at = next[static_cast<std::size_t>(at)];
        ++steps;
    } while (at > 0 && steps <= n);
    if (at != 0 || steps != n || program_.RouteUnits(next) > limit_)
        return false;
    route_ = std::move(next);
    return true;
}

// The least bound of what is still open: the current node and the second
// branches still to come above it.
void TLegBranching::Report(std::int64_t current)
{
    if (!report_ || nodes_ % kReportEvery != 1)
        return;
    std::int64_t least = current;
    for (const std::int64_t pending : pending_)
        least = std::min(least, pending);
    if (!open_.empty())
        least = std::min(least, open_.front().bound);
    report_(least);
}

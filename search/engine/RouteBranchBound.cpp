#include "search/engine/RouteBranchBound.h"

#include "search/engine/AssignmentBound.h"
#include "search/engine/CounterTies.h"
#include "search/engine/LinearProgramBound.h"
#include "search/engine/OneTreeBound.h"
#include "search/engine/RisingRun.h"
#include "search/engine/RoundedSum.h"
#include "search/engine/SearchControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The larger of two bounds: the cheaper goes first, and where it cuts, the
// stronger one is not needed. The assignment bound goes before the 1-tree,
// and both before the linear program.
class TPairBound : public TPrefixBound {
public:
    TPairBound(int size, std::unique_ptr<TPrefixBound> cheap, std::unique_ptr<TPrefixBound> strong)
        : cheap_(std::move(cheap)), strong_(std::move(strong)), withStrong_(static_cast<std::size_t>(size), 0)
    {
    }

    std::int64_t Root(std::int64_t limit) override
    {
        withStrong_[0] = 1;
        const std::int64_t cheap = cheap_->Root(limit);
        return std::max(cheap, strong_->Root(limit));
    }
    std::int64_t Quick(int depth, int place) const override
    {
        const std::int64_t quick = cheap_->Quick(depth, place);
        return withStrong_[static_cast<std::size_t>(depth)] ? std::max(quick, strong_->Quick(depth, place))
                                                            : quick;
    }
    std::int64_t Enter(int depth, int place, std::int64_t limit) override
    {
        const std::int64_t bound = cheap_->Enter(depth, place, limit);
        const bool needed = bound <= limit && withStrong_[static_cast<std::size_t>(depth)];
        withStrong_[static_cast<std::size_t>(depth + 1)] = needed;
        return needed ? std::max(bound, strong_->Enter(depth, place, limit)) : bound;
    }

    void Known(const std::vector<int> &order) override { strong_->Known(order); }
    void LengthSettled() override
    {
        cheap_->LengthSettled();
        strong_->LengthSettled();
    }
    bool TakeRoute(std::vector<int> &order) override { return strong_->TakeRoute(order); }
    TRoutes Collect(std::int64_t limit, std::vector<std::vector<int>> &orders) override
    {
        return strong_->Collect(limit, orders);
    }
    std::uint64_t Iterations() const override { return cheap_->Iterations() + strong_->Iterations(); }
    std::uint64_t Nodes() const override { return strong_->Nodes(); }

private:
    std::unique_ptr<TPrefixBound> cheap_, strong_;
    std::vector<char> withStrong_; // per depth: the strong bound's node is there
};

constexpr double kRoomPower = 3; // a subtree's work grows about with the cube of its room

int Compare(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

} // namespace

TRouteBranchBound::TRouteBranchBound(const TRouteFrame &frame, TSearchControl &control, TBound bound)
    : frame_(frame), control_(control), kind_(bound), m_(frame.FreeCount()), twins_(frame),
      deadEnds_(frame.FreeCount())
{
}

TRouteBranchBound::~TRouteBranchBound() = default;

std::vector<int> TRouteBranchBound::Run(const std::vector<int> &known, double from, double to)
{
    const auto n = static_cast<std::size_t>(m_);
    std::vector<int> risen = known;
    twins_.Rise(risen);
    SetBest(risen, frame_.Digits(risen), frame_.OrderLength(risen));
    order_.assign(n, 0);
    digits_.assign(n, 0);
    fixed_.assign(n, 0);
    limitSame_.assign(n + 1, 0);
    limitBefore_.assign(n + 1, 0);
    status_.assign(n + 1, 0);
    children_.assign(n + 1, {});
    visiting_.assign(n + 1, 0);
    bounds_.assign(n + 1, 0);
    // The least a beginning of k legs can add up to: k times the lowest leg,
    // rounded as the search adds (exact, where the integer bounds are not when
    // rounding makes routes tie, as with legs like 1E300).
    const double lowest = frame_.LowestLeg();
    leastSums_.assign(n + 2, 0.0);
    for (std::size_t k = 1; k < leastSums_.size(); ++k)
        leastSums_[k] = leastSums_[k - 1] + lowest;
    from_ = from;
    to_ = to;
    lengthSettled_ = false;
    tiesDone_.clear();
    cancelled_ = control_.Cancelled();
    while (!cancelled_) {
        Pass(); // settles the length itself where the root's bound reaches the best route
        if (cancelled_ || outOfWork_ || !renew_)
            break;
        from_ += (to_ - from_) * std::min(done_, 1.0); // again with finer units, from the route in hand
    }
    AddBoundsWork();
    if (cancelled_ || outOfWork_)
        return {};
    return bestOrder_;
}

void TRouteBranchBound::Pass()
{
    const auto n = static_cast<std::size_t>(m_);
    done_ = 0;
    // Units for the best route in hand: the first pass's, or finer ones after a far shorter route.
    legs_ = std::make_unique<TLegUnits>(frame_, bestLength_);
    AddBoundsWork();
    rising_.reset();
    if (legs_->Bounded()) {
        rising_ = std::make_unique<TRisingRun>(*legs_);
        if (kind_ == TBound::Assignment)
            bound_ = std::make_unique<TAssignmentBound>(*legs_, control_);
        else if (kind_ == TBound::OneTree)
            bound_ = std::make_unique<TOneTreeBound>(*legs_, control_);
        else {
            // The 1-tree after the assignment; the program only where both leave the node open (a 1-tree
            // costs a fraction of a solve).
            std::unique_ptr<TPrefixBound> strong = std::make_unique<TOneTreeBound>(*legs_, control_);
            if (kind_ == TBound::LinearProgram)
                strong = std::make_unique<TPairBound>(legs_->Size(), std::move(strong), LinearProgram());
            bound_ = std::make_unique<TPairBound>(
                legs_->Size(), std::make_unique<TAssignmentBound>(*legs_, control_), std::move(strong));
        }
    }
    if (bound_ && lengthSettled_)
        bound_->LengthSettled();
    renew_ = false;
    active_ = m_ + 1;
    SetLimits(m_);
    SetStatus(m_);
    if (bound_)
        bound_->Known(bestOrder_);
    answered_ = false;
    const std::int64_t root = bound_ ? BoundAtRoot() : 0;
    ++nodes_;
    // A bound cut short by a cancel may be no bound at all.
    cancelled_ = control_.Cancelled();
    if (bound_ && !cancelled_) {
        const double least = std::max(legs_->LengthOf(root), LeastRoute());
        // Every route within the limit collected: none is shorter than the best of them.
        rootBound_ = std::max(rootBound_, answered_ ? bestLength_ : std::min(bestLength_, least));
        control_.RaiseLowerBound(rootBound_);
        if (answered_ || least >= bestLength_) {
            SetStatus(m_);
            SettleLength();
        }
    }
    const bool cut = answered_ || (bound_ && legs_->Exceeds(root, Limit(m_, status_[n])));
    bounds_[n] = root;
    active_ = m_ + 1;
    if (!cut && !cancelled_)
        Expand(m_, 1.0);
}

// The root's bound, for a strictly shorter route than the best: a bound that
// searches on its own settles the length where there is none, or comes upon
// one: then again from that one. Once the length is settled, such a bound may
// collect every route of it: then the best of them is the answer.
std::int64_t TRouteBranchBound::BoundAtRoot()
{
    const auto n = static_cast<std::size_t>(m_);
    std::int64_t root = 0;
    std::vector<int> found;
    do
        root = bound_->Root(legs_->UnitsWithin(limitBefore_[n]));
    while (bound_->TakeRoute(found) && Improve(found) && !control_.Cancelled());
    if (control_.Cancelled() || legs_->LengthOf(root) < bestLength_)
        return root;
    std::vector<std::vector<int>> collected;
    const TPrefixBound::TRoutes routes = bound_->Collect(legs_->UnitsWithin(limitSame_[n]), collected);
    for (const std::vector<int> &order : collected)
        Improve(order);
    if (routes == TPrefixBound::TRoutes::All && !control_.Cancelled()) {
        answered_ = true;
        renew_ = false; // the units served: every route within the limit is known
    }
    return root;
}

// The linear program, which reports its root's bound round by round: with
// many places its root alone takes minutes.
std::unique_ptr<TPrefixBound> TRouteBranchBound::LinearProgram()
{
    auto program = std::make_unique<TLinearProgramBound>(*legs_, control_);
    program->OnLength([this](const std::vector<int> &order) { return frame_.OrderLength(order); });
    // A shorter route, taken as the best at once: the root's branch and cut goes on below it.
    program->OnRoute([this](const std::vector<int> &order) -> std::optional<std::int64_t> {
        if (!Improve(order))
            return std::nullopt;
        return legs_->UnitsWithin(limitBefore_[static_cast<std::size_t>(m_)]);
    });
    program->OnRootRound([this](std::int64_t units) {
        if (control_.Cancelled())
            return;
        rootBound_ = std::max(rootBound_, std::min(bestLength_, legs_->LengthOf(units)));
        control_.RaiseLowerBound(rootBound_);
    });
    return program;
}

double TRouteBranchBound::Limit(int position, int status) const
{
    const auto p = static_cast<std::size_t>(position);
    if (status <= 0)
        return limitSame_[p];
    // Once nothing is shorter than the best, a suffix after its digits holds no answer.
    return lengthSettled_ ? std::numeric_limits<double>::quiet_NaN() : limitBefore_[p];
}

void TRouteBranchBound::SetLimits(int position)
{
    const auto p = static_cast<std::size_t>(position);
    if (position == m_) {
        limitSame_[p] = bestLength_;
        limitBefore_[p] = RoundedSum::Below(bestLength_);
        return;
    }
    limitSame_[p] = limitSame_[p + 1];
    limitBefore_[p] = limitBefore_[p + 1];
    if (position == m_ - 1 && !frame_.HasDest())
        return;
    const double leg = position == m_ - 1 ? frame_.DestLeg(order_[p]) : frame_.Leg(order_[p], order_[p + 1]);
    limitSame_[p] = RoundedSum::LargestPrefixWithin(limitSame_[p], leg);
    limitBefore_[p] = RoundedSum::LargestPrefixWithin(limitBefore_[p], leg);
}

void TRouteBranchBound::SetBest(const std::vector<int> &order, const std::vector<int> &digits, double length)
{
    bestOrder_ = order;
    bestDigits_ = digits;
    bestLength_ = length;
    zerosBelow_.assign(digits.size() + 1, 0);
    for (std::size_t p = 1; p <= digits.size(); ++p)
        zerosBelow_[p] = digits[p - 1] == 0 ? zerosBelow_[p - 1] + 1 : 0;
}

int TRouteBranchBound::Status(int position, int digit) const
{
    const auto p = static_cast<std::size_t>(position);
    int status = status_[p + 1];
    if (status == 0 && position < m_)
        status = Compare(digit, bestDigits_[p]);
    // With only zeros left in the best's digits, no completion comes before it.
    if (status == 0 && AllZerosBelow(position))
        status = 1;
    return status;
}

void TRouteBranchBound::SetStatus(int position)
{
    const auto p = static_cast<std::size_t>(position);
    if (position == m_)
        status_[p] = AllZerosBelow(position) ? 1 : 0;
    else
        status_[p] = Status(position, digits_[p]);
}

// The children of the node whose suffix begins at `position` (m: the root):
// each open place put at position - 1.
void TRouteBranchBound::Expand(int position, double share)
{
    const int depth = m_ - position;
    auto &children = children_[static_cast<std::size_t>(position)];
    children.clear();
    int digit = 0; // suffix places below the candidate
    double pending = 0;
    for (int place = 0; place < m_; ++place) {
        if (fixed_[static_cast<std::size_t>(place)]) {
            ++digit;
            continue;
        }
        if (const int above = twins_.Above(place); above >= 0 && !fixed_[static_cast<std::size_t>(above)])
            continue; // a larger twin first
        const std::int64_t quick = bound_ ? bound_->Quick(depth, place) : 0;
        const double limit = Limit(position, Status(position - 1, digit));
        if (bound_ && legs_->Exceeds(quick, limit))
            continue;
        children.push_back({quick, place, digit, Weight(quick, limit)});
        pending += children.back().weight;
    }
    auto &visiting = visiting_[static_cast<std::size_t>(position)];
    visiting = 0;
    active_ = position;
    if (children.empty()) {
        Settle(share);
        active_ = position + 1;
        return;
    }
    // The cheapest first; once the length is settled, when only the counter's
    // first route of it is looked for, the lowest digit first, among equal
    // digits the larger place. A route with the smaller of two such places
    // here and the larger one lower down comes after the same route with the
    // two exchanged (no digit between them grows, the lower one shrinks): the
    // first route of the length lies below the larger one far more often.
    if (!lengthSettled_)
        std::stable_sort(children.begin(), children.end(),
                         [](const TChild &a, const TChild &b) { return a.quick < b.quick; });
    else
        std::sort(children.begin(), children.end(), [](const TChild &a, const TChild &b) {
            return a.digit != b.digit ? a.digit < b.digit : a.place > b.place;
        });
    for (std::size_t k = 0; k < children.size() && !Stopped(); ++k) {
        visiting = k;
        pending -= children[k].weight;
        share -= Visit(position - 1, children[k], share, pending);
    }
    active_ = position + 1;
}

// A subtree's expected part of the work, from the room its bound leaves below
// the limit: the more room, the more of its routes stay open.
double TRouteBranchBound::Weight(std::int64_t bound, double limit) const
{
    if (!bound_)
        return 1;
    const double room = static_cast<double>(legs_->UnitsWithin(limit) - bound) + 1;
    return std::pow(room, kRoomPower);
}

// Visits one child; of the parent's share `left`, it takes its weight's part
// beside the siblings still to come (`others`), and returns that part.
double TRouteBranchBound::Visit(int position, const TChild &child, double left, double others)
{
    const auto p = static_cast<std::size_t>(position);
    order_[p] = child.place;
    digits_[p] = child.digit;
    SetLimits(position);
    SetStatus(position);
    double share = left * child.weight / (child.weight + others);
    // The parent's limits for the quick bound: it counts the leg into the parent's first place.
    if ((bound_ && legs_->Exceeds(child.quick, Limit(position + 1, status_[p]))) ||
        !(leastSums_[p + (frame_.HasStart() ? 1 : 0)] <= Limit(position, status_[p]))) {
        Settle(share);
        return share;
    }
    fixed_[static_cast<std::size_t>(child.place)] = 1;
    // The rising run rules a node out before its bound, but with the linear
    // program only once bounded: the cuts that its solve adds strengthen the
    // nodes after it (leaving them out made si175 take twice as long).
    const bool runFirst = kind_ != TBound::LinearProgram;
    if (runFirst && !RisesFarEnough(position)) {
        Settle(share);
    } else if (position == 0) {
        Leaf();
        Settle(share);
    } else if (const double limit = Limit(position, status_[p]);
               deadEnds_.Known(fixed_, child.place, limit)) {
        Settle(share);
    } else {
        const std::uint64_t taken = taken_;
        work_ += static_cast<std::uint64_t>((position + 2) * (position + 2));
        ++nodes_;
        // Looked at per node, as with many places a node takes long and few subtrees settle.
        outOfWork_ = outOfWork_ || (workLimit_ != 0 && work_ > workLimit_);
        const std::int64_t bound =
            bound_ ? bound_->Enter(m_ - position - 1, child.place, legs_->UnitsWithin(limit)) : 0;
        cancelled_ = cancelled_ || control_.Cancelled(); // a node's bound takes long with many places
        bounds_[p] = bound;
        if (std::vector<int> found; bound_ && bound_->TakeRoute(found))
            Improve(found);
        if (cancelled_) {
            Settle(share);
        } else if (bound_ && legs_->Exceeds(bound, Limit(position, status_[p]))) {
            if (taken == taken_) // the limit as it was: no best route taken meanwhile
                deadEnds_.Add(fixed_, child.place, limit);
            Settle(share);
        } else if (!runFirst && !RisesFarEnough(position)) {
            Settle(share);
        } else {
            // Its own bound tells its work better than the quick one.
            const double weight = Weight(bound, limit);
            share = left * weight / (weight + others);
            Expand(position, share);
            // Every beginning looked at, none within the limit: unless the
            // status asks for more than the limit (the best's own digits), a dead end.
            if (status_[p] != 0 && taken == taken_ && !Stopped())
                deadEnds_.Add(fixed_, child.place, limit);
        }
    }
    fixed_[static_cast<std::size_t>(child.place)] = 0;
    return share;
}

// Once the length is settled, a suffix that matches the best's digits holds
// no earlier route unless its beginning can end in as many rising places as
// the best's digits below it have zeros (RisingRun.h).
bool TRouteBranchBound::RisesFarEnough(int position) const
{
    const auto p = static_cast<std::size_t>(position);
    return !lengthSettled_ || status_[p] != 0 || !rising_ ||
           rising_->Possible(fixed_, order_[p], zerosBelow_[p], limitSame_[p]);
}

void TRouteBranchBound::Leaf()
{
    if (frame_.FirstPrefix(order_[0]) <= Limit(0, status_[0]))
        Improve(order_);
}

bool TRouteBranchBound::Improve(std::vector<int> order)
{
    const double length = frame_.OrderLength(order);
    if (!(length <= bestLength_))
        return false;
    twins_.Rise(order); // as long, and no later
    // The digits only for a route as short as the best: most leaves are longer.
    const std::vector<int> digits = frame_.Digits(order);
    if (!(length < bestLength_) && !TRouteFrame::CounterBefore(digits, bestDigits_))
        return false;
    Take(order, digits, length);
    EarlierTies();
    return true;
}

// The new best route: offered, known to the bound, and the current path's limits and status set for it.
void TRouteBranchBound::Take(const std::vector<int> &order, const std::vector<int> &digits, double length)
{
    SetBest(order, digits, length);
    ++taken_;
    control_.Offer(frame_.Route(order), length);
    if (bound_)
        bound_->Known(order);
    renew_ = legs_->WorthRenewing(length);
    // The limits and the status of the current path, for the new best route.
    for (int p = m_; p >= active_ - 1 && p >= 0; --p) {
        SetLimits(p);
        SetStatus(p);
    }
    if (!lengthSettled_ && LeastRoute() >= length) {
        control_.RaiseLowerBound(length);
        SettleLength();
    }
}

// No route adds up to less than as many lowest legs as it has, added as the
// search adds them (RoundedSum.h): with legs like 0.1, which no unit divides,
// that settles lengths the units cannot.
double TRouteBranchBound::LeastRoute() const
{
    const int legs = m_ - 1 + (frame_.HasStart() ? 1 : 0) + (frame_.HasDest() ? 1 : 0);
    return leastSums_[static_cast<std::size_t>(legs)];
}

// No route is shorter than the best: from here on the walk looks only for
// earlier routes of its length, from the earliest that small moves reach.
void TRouteBranchBound::SettleLength()
{
    lengthSettled_ = true;
    if (bound_)
        bound_->LengthSettled();
    if (unlessSettled_)
        workLimit_ = 0;
    EarlierTies();
}

// Once the length is settled, routes of it that come earlier than the best
// skip more of the walk: those a few moves reach are taken at once.
void TRouteBranchBound::EarlierTies()
{
    if (!lengthSettled_)
        return;
    // Past the last position where the best differs from the moves' last
    // complete answer, no move finds anything new.
    int changed = m_;
    if (tiesDone_.size() == bestOrder_.size())
        changed = static_cast<int>(
                      bestOrder_.rend() -
                      std::mismatch(bestOrder_.rbegin(), bestOrder_.rend(), tiesDone_.rbegin()).first) -
                  1;
    if (!tiesLegs_)
        tiesLegs_ = std::make_unique<CounterTies::TLegTable>(frame_);
    CounterTies::TEarlier found = CounterTies::Earlier(frame_, *tiesLegs_, bestOrder_, bestLength_, changed);
    tiesDone_ = found.complete ? found.order : std::vector<int>{};
    std::vector<int> earlier = std::move(found.order);
    twins_.Rise(earlier);
    if (earlier != bestOrder_)
        Take(earlier, frame_.Digits(earlier), bestLength_);
}

void TRouteBranchBound::AddBoundsWork()
{
    if (bound_) {
        iterations_ += bound_->Iterations();
        nodes_ += bound_->Nodes();
    }
    bound_.reset();
}

void TRouteBranchBound::Settle(double share)
{
    done_ += share;
    // Every 256 subtrees, and where nodes take long (many places, the linear
    // program) after about 64 nodes near the root's size: a look at the frontier
    // costs about one such node.
    if (++settled_ % 256 != 0 && work_ < nextReport_)
        return;
    nextReport_ = work_ + 64 * static_cast<std::uint64_t>((m_ + 2) * (m_ + 2));
    double part = std::min(done_, 1.0);
    if (workLimit_ != 0) {
        const double used = static_cast<double>(work_) / static_cast<double>(workLimit_);
        part = std::min(std::max(part, used), 1.0);
        outOfWork_ = work_ > workLimit_;
    }
    control_.RaiseProgress(from_ + (to_ - from_) * part);
    // A cancel settles subtrees it never looked at: then the frontier proves nothing.
    if (!cancelled_ && bound_) {
        const double open = OpenBound();
        control_.RaiseLowerBound(open);
        // Nothing left is shorter than the best: from here on only an earlier
        // route of its length is open. A search racing this one may have proven so.
        if (!lengthSettled_ && (open >= bestLength_ || control_.Best().lowerBound >= bestLength_))
            SettleLength();
    }
    cancelled_ = control_.Cancelled();
}

// Every route is in a settled subtree (none shorter than the best route, which
// the limits ensure), or below a node on the current path that is still to be
// visited. Such a child's beginning has at least the larger of its quick bound
// and its parent's bound in units; the legs after it are fixed, and adding
// them to a smaller beginning in route order never gives a longer sum
// (RoundedSum.h). Routes through a capped leg are longer than the best route
// (LegUnits.h).
double TRouteBranchBound::OpenBound() const
{
    double least = bestLength_;
    for (int position = m_; position >= active_; --position) {
        const auto p = static_cast<std::size_t>(position);
        const std::vector<TChild> &children = children_[p];
        std::int64_t units = std::numeric_limits<std::int64_t>::max();
        for (std::size_t k = visiting_[p] + 1; k < children.size(); ++k)
            units = std::min(units, children[k].quick);
        if (units == std::numeric_limits<std::int64_t>::max())
            continue;
        double length = legs_->LengthOf(std::max(units, bounds_[p]));
        for (int q = position; q < m_; ++q) {
            const auto at = static_cast<std::size_t>(q);
            if (q + 1 < m_)
                length += frame_.Leg(order_[at], order_[at + 1]);
            else if (frame_.HasDest())
                length += frame_.DestLeg(order_[at]);
        }
        least = std::min(least, length);
    }
    return least;
}

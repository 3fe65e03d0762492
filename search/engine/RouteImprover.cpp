#include "search/engine/RouteImprover.h"

#include "search/engine/SearchControl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr int kNeighbours = 8;        // per place and direction
constexpr int kSecondNeighbours = 5;  // for the second new leg of a segment swap
constexpr int kKickStretch = 50;      // longest stretch a kick moves
constexpr int kShortKickStretch = 10; // every other kick, for a finer change
constexpr int kCancelLooks = 256;     // places looked at between looks at the cancel flag
// Terms of one move's change (up to six legs, four more for the fixed ends' legs).
constexpr double kTerms = 16;
constexpr double kUnitRoundoff = DBL_EPSILON / 2;

double SortKey(double leg) { return std::isnan(leg) ? std::numeric_limits<double>::infinity() : leg; }

} // namespace

TRouteImprover::TRouteImprover(const TRouteFrame &frame, const std::vector<int> &order)
    : frame_(frame), m_(frame.FreeCount()), n_(m_ + 1), k_(std::min(kNeighbours, m_)),
      place_(frame.Shape().freePlaces.begin(), frame.Shape().freePlaces.end())
{
    const auto size = static_cast<std::size_t>(n_);
    fromEnds_.assign(size, 0.0);
    toEnds_.assign(size, 0.0);
    for (int x = 0; x < m_; ++x) {
        fromEnds_[static_cast<std::size_t>(x)] = frame.CycleLeg(m_, x);
        toEnds_[static_cast<std::size_t>(x)] = frame.CycleLeg(x, m_);
    }
    tour_.assign(1, m_);
    tour_.insert(tour_.end(), order.begin(), order.end());
    pos_.assign(size, 0);
    for (int p = 0; p < n_; ++p)
        pos_[static_cast<std::size_t>(tour_[static_cast<std::size_t>(p)])] = p;
    queue_.assign(size, 0);
    queued_.assign(size, 0);
    for (int p = 0; p < n_; ++p)
        Push(tour_[static_cast<std::size_t>(p)]);
    Neighbours();
    length_ = Length();
}

// The k nearest nodes out of and into each node (ties by node), whether the
// legs are symmetric, and the margins of the exactness argument (header).
void TRouteImprover::Neighbours()
{
    const auto k = static_cast<std::size_t>(k_);
    out_.assign(static_cast<std::size_t>(n_) * k, 0);
    std::vector<double> legs(static_cast<std::size_t>(n_));
    std::vector<int> others;
    const auto nearest = [&](int a, std::vector<int> &lists) {
        others.clear();
        for (int b = 0; b < n_; ++b)
            if (b != a)
                others.push_back(b);
        std::partial_sort(others.begin(), others.begin() + k_, others.end(), [&](int x, int y) {
            const double kx = SortKey(legs[static_cast<std::size_t>(x)]),
                         ky = SortKey(legs[static_cast<std::size_t>(y)]);
            return kx < ky || (kx == ky && x < y);
        });
        std::copy(others.begin(), others.begin() + k_, lists.begin() + static_cast<std::ptrdiff_t>(a * k));
    };
    bool finite = true;
    double largest = 0;
    for (int a = 0; a < n_; ++a) {
        for (int b = 0; b < n_; ++b) {
            const double leg = a == b ? 0.0 : L(a, b);
            legs[static_cast<std::size_t>(b)] = leg;
            finite = finite && std::isfinite(leg);
            largest = std::max(largest, std::abs(leg));
        }
        nearest(a, out_);
    }
    symmetric_ = frame_.SymmetricLegs();
    endsSymmetric_ = symmetric_ && fromEnds_ == toEnds_;
    if (endsSymmetric_) {
        in_ = out_;
    } else {
        in_.assign(out_.size(), 0);
        for (int b = 0; b < n_; ++b) {
            for (int a = 0; a < n_; ++a)
                legs[static_cast<std::size_t>(a)] = a == b ? 0.0 : L(a, b);
            nearest(b, in_);
        }
    }
    work_ += static_cast<std::uint64_t>(n_) * static_cast<std::uint64_t>(n_);
    // Every partial sum of a route, of a move's change and of a trial's changes stays finite.
    const double n = n_;
    safe_ = finite && largest < DBL_MAX / (4 * kTerms * (n + kTerms));
    legBound_ = largest;
    routeMargin_ = 2 * 1.01 * n * kUnitRoundoff * n * largest;
    deltaError_ = 1.01 * kTerms * kUnitRoundoff * kTerms * largest;
    moveMargin_ = routeMargin_ + deltaError_;
}

void TRouteImprover::Push(int x)
{
    if (queued_[static_cast<std::size_t>(x)])
        return;
    queued_[static_cast<std::size_t>(x)] = 1;
    queue_[(head_ + count_) % queue_.size()] = x;
    ++count_;
}

void TRouteImprover::Descend(const TSearchControl &control)
{
    for (int looks = 1; count_ > 0; ++looks) {
        if (looks % kCancelLooks == 0 && control.Cancelled())
            return;
        const int a = queue_[head_];
        head_ = (head_ + 1) % queue_.size();
        --count_;
        queued_[static_cast<std::size_t>(a)] = 0;
        if (Improve(a))
            Push(a);
    }
}

bool TRouteImprover::Improve(int a)
{
    return OrOpt(a) || SwapFrom(a) || (symmetric_ && TwoOpt(a)) || (a == m_ && PlaceEnds());
}

// Screens a move by its change; where sums are safe, the move is kept as it
// is applied (the margin makes it exact), else Confirm decides.
bool TRouteImprover::Accept(double change)
{
    ++work_;
    if (!safe_)
        return change < 0;
    if (!(change < -moveMargin_))
        return false;
    change_ += change;
    ++changes_;
    return true;
}

bool TRouteImprover::Confirm(std::size_t mark)
{
    if (safe_)
        return true;
    const double length = Length();
    work_ += static_cast<std::uint64_t>(n_);
    if (length < length_) {
        length_ = length;
        return true;
    }
    Undo(mark);
    return false;
}

bool TRouteImprover::OrOpt(int a)
{
    for (int len = 1; len <= 3 && len <= n_ - 2; ++len) {
        const int e = tour_[static_cast<std::size_t>((pos_[a] + len - 1) % n_)];
        if (OrOptAt(a, e, len))
            return true;
        const int s = tour_[static_cast<std::size_t>((pos_[a] - (len - 1) + n_) % n_)];
        if (len > 1 && OrOptAt(s, a, len))
            return true;
    }
    return false;
}

// Moves the stretch s..e (len places) between c and its successor, reversed
// or not; the candidates are near s or e, as the new legs need.
bool TRouteImprover::OrOptAt(int s, int e, int len)
{
    const int p = Pred(s), q = Succ(e);
    const double removed = L(p, s) + L(e, q) - L(p, q);
    const auto inside = [&](int x) { return Rel(x, s) < len; };
    const auto moveTo = [&](int c, int c2, bool reversed) {
        const double change =
            (reversed ? L(c, e) + L(s, c2) + InnerChange(s, e) : L(c, s) + L(e, c2)) - L(c, c2) - removed;
        if (!Accept(change))
            return false;
        const std::size_t mark = log_.size();
        SwapStretches(pos_[s], len, Rel(c, q) + 1);
        if (reversed)
            Reverse(pos_[s], pos_[e]);
        if (!Confirm(mark))
            return false;
        for (const int x : {p, q, s, e, c, c2})
            Push(x);
        return true;
    };
    // Near places before one end (a new leg into it) or after it (out of it),
    // nearest first, while that leg is shorter than the legs removed.
    const auto beside = [&](int end, bool before, bool reversed) {
        for (int i = 0; i < k_; ++i) {
            const int c = before ? In(end)[i] : Out(end)[i];
            if (!((before ? L(c, end) : L(end, c)) < removed))
                break;
            if (inside(c) || c == (before ? p : q))
                continue;
            if (before ? moveTo(c, Succ(c), reversed) : moveTo(Pred(c), c, reversed))
                return true;
        }
        return false;
    };
    if (beside(s, true, false) || beside(e, false, false))
        return true;
    return symmetric_ && len > 1 && (beside(e, true, true) || beside(s, false, true));
}

// Segment swaps with a leg of a among the three removed: a as the tail of the
// first (new leg a -> b1, near a), then as the head (new leg c -> a, near a).
bool TRouteImprover::SwapFrom(int a)
{
    const int a1 = Succ(a);
    for (int i = 0; i < k_; ++i) {
        const int b1 = Out(a)[i];
        const double g1 = L(a, a1) - L(a, b1);
        if (!(g1 > 0))
            break;
        if (b1 == a1)
            continue;
        const int b = Pred(b1), rb1 = Rel(b1, a);
        const double g2 = g1 + L(b, b1);
        for (int j = 0; j < std::min(k_, kSecondNeighbours); ++j) {
            const int c1 = Out(b)[j];
            if (!(g2 - L(b, c1) > 0))
                break;
            const int rc1 = c1 == a ? n_ : Rel(c1, a);
            if (rc1 > rb1 && TrySwap(a, b, Pred(c1)))
                return true;
        }
    }
    const int a0 = Pred(a);
    for (int i = 0; i < k_; ++i) {
        const int c = In(a)[i];
        const double g1 = L(a0, a) - L(c, a);
        if (!(g1 > 0))
            break;
        if (c == a0)
            continue;
        const int c1 = Succ(c), rc = Rel(c, a0);
        const double g2 = g1 + L(c, c1);
        for (int j = 0; j < std::min(k_, kSecondNeighbours); ++j) {
            const int b = In(c1)[j];
            if (!(g2 - L(b, c1) > 0))
                break;
            const int rb = Rel(b, a0);
            if (b != a0 && rb < rc && TrySwap(a0, b, c))
                return true;
        }
    }
    return false;
}

// Exchanges the stretches a1..b and b1..c, where a, a1..b, b1..c follow one
// another along the cycle (x1 the successor of x).
bool TRouteImprover::TrySwap(int a, int b, int c)
{
    const int a1 = Succ(a), b1 = Succ(b), c1 = Succ(c);
    const double change = L(a, b1) + L(b, c1) + L(c, a1) - L(a, a1) - L(b, b1) - L(c, c1);
    if (!Accept(change))
        return false;
    const std::size_t mark = log_.size();
    SwapStretches(pos_[a1], Rel(b, a), Rel(c, b));
    if (!Confirm(mark))
        return false;
    for (const int x : {a, a1, b, b1, c, c1})
        Push(x);
    return true;
}

// Reversals that give a a new neighbour near it, after it or before it.
bool TRouteImprover::TwoOpt(int a)
{
    const int a1 = Succ(a), a0 = Pred(a);
    for (int i = 0; i < k_; ++i) {
        const int b = Out(a)[i], b1 = Succ(b);
        if (!(L(a, a1) - L(a, b) > 0))
            break;
        if (b != a1 && b1 != a && TryReverse(a1, b, a, b1))
            return true;
    }
    for (int i = 0; i < k_; ++i) {
        const int b = Out(a)[i], b0 = Pred(b);
        if (!(L(a0, a) - L(a, b) > 0))
            break;
        if (b != a0 && b0 != a && TryReverse(a, b0, a0, b))
            return true;
    }
    return false;
}

// Reverses s..e, which lies between before and after.
bool TRouteImprover::TryReverse(int s, int e, int before, int after)
{
    const double change = L(before, e) + L(s, after) - L(before, s) - L(e, after) + InnerChange(s, e);
    if (!Accept(change))
        return false;
    const std::size_t mark = log_.size();
    // With every leg symmetric, the rest reversed is the same cycle read backwards, as long.
    if (endsSymmetric_ && 2 * (Rel(e, s) + 1) > n_)
        Reverse(pos_[after], pos_[before]);
    else
        Reverse(pos_[s], pos_[e]);
    if (!Confirm(mark))
        return false;
    for (const int x : {s, e, before, after})
        Push(x);
    return true;
}

// With symmetric legs between free places, what reversing s..e changes inside
// it: only the legs of the fixed ends, where they lie within.
double TRouteImprover::InnerChange(int s, int e) const
{
    if (endsSymmetric_)
        return 0;
    const int r = Rel(m_, s), last = Rel(e, s);
    if (r > last)
        return 0;
    double change = 0;
    if (r > 0) {
        const int x = Pred(m_);
        change += L(m_, x) - L(x, m_);
    }
    if (r < last) {
        const int y = Succ(m_);
        change += L(y, m_) - L(m_, y);
    }
    return change;
}

// The fixed ends (node m) into the best gap of the whole cycle: where ends
// are free, every place is as near to them as any other.
bool TRouteImprover::PlaceEnds()
{
    if (n_ < 4)
        return false;
    const int p = Pred(m_), q = Succ(m_);
    const double removed = L(p, m_) + L(m_, q) - L(p, q);
    double best = 0;
    int at = -1;
    for (int c = q; c != p; c = Succ(c)) {
        const int c2 = Succ(c);
        const double change = L(c, m_) + L(m_, c2) - L(c, c2) - removed;
        if (change < best) {
            best = change;
            at = c;
        }
    }
    work_ += static_cast<std::uint64_t>(n_);
    if (at < 0 || !Accept(best))
        return false;
    const int c2 = Succ(at);
    const std::size_t mark = log_.size();
    SwapStretches(pos_[m_], 1, Rel(at, q) + 1);
    if (!Confirm(mark))
        return false;
    for (const int x : {p, q, at, c2})
        Push(x);
    return true;
}

void TRouteImprover::Reverse(int i, int j)
{
    log_.emplace_back(i, j);
    const int len = (j - i + n_) % n_ + 1;
    for (int step = len / 2; step > 0; --step) {
        std::swap(tour_[static_cast<std::size_t>(i)], tour_[static_cast<std::size_t>(j)]);
        pos_[static_cast<std::size_t>(tour_[static_cast<std::size_t>(i)])] = i;
        pos_[static_cast<std::size_t>(tour_[static_cast<std::size_t>(j)])] = j;
        i = Next(i);
        j = Prev(j);
    }
    work_ += static_cast<std::uint64_t>(len / 2);
}

// Exchanges the stretch of lx positions from xs with the ly positions after
// it. Of the three exchanges that give the same cycle (X Y Z -> Y X Z, X Z Y,
// Z Y X), the one that moves the fewest places.
void TRouteImprover::SwapStretches(int xs, int lx, int ly)
{
    const int lz = n_ - lx - ly;
    const auto at = [&](int p, int steps) { return (p + steps) % n_; };
    const auto exchange = [&](int ps, int l1, int l2) {
        Reverse(ps, at(ps, l1 - 1));
        Reverse(at(ps, l1), at(ps, l1 + l2 - 1));
        Reverse(ps, at(ps, l1 + l2 - 1));
    };
    if (lz >= lx && lz >= ly)
        exchange(xs, lx, ly);
    else if (lx >= ly)
        exchange(at(xs, lx), ly, lz);
    else
        exchange(at(xs, lx + ly), lz, lx);
}

void TRouteImprover::Undo(std::size_t mark)
{
    while (log_.size() > mark) {
        const auto [i, j] = log_.back();
        Reverse(i, j);
        log_.resize(log_.size() - 2); // the undone reversal and its own entry
    }
}

// Three neighbouring stretches B C D after a random position, put in the
// order D C B, each in its own direction.
void TRouteImprover::Kick(std::mt19937 &random)
{
    // Long stretches free clustered grids; short ones find the last small gains.
    shortKick_ = !shortKick_;
    const int longest = std::min(shortKick_ ? kShortKickStretch : kKickStretch, (n_ - 1) / 3);
    std::uniform_int_distribution<int> position(0, n_ - 1), stretch(1, longest);
    const int p = position(random), l1 = stretch(random), l2 = stretch(random), l3 = stretch(random);
    const auto node = [&](int steps) { return tour_[static_cast<std::size_t>((p + steps) % n_)]; };
    const int a = node(0), b1 = node(1), bEnd = node(l1), c1 = node(l1 + 1), cEnd = node(l1 + l2),
              d1 = node(l1 + l2 + 1), dEnd = node(l1 + l2 + l3), e = node(l1 + l2 + l3 + 1);
    const double change =
        L(a, d1) + L(dEnd, c1) + L(cEnd, b1) + L(bEnd, e) - L(a, b1) - L(bEnd, c1) - L(cEnd, d1) - L(dEnd, e);
    change_ += change;
    ++changes_;
    SwapStretches(pos_[b1], l1, l2 + l3); // C D B
    SwapStretches(pos_[c1], l2, l3);      // D C B
    for (const int x : {a, b1, bEnd, c1, cEnd, d1, dEnd, e})
        Push(x);
}

bool TRouteImprover::Trial(std::mt19937 &random, const TSearchControl &control)
{
    log_.clear();
    change_ = 0;
    changes_ = 0;
    const double before = length_;
    Kick(random);
    if (!safe_) {
        length_ = Length();
        work_ += static_cast<std::uint64_t>(n_);
    }
    Descend(control);
    // The sum of the changes errs by at most their own rounding and that of adding them up.
    const double changes = changes_;
    const double margin =
        routeMargin_ + changes * deltaError_ + 1.01 * changes * kUnitRoundoff * changes * kTerms * legBound_;
    const bool shorter = safe_ ? change_ < -margin : length_ < before;
    if (!shorter) {
        Undo(0);
        length_ = before;
    }
    log_.clear();
    return shorter;
}

std::vector<int> TRouteImprover::Order() const
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(m_));
    for (int p = Next(pos_[m_]); p != pos_[m_]; p = Next(p))
        order.push_back(tour_[static_cast<std::size_t>(p)]);
    return order;
}

double TRouteImprover::Length() const
{
    double length = 0;
    for (int p = pos_[m_], k = 0; k < n_; ++k, p = Next(p))
        length += L(tour_[static_cast<std::size_t>(p)], tour_[static_cast<std::size_t>(Next(p))]);
    return length;
}

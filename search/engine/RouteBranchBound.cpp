#include "search/engine/RouteBranchBound.h"

#include "search/engine/RoundedSum.h"
#include "search/engine/SearchControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

int Compare(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

} // namespace

TRouteBranchBound::TRouteBranchBound(const TRouteFrame &frame, TSearchControl &control)
    : frame_(frame), control_(control), m_(frame.FreeCount())
{
    const double largest = frame.LargestLeg();
    const double m = m_;
    bounded_ = (m + 2) * largest <= 1e300;
    // Whole numbers (or multiples of one power of two) small enough add up
    // exactly; then the bound needs no margin and ties can be cut.
    const bool exact = (m + 3) * largest < std::ldexp(frame.LegQuantum(), 53);
    margin_ = exact ? 0 : largest * (m + 3) * (m + 3) * std::ldexp(1.0, -51);

    const auto byLeg = [](std::vector<int> &list, auto leg) {
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return leg(a) < leg(b); });
    };
    predecessors_.resize(static_cast<std::size_t>(m_));
    successors_.resize(static_cast<std::size_t>(m_));
    for (int v = 0; v < m_; ++v) {
        auto &in = predecessors_[static_cast<std::size_t>(v)];
        auto &out = successors_[static_cast<std::size_t>(v)];
        for (int u = 0; u < m_; ++u) {
            if (u != v) {
                in.push_back(u);
                out.push_back(u);
            }
        }
        if (frame.HasStart())
            in.push_back(kStart);
        byLeg(in, [&](int u) { return u == kStart ? frame.StartLeg(v) : frame.Leg(u, v); });
        byLeg(out, [&](int u) { return frame.Leg(v, u); });
    }
    startSuccessors_ = frame.FirstOrder();
    if (frame.HasStart())
        byLeg(startSuccessors_, [&](int u) { return frame.StartLeg(u); });

    weight_.assign(static_cast<std::size_t>(m_), 1.0);
    for (int p = m_ - 1; p >= 0; --p)
        weight_[static_cast<std::size_t>(p)] =
            (p + 1 < m_ ? weight_[static_cast<std::size_t>(p + 1)] : 1.0) / (p + 1);
}

std::vector<int> TRouteBranchBound::Run(const std::vector<int> &known, double from, double to)
{
    const auto n = static_cast<std::size_t>(m_);
    SetBest(known, frame_.Digits(known), frame_.OrderLength(known));
    order_.assign(n, 0);
    digits_.assign(n, 0);
    fixed_.assign(n, 0);
    limitSame_.assign(n, 0);
    limitBefore_.assign(n, 0);
    status_.assign(n, 0);
    from_ = from;
    to_ = to;
    std::vector<int> lasts = frame_.FirstOrder();
    if (frame_.HasDest())
        std::stable_sort(lasts.begin(), lasts.end(),
                         [&](int a, int b) { return frame_.DestLeg(a) < frame_.DestLeg(b); });
    for (const int last : lasts) {
        Descend(m_ - 1, last, 0);
        if (cancelled_)
            return {};
    }
    return bestOrder_;
}

void TRouteBranchBound::Descend(int position, int place, int digit)
{
    const auto p = static_cast<std::size_t>(position);
    order_[p] = place;
    digits_[p] = digit;
    fixed_[static_cast<std::size_t>(place)] = 1;
    SetLimits(position);
    SetStatus(position);
    Visit(position);
    fixed_[static_cast<std::size_t>(place)] = 0;
}

void TRouteBranchBound::SetLimits(int position)
{
    const auto p = static_cast<std::size_t>(position);
    if (position == m_ - 1) {
        limitSame_[p] = bestLength_;
        limitBefore_[p] = RoundedSum::Below(bestLength_);
        if (!frame_.HasDest())
            return;
    } else {
        limitSame_[p] = limitSame_[p + 1];
        limitBefore_[p] = limitBefore_[p + 1];
    }
    const double leg = position == m_ - 1 ? frame_.DestLeg(order_[p]) : frame_.Leg(order_[p], order_[p + 1]);
    limitSame_[p] = RoundedSum::LargestPrefixWithin(limitSame_[p], leg);
    limitBefore_[p] = RoundedSum::LargestPrefixWithin(limitBefore_[p], leg);
}

void TRouteBranchBound::SetBest(const std::vector<int> &order, const std::vector<int> &digits, double length)
{
    bestOrder_ = order;
    bestDigits_ = digits;
    bestLength_ = length;
    zerosBelow_.assign(digits.size(), true);
    for (std::size_t p = 1; p < digits.size(); ++p)
        zerosBelow_[p] = zerosBelow_[p - 1] && digits[p - 1] == 0;
}

void TRouteBranchBound::SetStatus(int position)
{
    const auto p = static_cast<std::size_t>(position);
    if (position < m_ - 1 && status_[p + 1] != 0)
        status_[p] = status_[p + 1];
    else
        status_[p] = Compare(digits_[p], bestDigits_[p]);
    // With only zeros left in the best's digits, no completion comes before it.
    if (status_[p] == 0 && zerosBelow_[p])
        status_[p] = 1;
}

void TRouteBranchBound::Visit(int position)
{
    if (position == 0) {
        Leaf();
        Settle(0);
        return;
    }
    if (Cut(position)) {
        Settle(position);
        return;
    }
    const int first = order_[static_cast<std::size_t>(position)];
    for (const int place : predecessors_[static_cast<std::size_t>(first)]) {
        if (place == kStart || fixed_[static_cast<std::size_t>(place)])
            continue;
        int digit = 0; // the suffix's places below this one
        for (int q = 0; q < place; ++q)
            digit += fixed_[static_cast<std::size_t>(q)];
        Descend(position - 1, place, digit);
        if (cancelled_)
            return;
    }
}

void TRouteBranchBound::Leaf()
{
    const double limit = status_[0] > 0 ? limitBefore_[0] : limitSame_[0];
    if (!(frame_.FirstPrefix(order_[0]) <= limit))
        return;
    const double length = frame_.OrderLength(order_);
    if (!(length < bestLength_ ||
          (length == bestLength_ && TRouteFrame::CounterBefore(digits_, bestDigits_))))
        return;
    SetBest(order_, digits_, length);
    control_.Offer(frame_.Route(order_), length);
    for (int p = m_ - 1; p >= 0; --p) {
        SetLimits(p);
        SetStatus(p);
    }
}

void TRouteBranchBound::Settle(int position)
{
    done_ += weight_[static_cast<std::size_t>(position)];
    if (++nodes_ % 1024 == 0) {
        control_.RaiseProgress(from_ + (to_ - from_) * std::min(done_, 1.0));
        cancelled_ = control_.Cancelled();
    }
}

double TRouteBranchBound::MinIn(int place, bool fromStart) const
{
    for (const int u : predecessors_[static_cast<std::size_t>(place)]) {
        if (u == kStart) {
            if (fromStart)
                return frame_.StartLeg(place);
        } else if (!fixed_[static_cast<std::size_t>(u)]) {
            return frame_.Leg(u, place);
        }
    }
    return kInf;
}

double TRouteBranchBound::MinOut(int place, int target) const
{
    for (const int u : successors_[static_cast<std::size_t>(place)])
        if (u == target || !fixed_[static_cast<std::size_t>(u)])
            return frame_.Leg(place, u);
    return kInf;
}

bool TRouteBranchBound::Cut(int position) const
{
    const auto p = static_cast<std::size_t>(position);
    const double limit = status_[p] > 0 ? limitBefore_[p] : limitSame_[p];
    if (!bounded_)
        return std::isnan(limit);
    // The beginning still open: `position` free places before order_[p].
    const int first = order_[p];
    double in = 0, out = 0, largestIn = -kInf;
    for (int v = 0; v < m_; ++v) {
        if (fixed_[static_cast<std::size_t>(v)])
            continue;
        if (frame_.HasStart() || position > 1) {
            const double leg = MinIn(v, frame_.HasStart());
            in += leg;
            largestIn = std::max(largestIn, leg);
        }
        out += MinOut(v, first);
    }
    if (!frame_.HasStart() && position > 1)
        in -= largestIn; // one of them begins the route and has no incoming leg
    in += MinIn(first, false);
    if (frame_.HasStart()) {
        for (const int u : startSuccessors_) {
            if (!fixed_[static_cast<std::size_t>(u)]) {
                out += frame_.StartLeg(u);
                break;
            }
        }
    }
    const double bound = std::max(in, out) - margin_;
    return !(bound <= limit);
}

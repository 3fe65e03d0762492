#include "search/engine/OneTreeBound.h"

#include "search/engine/SearchControl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max() / 4;
constexpr int kFineBits = 50; // scaled legs of a whole route stay below 2^kFineBits
constexpr int kPatience = 4;  // steps without a better bound before the step size halves
constexpr std::int64_t kSteppingRange = std::int64_t{1} << 53; // beyond, the limit is not a target
constexpr double kPriceRange = 0x1p57; // the prices of a node add up to at most twice this

// The two smallest values of a list and where the smallest is.
struct TTwoLeast {
    std::int64_t least = kNone, second = kNone;
    int where = -1;
    void Offer(std::int64_t value, int place)
    {
        if (value < least) {
            second = least;
            least = value;
            where = place;
        } else if (value < second) {
            second = value;
        }
    }
};

} // namespace

TOneTreeBound::TOneTreeBound(const TLegUnits &legs, const TSearchControl &control)
    : legs_(legs), control_(control), ends_(legs.Size() - 1), nodes_(static_cast<std::size_t>(legs.Size()))
{
    const int n = legs.Size();
    const auto cells = static_cast<std::size_t>(n * n);
    std::int64_t largest = 1;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b)
                largest = std::max(largest, legs.Units(a, b) < 0 ? -legs.Units(a, b) : legs.Units(a, b));
    const auto bits =
        static_cast<int>(std::bit_width(static_cast<std::uint64_t>(largest) * static_cast<std::uint64_t>(n)));
    shift_ = std::max(0, kFineBits - bits);
    scaled_.assign(cells, 0);
    scaledInto_.assign(cells, 0);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const std::int64_t scaled = a == b ? 0 : legs.Units(a, b) * (std::int64_t{1} << shift_);
            scaled_[static_cast<std::size_t>(a * n + b)] = scaled;
            scaledInto_[static_cast<std::size_t>(b * n + a)] = scaled;
        }
    const auto size = static_cast<std::size_t>(n);
    outDegree_.assign(size, 0);
    inDegree_.assign(size, 0);
}

std::int64_t TOneTreeBound::WholeUnits(std::int64_t scaled) const { return -((-scaled) >> shift_); }

// The 1-tree for the node at the prices being tried, with the legs' degrees.
TOneTreeBound::TTree TOneTreeBound::Evaluate(const TNode &node)
{
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    const std::vector<int> &open = node.open;
    const std::size_t k = open.size();
    TTree t;
    for (const int p : open) {
        outDegree_[at(p)] = 0;
        inDegree_[at(p)] = 0;
        t.priceSum += out_[at(p)] + in_[at(p)];
    }
    // Prim's algorithm over the open places, each leg in its cheaper direction.
    // The places not in the tree yet sit side by side with their keys and
    // prices (rest_), in any order: among equal keys the first open place goes first.
    rest_.resize(k);
    for (std::size_t i = 0; i < k; ++i) {
        const int p = open[i];
        rest_[i] = {kNone, out_[at(p)], in_[at(p)], p, -1, static_cast<int>(i), false};
    }
    rest_[0].key = 0;
    const int n = legs_.Size();
    std::size_t slot = 0; // in rest_, the place to join the tree next
    for (std::size_t step = 0; step < k; ++step) {
        const TRest pick = rest_[slot];
        rest_[slot] = rest_.back();
        rest_.pop_back();
        t.tree += pick.key;
        const int a = pick.place;
        if (pick.parent >= 0) {
            const int b = pick.parent;
            if (pick.parentOut) { // b -> a
                ++outDegree_[at(b)];
                ++inDegree_[at(a)];
            } else {
                ++outDegree_[at(a)];
                ++inDegree_[at(b)];
            }
        }
        const std::int64_t *outOfA = &scaled_[at(a * n)], *intoA = &scaledInto_[at(a * n)];
        slot = 0;
        std::int64_t bestKey = kNone;
        int bestOrder = 0;
        for (std::size_t r = 0; r < rest_.size(); ++r) {
            TRest &j = rest_[r];
            const std::int64_t ab = outOfA[j.place] + pick.out + j.in;
            const std::int64_t ba = intoA[j.place] + j.out + pick.in;
            const std::int64_t w = std::min(ab, ba);
            if (w < j.key) {
                j.key = w;
                j.parent = a;
                j.parentOut = ab <= ba; // the tree's leg runs a -> b
            }
            if (j.key < bestKey || (j.key == bestKey && j.order < bestOrder) || r == 0) {
                bestKey = j.key;
                bestOrder = j.order;
                slot = r;
            }
        }
    }
    // The fixed part's two legs: out of the start into r1, out of r2 into the first fixed place.
    TTwoLeast fromX, toX;
    for (const int r : open) {
        fromX.Offer(Scaled(ends_, r) + in_[at(r)], r);
        toX.Offer(Scaled(r, node.first) + out_[at(r)], r);
    }
    t.fromX = fromX.least;
    t.fromXSecond = fromX.second;
    t.fromXPlace = fromX.where;
    int r1 = fromX.where, r2 = toX.where;
    std::int64_t pair = fromX.least + toX.least;
    if (k >= 2 && r1 == r2) {
        // The same place cannot take both legs: the better of the two second choices.
        if (fromX.second + toX.least <= fromX.least + toX.second) {
            pair = fromX.second + toX.least;
            r1 = -1;
        } else {
            pair = fromX.least + toX.second;
            r2 = -1;
        }
        for (const int r : open) {
            if (r1 < 0 && r != r2 && Scaled(ends_, r) + in_[at(r)] == fromX.second)
                r1 = r;
            if (r2 < 0 && r != r1 && Scaled(r, node.first) + out_[at(r)] == toX.second)
                r2 = r;
        }
    }
    ++inDegree_[at(r1)];
    ++outDegree_[at(r2)];
    t.value = t.tree + pair - t.priceSum;
    return t;
}

std::int64_t TOneTreeBound::Improve(TNode &node, int steps, std::int64_t limit)
{
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    const bool target = limit < kSteppingRange && limit > -kSteppingRange;
    const double goal = target ? std::ldexp(static_cast<double>(limit) + 1, shift_) : 0;
    double scale = 2.0;
    int idle = 0;
    for (int step = 0; step < steps; ++step) {
        const TTree t = Evaluate(node);
        if (step == 0 || t.value > node.best.value) {
            node.best = t;
            node.bestOut = out_;
            node.bestIn = in_;
            idle = 0;
        } else if (++idle >= kPatience) {
            scale /= 2;
            idle = 0;
        }
        if (!target || WholeUnits(t.value) > limit || control_.Cancelled() || step + 1 == steps)
            break;
        std::int64_t norm = 0;
        for (const int p : node.open) {
            const std::int64_t gOut = outDegree_[at(p)] - 1, gIn = inDegree_[at(p)] - 1;
            norm += gOut * gOut + gIn * gIn;
        }
        if (norm == 0)
            break; // the 1-tree is a route: nothing lies below it
        const double stepSize = scale * (goal - static_cast<double>(t.value)) / static_cast<double>(norm);
        const double range = kPriceRange / legs_.Size();
        const auto move = [stepSize, range](std::int64_t &price, int degree) {
            const double moved = static_cast<double>(price) + stepSize * (degree - 1);
            price = static_cast<std::int64_t>(std::clamp(std::round(moved), -range, range));
        };
        for (const int p : node.open) {
            move(out_[at(p)], outDegree_[at(p)]);
            move(in_[at(p)], inDegree_[at(p)]);
        }
    }
    return WholeUnits(node.best.value);
}

std::int64_t TOneTreeBound::Root(std::int64_t limit)
{
    TNode &root = nodes_[0];
    root.SetRoot(ends_);
    out_.assign(static_cast<std::size_t>(legs_.Size()), 0);
    in_.assign(static_cast<std::size_t>(legs_.Size()), 0);
    return Improve(root, kRootSteps, limit);
}

std::int64_t TOneTreeBound::Quick(int depth, int place) const
{
    const TNode &node = nodes_[static_cast<std::size_t>(depth)];
    const TTree &t = node.best;
    const std::int64_t fromX = node.open.size() == 1 || t.fromXPlace != place ? t.fromX : t.fromXSecond;
    const std::int64_t toX = Scaled(place, node.first) + node.bestOut[static_cast<std::size_t>(place)];
    return WholeUnits(t.tree + fromX + toX - t.priceSum);
}

std::int64_t TOneTreeBound::Enter(int depth, int place, std::int64_t limit)
{
    const TNode &parent = nodes_[static_cast<std::size_t>(depth)];
    TNode &child = nodes_[static_cast<std::size_t>(depth + 1)];
    child.SetChild(parent, place);
    out_ = parent.bestOut;
    in_ = parent.bestIn;
    return Improve(child, settled_ ? kSettledSteps : kNodeSteps, limit);
}

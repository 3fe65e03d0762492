// TOneTreeBound: the Held-Karp bound for the open beginning of a route, by
// Lagrangian relaxation over 1-trees, for symmetric and nearly symmetric
// distances.
//
// Closed by the fixed part (one node X), the beginning of a node is a cycle
// through X and the open places. Leaving out X, it is a path through the open
// places, hence a spanning tree of them; X adds one leg out (the start's leg)
// and one leg in (into the first fixed place). Each open place i gets a price
// a_i on its leg out and b_i on its leg in; a directed cycle pays each price
// once, so with c'(i, j) = c(i, j) + a_i + b_j
//
//   bound = minimum spanning tree over min(c'(i, j), c'(j, i))
//           + the cheapest pair of legs X -> r1, r2 -> X with r1 != r2
//           - sum of all prices
//
// holds for every choice of prices (the two prices per place let one leg
// direction be favoured, which is what makes the bound fit asymmetric
// distances as well). Subgradient steps raise the prices of places with too
// many legs out or in; the best bound seen is kept. A child starts from its
// parent's prices and takes a few steps. All arithmetic is on integers (the
// units scaled up by a power of two), so the bound is exact; it is rounded up
// to whole units, as every route has a whole number of them.
#pragma once

#include "search/engine/LegUnits.h"
#include "search/engine/PrefixBound.h"

#include <vector>

class TSearchControl;

class TOneTreeBound : public TPrefixBound {
public:
    // Its steps stop early when control is cancelled.
    TOneTreeBound(const TLegUnits &legs, const TSearchControl &control);

    std::int64_t Root(std::int64_t limit) override;
    std::int64_t Quick(int depth, int place) const override;
    std::int64_t Enter(int depth, int place, std::int64_t limit) override;
    // From here on a node takes its parent's prices as they are: on the walk
    // that follows, which the bound cuts at once or not at all, a step hardly
    // ever raised a node's bound enough to cut it.
    void LengthSettled() override { settled_ = true; }

    // Subgradient steps at the root and at each other node.
    static constexpr int kRootSteps = 300;
    static constexpr int kNodeSteps = 12;
    static constexpr int kSettledSteps = 1;

private:
    // A 1-tree: its value (the bound), the tree's length, the prices' sum and
    // the two cheapest legs from X with the place of the cheapest (for Quick).
    struct TTree {
        std::int64_t value = 0, tree = 0, priceSum = 0, fromX = 0, fromXSecond = 0;
        int fromXPlace = -1;
    };
    struct TNode : TOpenPart {
        std::vector<std::int64_t> bestOut, bestIn; // the prices of its best 1-tree, per place
        TTree best;
    };

    std::int64_t Scaled(int from, int to) const
    {
        return scaled_[static_cast<std::size_t>(from * legs_.Size() + to)];
    }
    TTree Evaluate(const TNode &node);
    // Subgradient steps from the prices in out_ and in_ (the first evaluates them as they are).
    std::int64_t Improve(TNode &node, int steps, std::int64_t limit);
    std::int64_t WholeUnits(std::int64_t scaled) const; // rounded up

    const TLegUnits &legs_;
    const TSearchControl &control_;
    int ends_;
    int shift_ = 0;
    bool settled_ = false; // LengthSettled
    std::vector<TNode> nodes_;
    std::vector<std::int64_t> out_, in_;    // the prices a (leg out) and b (leg in) being tried
    std::vector<int> outDegree_, inDegree_; // scratch of Evaluate
    std::vector<std::int64_t> scaled_;
    std::vector<std::int64_t> scaledInto_; // scaled_ by columns: the legs into each place, in a row
    // Scratch of Evaluate: a place not in the tree yet, its key and prices
    // beside it, so that Prim's loop reads one row of them.
    struct TRest {
        std::int64_t key, out, in;
        int place, parent; // the tree's place nearest to it (-1: none yet)
        int order;         // its index among the node's open places
        bool parentOut;    // the leg to it runs from the parent
    };
    std::vector<TRest> rest_;
};

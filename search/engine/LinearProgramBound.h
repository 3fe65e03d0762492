// TLinearProgramBound: the subtour-elimination linear program (TLinearProgram)
// as the bound of the route search (TRouteBranchBound), with a branch and cut
// over legs (TLegBranching) below each node that the program alone cannot cut.
//
// A node of the search fixes the legs of its suffix (lower bound 1), and its
// bound for the open beginning is the program's bound minus the units of those
// legs. A child that fixes leg j gets at least the parent's value plus
// max(0, d_j): that is Quick. Where the node's program leaves room below the
// limit, the branch and cut asks whether any route through the node is within
// it: if none is, the node's bound is what that search proved; if one is, the
// route is kept, and later nodes that it passes through within their limits
// need not ask again (nor do those of the routes the search hands in, Known).
// At the root each such route goes to the search at once (OnRoute), and the
// branch and cut goes on below it; it records the nodes it cut off by a single
// unit, so that Collect, asked one unit further, looks below those alone. So
// does the branch and cut below each later node within that limit, narrowed
// by the node's legs as well (those recorded nodes that its legs rule out are
// skipped): once the length is settled, such nodes, each with few routes of
// that length or none, are what the walk in counter order refutes.
// Why the bounds hold: LinearProgram.h.
#pragma once

#include "search/engine/LegBranching.h"
#include "search/engine/LegUnits.h"
#include "search/engine/PrefixBound.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TLinearProgram;
class TSearchControl;

class TLinearProgramBound : public TPrefixBound {
public:
    // Solves stop early, leaving a weaker but valid bound, when control is cancelled.
    // Without `branching`, the program alone bounds each node.
    TLinearProgramBound(const TLegUnits &legs, const TSearchControl &control, bool branching = true);
    ~TLinearProgramBound() override;

    // Called with the root's bound after each round of its solving (a root
    // with many places takes minutes), as its branch and cut goes on and at its
    // end: every such bound holds.
    void OnRootRound(std::function<void(std::int64_t units)> report) { rootRound_ = std::move(report); }

    // The route's length, for collecting every route within a limit (as
    // TLegBranching does); without it, Collect gives None.
    void OnLength(std::function<double(const std::vector<int> &order)> length)
    {
        length_ = std::move(length);
    }

    // Refuting at the root, each route within the limit that the branch and
    // cut comes upon goes to `improve` at once (as an order); a lower limit
    // it answers lets the branch and cut go on instead of starting over.
    void OnRoute(std::function<std::optional<std::int64_t>(const std::vector<int> &order)> improve)
    {
        improve_ = std::move(improve);
    }

    std::int64_t Root(std::int64_t limit) override;
    std::int64_t Quick(int depth, int place) const override;
    std::int64_t Enter(int depth, int place, std::int64_t limit) override;
    void Known(const std::vector<int> &order) override;
    bool TakeRoute(std::vector<int> &order) override;
    // With as many nodes of its branch and cut as kCollectNodes times those spent so far, and 64 more.
    TRoutes Collect(std::int64_t limit, std::vector<std::vector<int>> &orders) override;

    // Simplex iterations, nodes of the branch and cut and cuts so far, for budgets and reports.
    std::uint64_t Iterations() const override;
    std::uint64_t Nodes() const override { return branchNodes_; }
    int Cuts() const;

    // Rounds of separation and solving at the root and at each other node.
    static constexpr int kRootRounds = 100;
    static constexpr int kNodeRounds = 4;
    // Routes collected at most (a route and the route backwards count as two),
    // and the nodes that collecting may take; beyond, it gives up. Few: where
    // many routes share the length, the walk in counter order, asking below
    // the recorded nodes only, does better than collecting them all.
    static constexpr std::size_t kMostRoutes = 8;
    static constexpr std::uint64_t kCollectNodes = 4;

private:
    __extension__ typedef __int128 TWide;

    struct TNode {
        int first = 0;               // its first fixed place
        std::int64_t fixedUnits = 0; // units of its fixed legs
        TWide value = 0;             // the program's bound, in units times 2^kDualBits
        std::vector<TWide> into;     // per place a: the reduced cost d of the leg a -> first
    };
    struct TKnownRoute {
        std::vector<int> next; // per node, the node after it
        std::int64_t units = 0;
    };

    std::int64_t Solve(TNode &node, int rounds, std::int64_t limit);
    std::int64_t Branch(const TNode &node, std::int64_t bound, std::int64_t limit);
    TLegBranching::TResult Recorded(std::int64_t routeLimit, std::vector<int> &route);
    bool KnownWithin(const TNode &node, std::int64_t limit) const;
    // True where the root's refutation recorded the nodes that every route within the limit lies below
    // (it records only with a branch and cut and a length to collect by).
    bool Recording(std::int64_t routeLimit) const;
    bool Skips(const TLegBranching::TRecord &record, std::int64_t routeLimit, std::int64_t &least) const;
    void Keep(std::vector<int> next);
    std::int64_t PrefixUnits(const TNode &node, TWide extra) const;

    const TLegUnits &legs_;
    const TSearchControl &control_;
    bool branching_;
    int n_;
    std::unique_ptr<TLinearProgram> program_;
    std::vector<TNode> nodes_;
    std::vector<TKnownRoute> known_; // the latest routes known, as many as kKnownRoutes
    std::vector<int> found_;         // the route the branch and cut last came upon, as an order
    std::function<double(const std::vector<int> &)> length_;
    std::vector<TLegBranching::TRecord> recorded_; // the nodes collecting must look below
    std::int64_t recordedWithin_ = 0;              // for routes of at most this many units
    std::uint64_t branchNodes_ = 0;
    std::function<void(std::int64_t)> rootRound_;
    std::function<std::optional<std::int64_t>(const std::vector<int> &)> improve_;
};

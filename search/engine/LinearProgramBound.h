// TLinearProgramBound: the subtour-elimination linear program as the bound of
// the branch and bound (TRouteBranchBound), solved by COIN-OR CLP's dual
// simplex, warm from node to node.
//
// The model. The free places and the fixed ends (one node, index m of
// TLegUnits) form a directed cycle, every route being one: a variable per leg
// a -> b in [0, 1], one leg out of and one into every node, for each set S
// found by SubtourCuts at least one leg out of S, and where no such set is
// broken, the blossoms found by BlossomCuts (legs counted both ways). A node of the search fixes
// the legs of its suffix (lower bound 1), and its bound for the open beginning
// is the program's bound minus the units of those legs. Legs cost their
// TLegUnits units less a price per row and per column (the cheapest leg out of
// each node, then into it), which changes every route by the same whole number
// and keeps the solver's numbers small where every leg is near 1E15.
//
// Why the bound holds, whatever the solver's rounding (the one argument; the
// legs' side is in LegUnits.h). For any numbers y, one per row (free for the
// degree rows, >= 0 for the cut rows), every route x satisfies
//   c x = sum_rows y_r (A_r x) + sum_legs d_j x_j  >=  sum_rows y_r b_r + sum_legs min(d_j l_j, d_j u_j)
// with A_r the row, b_r its right-hand side, d_j = c_j - (column j of the
// rows) y and [l_j, u_j] the leg's bounds: the route meets every degree row
// exactly and every cut row at least (where y_r >= 0). So the solver's duals
// are only a good guess: they are rounded to multiples of 2^-kDualBits,
// negative cut duals raised to 0, and the right-hand side computed in exact 128-bit integers over
// every leg. A route has whole units, so the result is rounded up. A child that
// fixes leg j gets at least the parent's value plus max(0, d_j): that is Quick.
//
// Memory: the program has m(m+1) columns and 2(m+1) rows plus its cuts.
#pragma once

#include "search/engine/LegUnits.h"
#include "search/engine/PrefixBound.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TSearchControl;

class TLinearProgramBound : public TPrefixBound {
public:
    // Solves stop early, leaving a weaker but valid bound, when control is cancelled.
    TLinearProgramBound(const TLegUnits &legs, const TSearchControl &control);
    ~TLinearProgramBound() override;

    // Called with the root's bound after each round of its solving (a root
    // with many places takes minutes): every round's bound holds.
    void OnRootRound(std::function<void(std::int64_t units)> report) { rootRound_ = std::move(report); }

    std::int64_t Root(std::int64_t limit) override;
    std::int64_t Quick(int depth, int place) const override;
    std::int64_t Enter(int depth, int place, std::int64_t limit) override;

    // Simplex iterations and cuts so far, for budgets and reports.
    std::uint64_t Iterations() const override;
    int Cuts() const;

    // Rounds of separation and solving at the root and at each other node.
    static constexpr int kRootRounds = 100;
    static constexpr int kNodeRounds = 4;
    static constexpr int kDualBits = 32;

private:
    class TProgram; // the solver's model, kept out of this header
    __extension__ typedef __int128 TWide;

    struct TNode {
        int first = 0;               // its first fixed place
        std::int64_t fixedUnits = 0; // units of its fixed legs
        TWide value = 0;             // the program's bound, in units times 2^kDualBits
        std::vector<TWide> into;     // per place a: the reduced cost d of the leg a -> first
    };

    std::int64_t Solve(TNode &node, int rounds, std::int64_t limit);
    std::int64_t PrefixUnits(const TNode &node, TWide extra) const;

    const TLegUnits &legs_;
    const TSearchControl &control_;
    int n_;
    std::unique_ptr<TProgram> program_;
    std::vector<TNode> nodes_;
    std::function<void(std::int64_t)> rootRound_;
};

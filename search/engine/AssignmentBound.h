// TAssignmentBound: the assignment bound for the open beginning of a route.
//
// The beginning of a node is a path from the fixed ends (index m) through the
// open places into the node's first place; closed by the fixed part, it is a
// cycle. Every cycle is an assignment of a successor to each open place and to
// the ends, so the cheapest assignment (rows: open places and the ends;
// columns: open places and the first place; the ends may not lead straight to
// the first place while places are open) bounds it. Entering a child fixes the
// leg place -> first; the child's assignment is the parent's with one row and
// one column gone, repaired by one or two shortest augmenting paths (Hungarian
// method with column prices, as Jonker and Volgenant), O(k^2) for k open places.
//
// The column prices are kept feasible, so a parent's bound plus the reduced
// cost of a leg bounds every child that uses the leg (Quick).
#pragma once

#include "search/engine/LegUnits.h"
#include "search/engine/PrefixBound.h"

#include <vector>

class TSearchControl;

class TAssignmentBound : public TPrefixBound {
public:
    // Root gives up, returning 0, when control is cancelled (the search stops then as well).
    TAssignmentBound(const TLegUnits &legs, const TSearchControl &control);

    std::int64_t Root(std::int64_t limit) override;
    std::int64_t Quick(int depth, int place) const override;
    std::int64_t Enter(int depth, int place, std::int64_t limit) override;

private:
    struct TNode : TOpenPart {
        std::vector<int> colOfRow, rowOfCol; // the assignment; -1 where free
        std::vector<std::int64_t> price;     // per column
        std::int64_t value = 0;              // units of the assignment
    };

    std::int64_t Cost(const TNode &node, int row, int col) const;
    std::int64_t RowPrice(const TNode &node, int row) const;
    void Augment(TNode &node, int row);
    void Settle(TNode &node) const;

    const TLegUnits &legs_;
    const TSearchControl &control_;
    int ends_; // index of the fixed ends: the number of free places
    std::vector<TNode> nodes_;
    std::vector<int> columns_, pred_; // scratch of Augment
    std::vector<std::int64_t> dist_;
};

/*
 * Computes lower bounds in whole units by keeping one cheapest assignment per search depth. Root
 * fills nodes_[0] from nothing and must come first; Enter derives the node at depth + 1 from the
 * one at depth, and Quick estimates a child from its parent without building it. Root and Enter
 * leave the repair to Augment and the sum to Settle. Between these calls an assigned cell has
 * reduced cost 0 and no permitted cell a negative one, which is what makes the results bounds.
 */
#include "search/engine/AssignmentBound.h"

#include "search/engine/SearchControl.h"

#include <algorithm>
#include <utility>

// nodes_ gets its full size here, one slot per depth, so the parent and child references in Enter
// stay valid.
TAssignmentBound::TAssignmentBound(const TLegUnits &legs, const TSearchControl &control)
    : legs_(legs), control_(control), ends_(legs.Size() - 1), nodes_(static_cast<std::size_t>(legs.Size())),
      pred_(static_cast<std::size_t>(legs.Size())), dist_(static_cast<std::size_t>(legs.Size()))
{
}

std::int64_t TAssignmentBound::Cost(const TNode &node, int row, int col) const
{
    if (row == ends_ && col == node.first && !node.open.empty())
        return TLegUnits::kForbidden; // the beginning would skip every open place
    return legs_.Units(row, col);
}

// The row's own price is not stored. An assigned cell has reduced cost 0, so it follows from that
// cell: cost 20 with column price 5 gives a row price of 15. The row must be assigned.
std::int64_t TAssignmentBound::RowPrice(const TNode &node, int row) const
{
    const int col = node.colOfRow[static_cast<std::size_t>(row)];
    return Cost(node, row, col) - node.price[static_cast<std::size_t>(col)];
}

std::int64_t TAssignmentBound::Root(std::int64_t)
{
    TNode &root = nodes_[0];
    const int n = legs_.Size();
    root.SetRoot(ends_);
    root.colOfRow.assign(static_cast<std::size_t>(n), -1);
    root.rowOfCol.assign(static_cast<std::size_t>(n), -1);
    root.price.assign(static_cast<std::size_t>(n), 0);
    // Column reduction, then one augmenting path per row.
    for (int col = 0; col < n; ++col) {
        std::int64_t lowest = TLegUnits::kForbidden;
        for (int row = 0; row < n; ++row)
            lowest = std::min(lowest, Cost(root, row, col));
        // A column with costs 7, 4 and 9 gets price 4, leaving 3, 0 and 5: nothing is negative, as
        // Augment's path search requires.
        root.price[static_cast<std::size_t>(col)] = lowest;
    }
    for (int row = 0; row < n; ++row) {
        if (control_.Cancelled())
            return 0; // never looked at: the search stops as well
        Augment(root, row);
    }
    Settle(root);
    return root.value;
}

std::int64_t TAssignmentBound::Quick(int depth, int place) const
{
    const TNode &node = nodes_[static_cast<std::size_t>(depth)];
    // With value 100, leg cost 30, row price 18 and column price 5 the leg adds 7, so the result
    // is 107. A leg the assignment already uses adds 0.
    const std::int64_t reduced = Cost(node, place, node.first) - RowPrice(node, place) -
                                 node.price[static_cast<std::size_t>(node.first)];
    return node.value + reduced;
}

std::int64_t TAssignmentBound::Enter(int depth, int place, std::int64_t)
{
    const TNode &parent = nodes_[static_cast<std::size_t>(depth)];
    TNode &child = nodes_[static_cast<std::size_t>(depth + 1)];
    // The parent is only read, so its other children can be entered later; each of them overwrites
    // this same slot.
    child.SetChild(parent, place);
    child.colOfRow = parent.colOfRow;
    child.rowOfCol = parent.rowOfCol;
    child.price = parent.price;
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    // Row `place` and column `first` leave; what they were assigned to becomes free.
    const int oldFirst = parent.first;
    // If `place` already led to the old first place, col equals oldFirst and row equals `place`:
    // both leave together and no other row loses its column.
    const int col = child.colOfRow[at(place)];
    child.colOfRow[at(place)] = -1;
    if (col != oldFirst)
        child.rowOfCol[at(col)] = -1;
    const int row = child.rowOfCol[at(oldFirst)];
    child.rowOfCol[at(oldFirst)] = -1;
    if (row != place)
        child.colOfRow[at(row)] = -1;
    // The ends may no longer lead to `place`, the new first place.
    if (!child.open.empty() && child.colOfRow[at(ends_)] == place) {
        child.colOfRow[at(ends_)] = -1;
        child.rowOfCol[at(place)] = -1;
    }
    if (row != place && child.colOfRow[at(row)] == -1)
        Augment(child, row);
    // Tested after the first repair, because `row` may itself have been the ends and is then
    // assigned already. Augment never leaves an assigned row free, so the order of the two repairs
    // does no harm.
    if (child.colOfRow[at(ends_)] == -1)
        Augment(child, ends_);
    Settle(child);
    return child.value;
}

// A shortest augmenting path from a free row over the reduced costs; the
// prices of the columns reached are lowered so that they stay feasible.
void TAssignmentBound::Augment(TNode &node, int start)
{
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    columns_ = node.open;
    columns_.push_back(node.first);
    for (const int col : columns_) {
        // The start row's own price is left out. It would shift these distances by the same
        // amount, so neither the choice of path nor the price changes depend on it.
        dist_[at(col)] = Cost(node, start, col) - node.price[at(col)];
        pred_[at(col)] = start;
    }
    std::size_t scanned = 0;
    int end = -1;
    std::int64_t reach = 0;
    while (end < 0) {
        std::size_t pick = scanned;
        for (std::size_t k = scanned + 1; k < columns_.size(); ++k)
            if (dist_[at(columns_[k])] < dist_[at(columns_[pick])])
                pick = k;
        // columns_ is kept in two parts: those before `scanned` have their final distance, the
        // rest are still open.
        std::swap(columns_[scanned], columns_[pick]);
        const int col = columns_[scanned];
        reach = dist_[at(col)];
        const int row = node.rowOfCol[at(col)];
        // A free column ends the path. One exists because the node has as many rows as columns and
        // the start row is free.
        if (row < 0) {
            end = col;
            break;
        }
        ++scanned;
        // Subtracting base adds reach and takes off the row's price, so d is the distance to
        // `other` by way of this row.
        const std::int64_t base = Cost(node, row, col) - node.price[at(col)] - reach;
        for (std::size_t k = scanned; k < columns_.size(); ++k) {
            const int other = columns_[k];
            const std::int64_t d = Cost(node, row, other) - node.price[at(other)] - base;
            if (d < dist_[at(other)]) {
                dist_[at(other)] = d;
                pred_[at(other)] = row;
            }
        }
    }
    // A column reached at 2 when the path ends at 5 is lowered by 3. The end column was reached at
    // exactly 5 and keeps its price.
    for (std::size_t k = 0; k < scanned; ++k)
        node.price[at(columns_[k])] += dist_[at(columns_[k])] - reach;
    for (int col = end;;) {
        // Walks back from the free column: each row takes the column in hand and gives up its old
        // one, which goes to the row before it on the path.
        const int row = pred_[at(col)];
        node.rowOfCol[at(col)] = row;
        std::swap(col, node.colOfRow[at(row)]);
        if (row == start)
            break;
    }
}

// Adds up real costs, not prices, over the ends and the open places; legs fixed higher up are not
// part of the value.
void TAssignmentBound::Settle(TNode &node) const
{
    node.value = Cost(node, ends_, node.colOfRow[static_cast<std::size_t>(ends_)]);
    for (const int row : node.open)
        node.value += Cost(node, row, node.colOfRow[static_cast<std::size_t>(row)]);
}

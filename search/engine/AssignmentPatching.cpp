/*
 * Builds an order of the free places by solving an assignment and merging its cycles into one.
 * Order copies the frame's legs into a square matrix, Assign picks a successor for each node, and
 * Cycles labels the loops this leaves. Order then joins loops by swapping successors until one is
 * left, and reads it off from node m. The successor list stays a permutation throughout, which the
 * cycle walks need in order to end.
 */
#include "search/engine/AssignmentPatching.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace AssignmentPatching {

namespace {

using TCosts = std::vector<std::vector<double>>;

// The successor of each node in a cheapest assignment (shortest augmenting
// paths with row and column potentials); the diagonal is never chosen.
std::vector<int> Assign(const TCosts &cost)
{
    const int n = static_cast<int>(cost.size());
    const double infinity = std::numeric_limits<double>::infinity();
    // u holds the row prices and v the column prices. Cost minus both stays at 0 or above, apart
    // from rounding, and is 0 on assigned cells.
    std::vector<double> u(static_cast<std::size_t>(n) + 1), v(u.size());
    std::vector<int> rowOf(u.size(), 0), way(u.size(), 0); // 1-based; column 0 is the root
    for (int row = 1; row <= n; ++row) {
        // The new row is parked in column 0, so the search starts from it like from any assigned
        // column; rowOf 0 marks a free column.
        rowOf[0] = row;
        int col = 0;
        std::vector<double> least(u.size(), infinity);
        std::vector<char> used(u.size(), 0);
        do {
            used[static_cast<std::size_t>(col)] = 1;
            const int r = rowOf[static_cast<std::size_t>(col)];
            double delta = infinity;
            int next = 0;
            for (int j = 1; j <= n; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                if (used[jj])
                    continue;
                // least[j] is the cheapest way found so far into column j from the rows reached,
                // and way[j] the column it came from.
                const double reduced =
                    cost[static_cast<std::size_t>(r - 1)][jj - 1] - u[static_cast<std::size_t>(r)] - v[jj];
                if (reduced < least[jj]) {
                    least[jj] = reduced;
                    way[jj] = col;
                }
                if (least[jj] < delta) {
                    delta = least[jj];
                    next = j;
                }
            }
            // Shifting the prices by delta brings the nearest unused column to reduced cost 0 and
            // keeps the assigned cells at 0. The unused columns' least values drop by the same
            // delta, so they need not be computed again.
            for (int j = 0; j <= n; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                if (used[jj]) {
                    u[static_cast<std::size_t>(rowOf[jj])] += delta;
                    v[jj] -= delta;
                } else {
                    least[jj] -= delta;
                }
            }
            col = next;
        } while (rowOf[static_cast<std::size_t>(col)] != 0);
        // Moves each row on the path one column forward, back to column 0, which hands over the
        // new row.
        do {
            const int previous = way[static_cast<std::size_t>(col)];
            rowOf[static_cast<std::size_t>(col)] = rowOf[static_cast<std::size_t>(previous)];
            col = previous;
        } while (col != 0);
    }
    std::vector<int> succ(static_cast<std::size_t>(n));
    // rowOf maps columns to rows, 1-based; the result maps rows to columns, 0-based.
    for (int j = 1; j <= n; ++j)
        succ[static_cast<std::size_t>(rowOf[static_cast<std::size_t>(j)] - 1)] = j - 1;
    return succ;
}

// The cycle of each node.
std::vector<int> Cycles(const std::vector<int> &succ, int &count)
{
    std::vector<int> cycle(succ.size(), -1);
    count = 0;
    for (std::size_t start = 0; start < succ.size(); ++start) {
        if (cycle[start] >= 0)
            continue;
        // In a permutation the walk can only close at its own start, so it never runs into a cycle
        // labelled earlier.
        for (auto x = start; cycle[x] < 0; x = static_cast<std::size_t>(succ[x]))
            cycle[x] = count;
        ++count;
    }
    return cycle;
}

} // namespace

std::vector<int> Order(const TRouteFrame &frame)
{
    // Node m stands for the fixed ends. Without free places n is 1, the node follows itself, and
    // the order comes out empty.
    const int m = frame.FreeCount(), n = m + 1;
    TCosts cost(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
    double largest = 0;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const double leg = a == b ? 0.0 : frame.CycleLeg(a, b);
            if (!std::isfinite(leg))
                return {};
            cost[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = leg;
            largest = std::max(largest, std::abs(leg));
        }
    }
    // Above any assignment that avoids the diagonal.
    for (int a = 0; a < n; ++a)
        cost[static_cast<std::size_t>(a)][static_cast<std::size_t>(a)] = 4 * n * (largest + 1);
    std::vector<int> succ = Assign(cost);
    const auto at = [&](int a, int b) {
        return cost[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    };
    for (;;) {
        int count = 0;
        const std::vector<int> cycle = Cycles(succ, count);
        if (count == 1)
            break;
        std::vector<int> size(static_cast<std::size_t>(count), 0);
        for (const int c : cycle)
            ++size[static_cast<std::size_t>(c)];
        // Among equally small cycles the first one labelled is taken.
        const auto smallest = static_cast<int>(std::min_element(size.begin(), size.end()) - size.begin());
        // Exchange a leg i -> i' of the smallest cycle with a leg j -> j' of another: i -> j', j -> i'.
        double best = std::numeric_limits<double>::infinity();
        int bi = -1, bj = -1;
        for (int i = 0; i < n; ++i) {
            if (cycle[static_cast<std::size_t>(i)] != smallest)
                continue;
            const int i1 = succ[static_cast<std::size_t>(i)];
            for (int j = 0; j < n; ++j) {
                if (cycle[static_cast<std::size_t>(j)] == smallest)
                    continue;
                const int j1 = succ[static_cast<std::size_t>(j)];
                const double change = at(i, j1) + at(j, i1) - at(i, i1) - at(j, j1);
                // The test on bi takes the first pair whatever its change, so the swap below has
                // valid indexes even if the arithmetic gave no finite number.
                if (bi < 0 || change < best) {
                    best = change;
                    bi = i;
                    bj = j;
                }
            }
        }
        // Swapping successors across two cycles makes them one, so each pass lowers the count by
        // one. From 0 -> 1 -> 0 and 2 -> 3 -> 2, swapping at 0 and 2 gives 0 -> 3 -> 2 -> 1 -> 0.
        // No node can come to follow itself, as the new successor lies in the other cycle.
        std::swap(succ[static_cast<std::size_t>(bi)], succ[static_cast<std::size_t>(bj)]);
    }
    std::vector<int> order;
    for (int x = succ[static_cast<std::size_t>(m)]; x != m; x = succ[static_cast<std::size_t>(x)])
        order.push_back(x);
    return order;
}

} // namespace AssignmentPatching

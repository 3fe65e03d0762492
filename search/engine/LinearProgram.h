// TLinearProgram: the subtour-elimination linear program over the legs of a
// route frame, on COIN-OR CLP's dual simplex, warm from solve to solve, with
// the exact evaluation of its duals. TLinearProgramBound and TLegBranching
// work on one such program.
//
// The model. The free places and the fixed ends (one node, index m of
// TLegUnits; or, where only the ends make legs differ both ways, two: the
// start S and the destination D, with the leg between them taken one way or
// the other by every route, so that a route read backwards has the same
// units) form a directed cycle, every route being one: a variable per leg
// a -> b in [0, 1], one leg out of and one into every node, for each set S
// found by SubtourCuts at least one leg out of S, and the combs found by
// CombCuts (legs counted both ways). Legs cost
// their TLegUnits units less a price per row and per column (the cheapest leg
// out of each node, then into it), which changes every route by the same whole
// number, Constant(), and keeps the solver's numbers small where every leg is
// near 1E15. The searches narrow it: a leg required (lower bound 1), a leg
// left out (upper bound 0), at least one of a few legs, or a route left out
// (a row of its own each).
//
// Only some legs are the solver's columns: the cheapest out of and into every
// node to begin with, then those the duals price below 0 (Solve adds them
// until none is), so that the solver works on a few legs per node instead of
// all of them. The others stay in the model at 0, and in its bound (below).
//
// Why its bounds hold, whatever the solver's rounding (the one argument; the
// legs' side is in LegUnits.h). For any numbers y, one per row (free for the
// degree rows, >= 0 for the rows that ask for at least), every route x that
// the narrowing leaves satisfies
//   c x = sum_rows y_r (A_r x) + sum_legs d_j x_j  >=  sum_rows y_r b_r + sum_legs min(d_j l_j, d_j u_j)
// with A_r the row, b_r its right-hand side, d_j = c_j - (column j of the
// rows) y and [l_j, u_j] the leg's bounds: the route meets every degree row
// exactly and every other row at least (where y_r >= 0). Cuts are met by every
// route; a row of the narrowing by every route it leaves. So the solver's
// duals, or its ray where the program has no solution, are only a good guess:
// they are rounded to multiples of 2^-kDualBits, negative duals of the other
// rows raised to 0, and the right-hand side computed in exact 128-bit integers
// over every leg, the solver's columns or not (Evaluate).
//
// Where every leg has as many units as the leg back (split ends included),
// the program is the same over pairs instead (Pairs()): a variable per pair
// {a, b}, the leg either way, two pairs at every node, each cut counting the
// pairs across its sets (a set's legs out and in). A route read backwards has
// the same units and the same pairs, and a route is a cycle of pairs read
// either way: the bound is the same, on half the columns and rows, and
// without the many equally good solutions that a leg and the leg back
// carrying a half each give the directed form. Column(a, b) == Column(b, a)
// then; From and To give the pair's nodes, the lower first; the narrowing
// works on pairs; and each leg's reduced cost is its pair's. The argument
// above holds as it stands, with pairs for legs and 2 on the degree rows.
//
// Memory: on legs, the program has m(m+1) columns and 2(m+1) rows plus its
// cuts; over pairs, half the columns and m + 1 rows.
#pragma once

#include "search/engine/LegUnits.h"

#include <cstdint>
#include <memory>
#include <vector>

class ClpFactorization;
class ClpSimplex;
class TSearchControl;

class TLinearProgram {
public:
    __extension__ typedef __int128 TWide;
    static constexpr int kDualBits = 32;

    // Solves stop early, leaving a weaker but valid bound, when control is cancelled.
    TLinearProgram(const TLegUnits &legs, const TSearchControl &control);
    ~TLinearProgram();
    TLinearProgram(const TLinearProgram &) = delete;
    TLinearProgram &operator=(const TLinearProgram &) = delete;

    // Nodes: the free places, then the ends, as one node or split into the
    // start and the destination (see SplitsEnds in the source).
    int Size() const { return n_; }
    bool SplitEnds() const { return dest_ != start_; }
    int EndsOutOf() const { return start_; } // the node a route's first leg leaves
    int EndsInto() const { return dest_; }   // the node a route's last leg enters
    std::int64_t Units(int a, int b) const { return units_[static_cast<std::size_t>(a * n_ + b)]; }
    // The units of a route, as the node after each node.
    std::int64_t RouteUnits(const std::vector<int> &next) const;
    // A route as the node after each node, from the free places in route
    // order, and back: read from the start on, or where the ends are split
    // and the cycle runs from the start into the destination, backwards.
    std::vector<int> NextOf(const std::vector<int> &order) const;
    std::vector<int> OrderOf(const std::vector<int> &next) const;
    // A value of Evaluate as whole units of a route (rounded up: a route has
    // whole units), less `fixed`, clamped to +-2^62.
    std::int64_t UnitsOf(TWide value, std::int64_t fixed = 0) const;
    // The solver's column of the leg a -> b, -1 while it has none.
    int Column(int a, int b) const { return column_[static_cast<std::size_t>(a * n_ + b)]; }
    // The leg's column, made where there is none.
    int Present(int a, int b);
    int From(int column) const { return legOf_[static_cast<std::size_t>(column)] / n_; }
    int To(int column) const { return legOf_[static_cast<std::size_t>(column)] % n_; }
    // Units of every route less the model's objective.
    std::int64_t Constant() const { return constant_; }
    // True when every leg has as many units as the leg back: then the
    // columns are pairs of nodes (see above).
    bool Pairs() const { return pairs_; }
    // The nodes by twins, those that may trade places in any route at no
    // cost: each has as many units to and from every other node, and as many
    // units to each other as back. Each group ascending, a node alone where it
    // has no twin.
    const std::vector<std::vector<int>> &Twins() const { return twins_; }

    // The legs of the node a search stands at: keeps the first `count` and
    // requires one more, when `column` >= 0. Undoes every narrowing first.
    void FixTo(std::size_t count, int column);
    std::size_t FixedCount() const { return stack_.size(); }
    int FixedColumn(std::size_t k) const { return stack_[k]; }

    // Narrowing, undone in the order it was made.
    std::size_t Mark() const { return changes_.size(); }
    void Exclude(int column);                      // upper bound 0
    void Require(const std::vector<int> &columns); // at least one of them
    // At least one of the columns taken, or all left out.
    void Narrow(bool take, const std::vector<int> &columns);
    // Every route but this one (as the node after each node), and where legs
    // have as many units as the legs back, but it backwards: a row of its own
    // that no other route shares enough of its legs to break (see the source).
    void LeaveOut(const std::vector<int> &next);
    // False when no route with the node's required legs (FixTo) meets that
    // narrowing: it leaves one of them out, or asks for one of a few legs
    // each of which leaves a place of them otherwise than they do.
    bool Admits(bool take, const std::vector<int> &columns) const;
    void Undo(std::size_t mark);

    // Solves, adding the legs the duals price below 0 as columns until there
    // are none; false when the program has no solution (or the cancel stopped
    // it). With `stopAtCutoff`, it stops once the objective is sure to exceed
    // `cutoff`; where there is no solution, it stops once the solver's ray
    // proves the cutoff.
    bool Solve(double cutoff, bool stopAtCutoff = true);
    // Guesses of what narrowing by each of a few splits (at least one of its
    // columns taken, or all left out) does to the solved program. Each probe
    // starts from the program's own basis and factorization, kept for all of
    // them: factorizing it anew for each would cost more than its steps. The
    // splits of several columns get a row each that asks nothing until a
    // probe raises it to 1. While it lives, nothing else changes the program;
    // afterwards the narrowing, the solution and the basis are as before.
    class TProbes {
    public:
        TProbes(TLinearProgram &program, std::vector<std::vector<int>> splits);
        ~TProbes();
        TProbes(const TProbes &) = delete;
        TProbes &operator=(const TProbes &) = delete;
        // The split's value on the columns there are after at most
        // `iterations` steps of the dual simplex, +inf where that exceeds
        // `cutoff` or has no solution.
        double Probe(bool take, std::size_t split, double cutoff, int iterations);

    private:
        struct TSaved;
        TLinearProgram &program_;
        std::vector<std::vector<int>> splits_;
        std::vector<int> rows_; // per split, its row, or -1
        // The basis and solution as they were, and with the splits' rows; of
        // the latter, the factorization and its basic variables.
        std::unique_ptr<TSaved> node_, base_;
        std::unique_ptr<ClpFactorization> factorization_;
        std::vector<int> pivots_;
    };
    double Value() const; // the solved program's objective
    // Adds the sets that the solution leaves too loosely connected and the
    // combs it breaks; false when there are neither.
    bool Separate();
    // Drops cuts that the solution does not meet tightly, once there are many.
    void Purge();

    // The exact bound of the current duals on the objective (see above), times
    // 2^kDualBits; `reduced`, where given, gets every leg's d (by leg a * n + b).
    TWide Evaluate(std::vector<TWide> *reduced) const;
    // Where the program has no solution: the best bound along the solver's ray.
    TWide EvaluateRay() const;

    // The solution, per column; true when every leg carries 0 or 1.
    const double *Solution() const;
    bool Integral() const;
    double Lower(int column) const;
    double Upper(int column) const;
    int Columns() const { return static_cast<int>(legOf_.size()); }

    std::uint64_t Iterations() const { return iterations_; }
    int Cuts() const { return static_cast<int>(rows_.size()); }

private:
    // A row beyond the degree rows: legs a -> b (as a * n + b) with how often
    // they count, at least `least` in all. A cut, or a row of the narrowing.
    struct TRow {
        std::vector<std::pair<int, int>> legs;
        std::int64_t least;
        bool narrowing = false;
    };
    struct TChange {
        int column; // -1: the last row of the narrowing
        double upper;
    };

    void FindTwins();
    void SetPrices(); // cost_ and constant_
    int DegreeRows() const { return pairs_ ? n_ : 2 * n_; }
    // The degree row that counts the legs into b: over pairs, b's only one.
    int IntoRow(int b) const { return pairs_ ? b : n_ + b; }
    // The leg a -> b as the model keeps it: over pairs, the lower node first.
    int LegOf(int a, int b) const { return pairs_ && b < a ? b * n_ + a : a * n_ + b; }
    // True where the model keeps the leg a -> b as it stands (a != b).
    bool Modelled(int a, int b) const { return !pairs_ || a < b; }
    // Over pairs, a row of legs counted both ways as one of pairs (each leg
    // and the leg back count alike).
    void Fold(TRow &row) const;
    TRow Row(const std::vector<std::vector<int>> &sets, bool bothWays, std::int64_t least) const;
    void AddRows(std::size_t from);
    void AddColumns(const std::vector<int> &legs);
    bool Price();      // adds the legs of the most negative reduced costs; false when there are none
    bool PriceByRay(); // adds legs that stop the ray of a program with no solution
    bool Widen();      // adds the cheapest legs of each node that are not columns
    bool RayExceeds(double cutoff) const;
    bool AddMost(std::vector<std::pair<double, int>> &legs); // (key, leg): those of the lowest keys
    // Per leg, what the numbers y (one per row) put on it: y of its degree rows and of the rows counting it.
    std::vector<double> OnLegs(const double *y) const;
    TWide EvaluateDuals(const std::vector<TWide> &y, std::vector<TWide> *reduced,
                        bool columnsOnly = false) const;
    std::vector<TWide> RoundedDuals(const double *y, const double *ray, double scale) const;

    int n_;
    int start_, dest_;                    // the ends: one node, or S and D
    std::unique_ptr<ClpSimplex> model_;   // kept out of this header
    std::vector<std::int64_t> units_;     // per leg a -> b
    std::vector<std::vector<int>> twins_; // the nodes by twins (Twins)
    std::int64_t constant_ = 0;
    bool pairs_ = true;
    std::vector<std::int64_t> cost_; // per leg a -> b, less the prices
    std::vector<int> column_;        // per leg a -> b, -1 on the diagonal
    std::vector<int> legOf_;         // per column, its leg a * n + b
    std::vector<int> stack_;         // the required columns of the node, one per depth
    std::vector<TChange> changes_;   // the narrowing, in order
    std::vector<TRow> rows_;         // per row after the degree rows
    std::uint64_t iterations_ = 0;
    bool columnsAdded_ = false; // since the last solve
    bool stopped_ = false;      // the last solve ended without an optimum
    bool probed_ = false;       // the solver's factorization is a probe's, not the basis's
};

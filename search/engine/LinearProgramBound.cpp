#include "search/engine/LinearProgramBound.h"

#include "search/engine/BlossomCuts.h"
#include "search/engine/SearchControl.h"
#include "search/engine/SubtourCuts.h"

#include <ClpEventHandler.hpp>
#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCutTolerance = 1e-6; // a set is cut when its legs out carry less than 1 - this
constexpr int kCutsPerRound = 64;
constexpr double kLargestDual = 0x1p60; // beyond, a dual is taken as 0 (still a valid choice)
constexpr std::int64_t kClamp = std::int64_t{1} << 62;
// From solve to solve, CLP keeps its work areas and factorization and skips what
// it can of setting them up (1 + 2 + 4): the model changes by a bound or a few rows.
constexpr int kKeepWorkAreas = 7;

// Stops the simplex when the search is cancelled.
class TCancelHandler : public ClpEventHandler {
public:
    explicit TCancelHandler(const TSearchControl &control) : control_(control) {}
    ClpEventHandler *clone() const override { return new TCancelHandler(*this); }
    int event(Event whichEvent) override
    {
        return whichEvent == endOfIteration && control_.Cancelled() ? 0 : -1;
    }

private:
    const TSearchControl &control_;
};

} // namespace

// The model and its cuts, by node index 0..n-1 (n - 1: the fixed ends).
class TLinearProgramBound::TProgram {
public:
    TProgram(const TLegUnits &legs, const TSearchControl &control) : n_(legs.Size())
    {
        const int n = n_;
        const auto at = [n](int a, int b) { return static_cast<std::size_t>(a * n + b); };
        // Row and column prices: the cheapest leg out of each node, then into it.
        std::vector<std::int64_t> out(static_cast<std::size_t>(n), kClamp),
            in(static_cast<std::size_t>(n), kClamp);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    out[static_cast<std::size_t>(a)] =
                        std::min(out[static_cast<std::size_t>(a)], legs.Units(a, b));
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    in[static_cast<std::size_t>(b)] = std::min(
                        in[static_cast<std::size_t>(b)], legs.Units(a, b) - out[static_cast<std::size_t>(a)]);
        constant_ = 0;
        for (int a = 0; a < n; ++a)
            constant_ += out[static_cast<std::size_t>(a)] + in[static_cast<std::size_t>(a)];
        cost_.assign(static_cast<std::size_t>(n * n), 0);
        column_.assign(static_cast<std::size_t>(n * n), -1);
        std::vector<CoinBigIndex> starts{0};
        std::vector<int> rows;
        std::vector<double> objective;
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                if (a == b)
                    continue;
                cost_[at(a, b)] =
                    legs.Units(a, b) - out[static_cast<std::size_t>(a)] - in[static_cast<std::size_t>(b)];
                column_[at(a, b)] = static_cast<int>(objective.size());
                objective.push_back(static_cast<double>(cost_[at(a, b)]));
                rows.push_back(a);
                rows.push_back(n + b);
                starts.push_back(static_cast<CoinBigIndex>(rows.size()));
            }
        }
        const auto columns = static_cast<int>(objective.size());
        const std::vector<double> elements(rows.size(), 1.0), lower(objective.size(), 0.0),
            upper(objective.size(), 1.0), rowBound(static_cast<std::size_t>(2 * n), 1.0);
        model_.setLogLevel(0);
        model_.scaling(0); // every coefficient is 1: scaling only costs time at each solve
        model_.loadProblem(columns, 2 * n, starts.data(), rows.data(), elements.data(), lower.data(),
                           upper.data(), objective.data(), rowBound.data(), rowBound.data());
        const TCancelHandler handler(control);
        model_.passInEventHandler(&handler);
        fixed_.assign(objective.size(), 0);
    }

    int Column(int a, int b) const { return column_[static_cast<std::size_t>(a * n_ + b)]; }
    std::int64_t Cost(int a, int b) const { return cost_[static_cast<std::size_t>(a * n_ + b)]; }
    std::int64_t Constant() const { return constant_; }

    // Keeps the legs of the first `count` fixings and fixes one more, when `column` >= 0.
    void FixTo(std::size_t count, int column)
    {
        while (stack_.size() > count) {
            model_.setColumnLower(stack_.back(), 0.0);
            fixed_[static_cast<std::size_t>(stack_.back())] = 0;
            stack_.pop_back();
        }
        if (column >= 0) {
            model_.setColumnLower(column, 1.0);
            fixed_[static_cast<std::size_t>(column)] = 1;
            stack_.push_back(column);
        }
    }

    void Solve()
    {
        model_.dual(0, kKeepWorkAreas);
        iterations_ += static_cast<std::uint64_t>(std::max(0, model_.numberIterations()));
    }

    // Adds the sets that the solution leaves too loosely connected, or where
    // there are none, the blossoms it breaks; false when there are neither.
    bool Separate()
    {
        const int n = n_;
        std::vector<double> x(static_cast<std::size_t>(n * n), 0.0);
        const double *solution = model_.primalColumnSolution();
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    x[static_cast<std::size_t>(a * n + b)] = solution[Column(a, b)];
        const std::size_t before = rows_.size();
        for (const auto &set : SubtourCuts::Violated(n, x, kCutTolerance, kCutsPerRound))
            rows_.push_back(Row({set}, false, 1));
        if (rows_.size() == before)
            for (const auto &blossom : BlossomCuts::Violated(n, x, kCutTolerance, kCutsPerRound)) {
                std::vector<std::vector<int>> sets{blossom.handle};
                for (const auto &[inside, outside] : blossom.teeth)
                    sets.push_back({inside, outside});
                const auto t = static_cast<std::int64_t>(blossom.teeth.size());
                rows_.push_back(Row(sets, true, 3 * t + 1));
            }
        if (rows_.size() == before)
            return false;
        std::vector<CoinBigIndex> starts{0};
        std::vector<int> columns;
        std::vector<double> elements, lower;
        for (std::size_t r = before; r < rows_.size(); ++r) {
            for (const auto &[leg, count] : rows_[r].legs) {
                columns.push_back(Column(leg / n, leg % n));
                elements.push_back(count);
            }
            starts.push_back(static_cast<CoinBigIndex>(columns.size()));
            lower.push_back(static_cast<double>(rows_[r].least));
        }
        const std::vector<double> upper(lower.size(), COIN_DBL_MAX);
        model_.addRows(static_cast<int>(lower.size()), lower.data(), upper.data(), starts.data(),
                       columns.data(), elements.data());
        return true;
    }

    // The exact bound of the current duals (see the header), in units times
    // 2^kDualBits without the constant; `reduced` gets every leg's d.
    TWide Evaluate(std::vector<TWide> &reduced) const
    {
        const int n = n_;
        const double *y = model_.dualRowSolution();
        const auto rounded = [](double dual) -> TWide {
            if (!(std::fabs(dual) < kLargestDual))
                return 0;
            return static_cast<TWide>(std::floor(std::ldexp(dual, kDualBits)));
        };
        reduced.assign(static_cast<std::size_t>(n * n), 0);
        TWide value = 0;
        std::vector<TWide> out(static_cast<std::size_t>(n)), in(static_cast<std::size_t>(n));
        for (int v = 0; v < n; ++v) {
            out[static_cast<std::size_t>(v)] = rounded(y[v]);
            in[static_cast<std::size_t>(v)] = rounded(y[n + v]);
            value += out[static_cast<std::size_t>(v)] + in[static_cast<std::size_t>(v)];
        }
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    reduced[static_cast<std::size_t>(a * n + b)] =
                        (static_cast<TWide>(Cost(a, b)) << kDualBits) - out[static_cast<std::size_t>(a)] -
                        in[static_cast<std::size_t>(b)];
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const TWide dual = std::max<TWide>(0, rounded(y[2 * n + static_cast<int>(r)]));
            if (dual == 0)
                continue;
            value += dual * rows_[r].least;
            for (const auto &[leg, count] : rows_[r].legs)
                reduced[static_cast<std::size_t>(leg)] -= dual * count;
        }
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                if (a == b)
                    continue;
                const TWide d = reduced[static_cast<std::size_t>(a * n + b)];
                value += fixed_[static_cast<std::size_t>(Column(a, b))] ? d : std::min<TWide>(d, 0);
            }
        }
        return value;
    }

    std::uint64_t Iterations() const { return iterations_; }
    int Cuts() const { return static_cast<int>(rows_.size()); }

private:
    // A cut: legs a -> b (as a * n + b) with how often they count, at least `least` in all.
    struct TRow {
        std::vector<std::pair<int, int>> legs;
        std::int64_t least;
    };

    // Counts, per leg, the sets it leaves (and with `bothWays`, enters).
    TRow Row(const std::vector<std::vector<int>> &sets, bool bothWays, std::int64_t least) const
    {
        const int n = n_;
        std::vector<int> count(static_cast<std::size_t>(n * n), 0);
        std::vector<char> member(static_cast<std::size_t>(n));
        for (const auto &set : sets) {
            std::fill(member.begin(), member.end(), 0);
            for (const int v : set)
                member[static_cast<std::size_t>(v)] = 1;
            for (const int a : set)
                for (int b = 0; b < n; ++b)
                    if (!member[static_cast<std::size_t>(b)]) {
                        ++count[static_cast<std::size_t>(a * n + b)];
                        if (bothWays)
                            ++count[static_cast<std::size_t>(b * n + a)];
                    }
        }
        TRow row{{}, least};
        for (int leg = 0; leg < n * n; ++leg)
            if (count[static_cast<std::size_t>(leg)] != 0)
                row.legs.emplace_back(leg, count[static_cast<std::size_t>(leg)]);
        return row;
    }

    int n_;
    ClpSimplex model_;
    std::int64_t constant_ = 0;
    std::vector<std::int64_t> cost_; // per leg a -> b, less the prices
    std::vector<int> column_;        // per leg a -> b, -1 on the diagonal
    std::vector<char> fixed_;        // per column
    std::vector<int> stack_;         // the fixed columns, one per depth
    std::vector<TRow> rows_;         // per cut row
    std::uint64_t iterations_ = 0;
};

TLinearProgramBound::TLinearProgramBound(const TLegUnits &legs, const TSearchControl &control)
    : legs_(legs), control_(control), n_(legs.Size()), nodes_(static_cast<std::size_t>(legs.Size()))
{
}

TLinearProgramBound::~TLinearProgramBound() = default;

std::uint64_t TLinearProgramBound::Iterations() const { return program_ ? program_->Iterations() : 0; }
int TLinearProgramBound::Cuts() const { return program_ ? program_->Cuts() : 0; }

std::int64_t TLinearProgramBound::PrefixUnits(const TNode &node, TWide extra) const
{
    const TWide scaled = node.value + extra;
    const TWide units = -((-scaled) >> kDualBits); // rounded up: a route has whole units
    const TWide prefix = units + program_->Constant() - node.fixedUnits;
    return static_cast<std::int64_t>(std::clamp<TWide>(prefix, -kClamp, kClamp));
}

std::int64_t TLinearProgramBound::Solve(TNode &node, int rounds, std::int64_t limit)
{
    std::vector<TWide> reduced;
    std::int64_t bound = 0;
    for (int round = 0; round < rounds; ++round) {
        program_->Solve();
        node.value = program_->Evaluate(reduced);
        bound = PrefixUnits(node, 0);
        if (&node == &nodes_[0] && rootRound_)
            rootRound_(bound);
        if (bound > limit || control_.Cancelled() || round + 1 == rounds || !program_->Separate())
            break;
    }
    node.into.resize(static_cast<std::size_t>(n_));
    for (int a = 0; a < n_; ++a)
        node.into[static_cast<std::size_t>(a)] =
            a == node.first ? 0 : reduced[static_cast<std::size_t>(a * n_ + node.first)];
    return bound;
}

std::int64_t TLinearProgramBound::Root(std::int64_t limit)
{
    if (!program_)
        program_ = std::make_unique<TProgram>(legs_, control_);
    program_->FixTo(0, -1);
    TNode &root = nodes_[0];
    root.first = n_ - 1;
    root.fixedUnits = 0;
    return Solve(root, kRootRounds, limit);
}

std::int64_t TLinearProgramBound::Quick(int depth, int place) const
{
    const TNode &node = nodes_[static_cast<std::size_t>(depth)];
    return PrefixUnits(node, std::max<TWide>(0, node.into[static_cast<std::size_t>(place)]));
}

std::int64_t TLinearProgramBound::Enter(int depth, int place, std::int64_t limit)
{
    const TNode &parent = nodes_[static_cast<std::size_t>(depth)];
    TNode &child = nodes_[static_cast<std::size_t>(depth + 1)];
    program_->FixTo(static_cast<std::size_t>(depth), program_->Column(place, parent.first));
    child.first = place;
    child.fixedUnits = parent.fixedUnits + legs_.Units(place, parent.first);
    return Solve(child, kNodeRounds, limit);
}

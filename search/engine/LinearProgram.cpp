#include "search/engine/LinearProgram.h"

#include "search/engine/CombCuts.h"
#include "search/engine/SearchControl.h"
#include "search/engine/SubtourCuts.h"
#include "util/Assert.h"

#include <ClpEventHandler.hpp>
#include <ClpFactorization.hpp>
#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kCutTolerance = 1e-6; // a set is cut when its legs out carry less than 1 - this
constexpr int kCutsPerRound = 64;
constexpr double kLargestDual = 0x1p60; // beyond, a dual is taken as 0 (still a valid choice)
constexpr std::int64_t kClamp = std::int64_t{1} << 62;
constexpr double kIntegral = 1e-9; // a leg carrying this close to 0 or 1 carries it
// From solve to solve, CLP keeps its work areas and factorization and skips what
// it can of setting them up (1 + 2 + 4): the model changes by a bound or a few rows.
constexpr int kKeepWorkAreas = 7;
constexpr int kKeepFactorization = 3;
constexpr int kKeepNothing = 1; // only the work areas' memory: the basis is factorized anew
// Cuts are dropped once there are this many per node, those with the most slack.
constexpr int kCutsPerNode = 3;
constexpr int kLeastCuts = 150;
constexpr double kSlack = 1e-3;
constexpr int kFirstLegs = 10;           // per node, out of it and into it: the first columns
constexpr int kPricedPerNode = 2;        // columns priced in at once, per node
constexpr double kPriceTolerance = 1e-6; // a reduced cost below minus this prices a leg in
constexpr double kRayTolerance = 1e-9;   // a leg's reduced cost falling faster than this along a ray stops it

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

// Where the legs between free places are as long both ways but those at the
// ends are not (a fixed start with a free destination, say), the ends become
// two nodes, the start S and the destination D, joined by a leg that every
// route takes one way or the other: a route is then a cycle S, its places, D,
// read either way with the same units, and the pairs of legs split as they do
// on symmetric legs.
namespace {

bool SplitsEnds(const TLegUnits &legs)
{
    const int ends = legs.Size() - 1;
    bool free = true, all = true;
    for (int a = 0; a <= ends; ++a)
        for (int b = 0; b < a; ++b) {
            const bool same = legs.Units(a, b) == legs.Units(b, a);
            all = all && same;
            free = free && (same || a == ends);
        }
    return free && !all;
}

} // namespace

TLinearProgram::TLinearProgram(const TLegUnits &legs, const TSearchControl &control)
    : n_(legs.Size() + (SplitsEnds(legs) ? 1 : 0)), start_(legs.Size() - 1), dest_(n_ - 1),
      model_(std::make_unique<ClpSimplex>())
{
    const int n = n_;
    units_.assign(static_cast<std::size_t>(n * n), 0);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            // The split ends: S out and D in as the ends were, each the same back; S and D joined at no cost.
            const auto original = [&](int node) { return node == dest_ ? start_ : node; };
            std::int64_t units = 0;
            if (a == b || (SplitEnds() && a >= start_ && b >= start_))
                units = 0;
            else if (SplitEnds() && (a == dest_ || b == start_))
                units = legs.Units(original(b), original(a));
            else
                units = legs.Units(original(a), original(b));
            units_[static_cast<std::size_t>(a * n + b)] = units;
        }
    FindTwins();
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < a; ++b)
            pairs_ = pairs_ && Units(a, b) == Units(b, a);
    SetPrices();
    column_.assign(static_cast<std::size_t>(n * n), -1);
    const std::vector<double> rowBound(static_cast<std::size_t>(DegreeRows()), pairs_ ? 2.0 : 1.0);
    const std::vector<CoinBigIndex> starts{0};
    model_->setLogLevel(0);
    model_->scaling(0); // every coefficient is 1: scaling only costs time at each solve
    model_->loadProblem(0, DegreeRows(), starts.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                        rowBound.data(), rowBound.data());
    const TCancelHandler handler(control);
    model_->passInEventHandler(&handler);
    Widen(); // the first columns: the cheapest legs out of and into each node
    if (SplitEnds()) {
        // Every route joins S and D: a row that no narrowing undoes and no purge drops.
        Present(start_, dest_);
        Present(dest_, start_);
        TRow joined{{{start_ * n + dest_, 1}, {dest_ * n + start_, 1}}, 1, true};
        Fold(joined);
        rows_.push_back(std::move(joined));
        AddRows(rows_.size() - 1);
    }
}

TLinearProgram::~TLinearProgram() = default;

// Row and column prices: the cheapest leg out of each node, then into it; over
// pairs, half the cheapest pair at each node, rounded down, on both its ends.
void TLinearProgram::SetPrices()
{
    const int n = n_;
    const auto at = [n](int a, int b) { return static_cast<std::size_t>(a * n + b); };
    std::vector<std::int64_t> out(static_cast<std::size_t>(n), kClamp),
        in(static_cast<std::size_t>(n), kClamp);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b)
                out[static_cast<std::size_t>(a)] = std::min(out[static_cast<std::size_t>(a)], Units(a, b));
    if (pairs_) {
        for (int a = 0; a < n; ++a) {
            // floor(x / 2) also for negative units
            const std::int64_t half = out[static_cast<std::size_t>(a)] >> 1;
            out[static_cast<std::size_t>(a)] = half;
            in[static_cast<std::size_t>(a)] = half;
        }
    } else {
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    in[static_cast<std::size_t>(b)] = std::min(
                        in[static_cast<std::size_t>(b)], Units(a, b) - out[static_cast<std::size_t>(a)]);
    }
    constant_ = 0;
    for (int a = 0; a < n; ++a)
        constant_ += out[static_cast<std::size_t>(a)] + in[static_cast<std::size_t>(a)];
    cost_.assign(static_cast<std::size_t>(n * n), 0);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b)
                cost_[at(a, b)] =
                    Units(a, b) - out[static_cast<std::size_t>(a)] - in[static_cast<std::size_t>(b)];
}

void TLinearProgram::Fold(TRow &row) const
{
    if (!pairs_)
        return;
    const int n = n_;
    std::vector<std::pair<int, int>> folded;
    for (const auto &[leg, count] : row.legs) {
        const int a = leg / n, b = leg % n;
        if (a < b) {
            folded.emplace_back(leg, count);
        } else {
            // the leg back: its count must be the leg's
            TRASSILO_ASSERT(std::find(row.legs.begin(), row.legs.end(), std::pair{b * n + a, count}) !=
                            row.legs.end());
        }
    }
    row.legs = std::move(folded);
}

void TLinearProgram::FindTwins()
{
    const auto twins = [&](int a, int b) {
        if (Units(a, b) != Units(b, a))
            return false;
        for (int k = 0; k < n_; ++k)
            if (k != a && k != b && (Units(a, k) != Units(b, k) || Units(k, a) != Units(k, b)))
                return false;
        return true;
    };
    for (int a = 0; a < n_; ++a) {
        // A twin of a twin is a twin: one of a group tells.
        auto found = std::find_if(twins_.begin(), twins_.end(),
                                  [&](const std::vector<int> &group) { return twins(group.front(), a); });
        if (found == twins_.end())
            found = twins_.emplace(twins_.end());
        found->push_back(a);
    }
}

const double *TLinearProgram::Solution() const { return model_->primalColumnSolution(); }
double TLinearProgram::Lower(int column) const { return model_->columnLower()[column]; }
double TLinearProgram::Upper(int column) const { return model_->columnUpper()[column]; }

std::int64_t TLinearProgram::RouteUnits(const std::vector<int> &next) const
{
    std::int64_t units = 0;
    for (int a = 0; a < n_; ++a)
        units += Units(a, next[static_cast<std::size_t>(a)]);
    return units;
}

std::vector<int> TLinearProgram::NextOf(const std::vector<int> &order) const
{
    std::vector<int> next(static_cast<std::size_t>(n_));
    int at = start_;
    for (const int place : order) {
        next[static_cast<std::size_t>(at)] = place;
        at = place;
    }
    next[static_cast<std::size_t>(at)] = dest_;
    if (SplitEnds())
        next[static_cast<std::size_t>(dest_)] = start_;
    return next;
}

std::vector<int> TLinearProgram::OrderOf(const std::vector<int> &next) const
{
    std::vector<int> order;
    for (int at = next[static_cast<std::size_t>(start_)]; at != dest_ && at != start_;
         at = next[static_cast<std::size_t>(at)])
        order.push_back(at);
    if (SplitEnds() && next[static_cast<std::size_t>(start_)] == dest_) {
        for (int at = next[static_cast<std::size_t>(dest_)]; at != start_;
             at = next[static_cast<std::size_t>(at)])
            order.push_back(at);
        std::reverse(order.begin(), order.end());
    }
    return order;
}

std::int64_t TLinearProgram::UnitsOf(TWide value, std::int64_t fixed) const
{
    const TWide units = -((-value) >> kDualBits) + constant_ - fixed;
    return static_cast<std::int64_t>(std::clamp<TWide>(units, -kClamp, kClamp));
}
int TLinearProgram::Present(int a, int b)
{
    if (Column(a, b) < 0)
        AddColumns({a * n_ + b});
    return Column(a, b);
}

void TLinearProgram::AddColumns(const std::vector<int> &legs)
{
    const int n = n_;
    const int first = Columns();
    std::vector<int> fresh; // over pairs, each pair once
    for (const int given : legs) {
        const int leg = LegOf(given / n, given % n);
        if (column_[static_cast<std::size_t>(leg)] >= 0)
            continue;
        column_[static_cast<std::size_t>(leg)] = first + static_cast<int>(fresh.size());
        if (pairs_)
            column_[static_cast<std::size_t>(leg % n * n + leg / n)] = column_[static_cast<std::size_t>(leg)];
        legOf_.push_back(leg);
        fresh.push_back(leg);
    }
    if (fresh.empty())
        return;
    std::vector<std::vector<std::pair<int, double>>> entries(fresh.size());
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        const int leg = fresh[k];
        entries[k] = {{leg / n, 1.0}, {IntoRow(leg % n), 1.0}};
    }
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (const auto &[leg, count] : rows_[r].legs) {
            const int column = column_[static_cast<std::size_t>(leg)];
            if (column >= first)
                entries[static_cast<std::size_t>(column - first)].emplace_back(
                    DegreeRows() + static_cast<int>(r), count);
        }
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> rows;
    std::vector<double> elements, objective;
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        for (const auto &[row, element] : entries[k]) {
            rows.push_back(row);
            elements.push_back(element);
        }
        starts.push_back(static_cast<CoinBigIndex>(rows.size()));
        objective.push_back(static_cast<double>(cost_[static_cast<std::size_t>(fresh[k])]));
    }
    const std::vector<double> lower(fresh.size(), 0.0), upper(fresh.size(), 1.0);
    columnsAdded_ = true;
    model_->addColumns(static_cast<int>(fresh.size()), lower.data(), upper.data(), objective.data(),
                       starts.data(), rows.data(), elements.data());
}

// Legs the duals price below 0, the most negative first: they could lower the
// program's value, so they become columns.
bool TLinearProgram::Price()
{
    const int n = n_;
    const std::vector<double> dual = OnLegs(model_->dualRowSolution());
    std::vector<double> d(static_cast<std::size_t>(n * n), 0.0);
    for (std::size_t leg = 0; leg < d.size(); ++leg)
        d[leg] = static_cast<double>(cost_[leg]) - dual[leg];
    std::vector<std::pair<double, int>> negative;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b && Modelled(a, b) && Column(a, b) < 0 &&
                d[static_cast<std::size_t>(a * n + b)] < -kPriceTolerance)
                negative.emplace_back(d[static_cast<std::size_t>(a * n + b)], a * n + b);
    return AddMost(negative);
}

std::vector<double> TLinearProgram::OnLegs(const double *y) const
{
    const int n = n_;
    std::vector<double> on(static_cast<std::size_t>(n * n), 0.0);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            on[static_cast<std::size_t>(a * n + b)] = y[a] + y[IntoRow(b)];
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const double weight = y[static_cast<std::size_t>(DegreeRows()) + r];
        if (weight != 0)
            for (const auto &[leg, count] : rows_[r].legs)
                on[static_cast<std::size_t>(leg)] += weight * count;
    }
    return on;
}

// Makes columns of the legs with the lowest keys, as many as kPricedPerNode per node.
bool TLinearProgram::AddMost(std::vector<std::pair<double, int>> &legs)
{
    if (legs.empty())
        return false;
    const auto most = std::min(legs.size(), static_cast<std::size_t>(kPricedPerNode * n_));
    std::partial_sort(legs.begin(), legs.begin() + static_cast<std::ptrdiff_t>(most), legs.end());
    std::vector<int> chosen;
    for (std::size_t k = 0; k < most; ++k)
        chosen.push_back(legs[k].second);
    AddColumns(chosen);
    return true;
}

void TLinearProgram::FixTo(std::size_t count, int column)
{
    Undo(0);
    while (stack_.size() > count) {
        model_->setColumnLower(stack_.back(), 0.0);
        stack_.pop_back();
    }
    if (column >= 0) {
        model_->setColumnLower(column, 1.0);
        stack_.push_back(column);
    }
}

void TLinearProgram::Exclude(int column)
{
    changes_.push_back({column, model_->columnUpper()[column]});
    model_->setColumnUpper(column, 0.0);
}

void TLinearProgram::Require(const std::vector<int> &columns)
{
    if (columns.size() == 1) {
        changes_.push_back({columns[0], -1.0});
        model_->setColumnLower(columns[0], 1.0);
        return;
    }
    TRow row{{}, 1, true};
    for (const int column : columns)
        row.legs.emplace_back(legOf_[static_cast<std::size_t>(column)], 1);
    rows_.push_back(std::move(row));
    AddRows(rows_.size() - 1);
    changes_.push_back({-1, 0.0});
}

void TLinearProgram::LeaveOut(const std::vector<int> &next)
{
    // Another cycle through every node shares at most n - 3 of the route's
    // legs: the one or two legs left to choose are then the route's own, or
    // two that close two cycles. Counted both ways, at most n - 2: n - 1 of
    // them make a path whose ends only the route's last leg joins.
    std::vector<int> legs;
    for (int a = 0; a < n_; ++a) {
        const int b = next[static_cast<std::size_t>(a)];
        legs.push_back(a * n_ + b);
        if (pairs_)
            legs.push_back(b * n_ + a);
    }
    // Each leg once: with two nodes, the legs are each other's back.
    std::sort(legs.begin(), legs.end());
    legs.erase(std::unique(legs.begin(), legs.end()), legs.end());
    TRow row{{}, (pairs_ ? 2 : 3) - n_, true};
    for (const int leg : legs)
        row.legs.emplace_back(leg, -1);
    Fold(row);
    rows_.push_back(std::move(row));
    AddRows(rows_.size() - 1);
    changes_.push_back({-1, 0.0});
}

void TLinearProgram::Narrow(bool take, const std::vector<int> &columns)
{
    if (take) {
        Require(columns);
    } else {
        for (const int column : columns)
            Exclude(column);
    }
}

bool TLinearProgram::Admits(bool take, const std::vector<int> &columns) const
{
    const auto required = [&](int column) {
        return std::find(stack_.begin(), stack_.end(), column) != stack_.end();
    };
    // Another required leg out of its start or into its end; over pairs, two
    // other pairs required at one of its nodes.
    const auto barred = [&](int column) {
        if (pairs_) {
            const auto at = [&](int node) {
                return std::count_if(stack_.begin(), stack_.end(), [&](int other) {
                    return other != column && (From(other) == node || To(other) == node);
                });
            };
            return at(From(column)) >= 2 || at(To(column)) >= 2;
        }
        return std::any_of(stack_.begin(), stack_.end(), [&](int other) {
            return other != column && (From(other) == From(column) || To(other) == To(column));
        });
    };
    return take ? !std::all_of(columns.begin(), columns.end(), barred)
                : std::none_of(columns.begin(), columns.end(), required);
}

void TLinearProgram::Undo(std::size_t mark)
{
    while (changes_.size() > mark) {
        const TChange change = changes_.back();
        changes_.pop_back();
        if (change.column >= 0 && change.upper < 0) {
            model_->setColumnLower(change.column, 0.0);
        } else if (change.column >= 0) {
            model_->setColumnUpper(change.column, change.upper);
        } else {
            // The narrowing's rows come and go last in, first out; cuts may lie after them.
            std::size_t r = rows_.size();
            while (!rows_[--r].narrowing) {
            }
            const int row = DegreeRows() + static_cast<int>(r);
            model_->deleteRows(1, &row);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(r));
        }
    }
}

bool TLinearProgram::Solve(double cutoff, bool stopAtCutoff)
{
    model_->setDualObjectiveLimit(stopAtCutoff ? cutoff : std::numeric_limits<double>::max());
    bool fresh = false, priced = false;
    for (;;) {
        // New columns need the work areas set up anew (skipping that, the
        // solver misses their reduced costs), and so does a solve that goes
        // on where the cutoff stopped the last.
        const int keep = fresh                       ? 0
                         : probed_                   ? kKeepNothing
                         : columnsAdded_ || stopped_ ? kKeepFactorization
                                                     : kKeepWorkAreas;
        // Legs priced in leave the optimum a solution still, one the primal simplex goes on from.
        if (priced && !fresh)
            model_->primal(0, keep);
        else
            model_->dual(0, keep);
        columnsAdded_ = probed_ = priced = false;
        iterations_ += static_cast<std::uint64_t>(std::max(0, model_->numberIterations()));
        const int status = model_->status();
        stopped_ = status != 0;
        // An optimum that breaks its bounds or prices (legs near 1E15, say): once more from the start.
        if (status == 0 && !fresh &&
            (model_->numberDualInfeasibilities() > 0 || model_->numberPrimalInfeasibilities() > 0)) {
            fresh = true;
            continue;
        }
        if (status == 0 && Price()) {
            priced = true;
            continue;
        }
        // No solution on the columns there are: legs that are not columns may
        // give one, unless the ray proves the cutoff over every leg already.
        if (status == 1 && !model_->isDualObjectiveLimitReached() && !RayExceeds(cutoff) &&
            (PriceByRay() || Widen()))
            continue;
        break;
    }
    return model_->status() == 0 && model_->numberPrimalInfeasibilities() == 0 &&
           model_->numberDualInfeasibilities() == 0;
}

double TLinearProgram::Value() const { return model_->objectiveValue(); }

// The solver's basis and solution, as a solve left them.
struct TLinearProgram::TProbes::TSaved {
    explicit TSaved(const ClpSimplex &model)
    {
        const int cols = model.numberColumns(), rows = model.numberRows();
        const auto copy = [](const auto *from, int count) { return std::vector(from, from + count); };
        status = copy(model.statusArray(), cols + rows);
        x = copy(model.primalColumnSolution(), cols);
        activity = copy(model.primalRowSolution(), rows);
        y = copy(model.dualRowSolution(), rows);
        d = copy(model.dualColumnSolution(), cols);
        value = model.objectiveValue();
        solved = model.status();
        secondary = model.secondaryStatus();
    }
    void Restore(ClpSimplex &model) const
    {
        std::copy(status.begin(), status.end(), model.statusArray());
        std::copy(x.begin(), x.end(), model.primalColumnSolution());
        std::copy(activity.begin(), activity.end(), model.primalRowSolution());
        std::copy(y.begin(), y.end(), model.dualRowSolution());
        std::copy(d.begin(), d.end(), model.dualColumnSolution());
        model.setObjectiveValue(value);
        model.setProblemStatus(solved);
        model.setSecondaryStatus(secondary);
    }

    std::vector<unsigned char> status;
    std::vector<double> x, activity, y, d;
    double value = 0;
    int solved = 0, secondary = 0;
};

TLinearProgram::TProbes::TProbes(TLinearProgram &program, std::vector<std::vector<int>> splits)
    : program_(program), splits_(std::move(splits)), rows_(splits_.size(), -1)
{
    ClpSimplex &model = *program_.model_;
    node_ = std::make_unique<TSaved>(model);
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> columns;
    for (std::size_t k = 0; k < splits_.size(); ++k) {
        if (splits_[k].size() < 2)
            continue;
        rows_[k] = model.numberRows() + static_cast<int>(starts.size()) - 1;
        columns.insert(columns.end(), splits_[k].begin(), splits_[k].end());
        starts.push_back(static_cast<CoinBigIndex>(columns.size()));
    }
    const int added = static_cast<int>(starts.size()) - 1;
    if (added > 0) {
        const std::vector<double> elements(columns.size(), 1.0), lower(static_cast<std::size_t>(added), 0.0),
            upper(static_cast<std::size_t>(added), COIN_DBL_MAX);
        model.addRows(added, lower.data(), upper.data(), starts.data(), columns.data(), elements.data());
    }
    // The rows' slacks join the basis, factorized here once for every probe,
    // with no step: cuts added since the solve are the probes' to meet.
    const int most = model.maximumIterations();
    model.setMaximumIterations(0);
    model.dual(0, kKeepWorkAreas);
    model.setMaximumIterations(most);
    base_ = std::make_unique<TSaved>(model);
    factorization_ = std::make_unique<ClpFactorization>(*model.factorization());
    pivots_.assign(model.pivotVariable(), model.pivotVariable() + model.numberRows());
}

TLinearProgram::TProbes::~TProbes()
{
    ClpSimplex &model = *program_.model_;
    std::vector<int> drop;
    for (const int row : rows_)
        if (row >= 0)
            drop.push_back(row);
    if (!drop.empty())
        model.deleteRows(static_cast<int>(drop.size()), drop.data());
    node_->Restore(model);
    program_.probed_ = true;
}

double TLinearProgram::TProbes::Probe(bool take, std::size_t split, double cutoff, int iterations)
{
    ClpSimplex &model = *program_.model_;
    // Bounds only: a pair taken through its row, the rest as the program narrows.
    const int row = take ? rows_[split] : -1;
    const std::size_t mark = program_.Mark();
    if (row >= 0)
        model.setRowLower(row, 1.0);
    else
        program_.Narrow(take, splits_[split]);
    const int most = model.maximumIterations();
    model.setMaximumIterations(iterations);
    model.setDualObjectiveLimit(cutoff);
    model.dual(0, kKeepWorkAreas);
    program_.iterations_ += static_cast<std::uint64_t>(std::max(0, model.numberIterations()));
    const int outcome = model.status();
    const double guess =
        outcome == 0 || outcome == 3 ? model.objectiveValue() : std::numeric_limits<double>::infinity();
    model.setMaximumIterations(most);
    if (row >= 0)
        model.setRowLower(row, 0.0);
    else
        program_.Undo(mark);
    // The next probe starts where this one did.
    base_->Restore(model);
    model.setFactorization(*factorization_);
    std::copy(pivots_.begin(), pivots_.end(), model.pivotVariable());
    return guess > cutoff ? std::numeric_limits<double>::infinity() : guess;
}

// Where the columns admit no solution, the solver's ray proves it: moving the
// duals along it raises their bound without end. The legs that are not
// columns but whose reduced cost falls along the ray stop it; they become
// columns, those that stop it most first.
bool TLinearProgram::PriceByRay()
{
    const std::unique_ptr<double[]> ray(model_->infeasibilityRay());
    if (!ray)
        return false;
    const int n = n_;
    // The ray's sign differs between CLP's versions: the one that raises the bound on the columns.
    const double *y = model_->dualRowSolution();
    const double sign = EvaluateDuals(RoundedDuals(y, ray.get(), 0x1p20), nullptr, true) >=
                                EvaluateDuals(RoundedDuals(y, ray.get(), -0x1p20), nullptr, true)
                            ? 1.0
                            : -1.0;
    const std::vector<double> along = OnLegs(ray.get());
    std::vector<std::pair<double, int>> stopping;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b && Modelled(a, b) && Column(a, b) < 0 &&
                sign * along[static_cast<std::size_t>(a * n + b)] > kRayTolerance)
                stopping.emplace_back(-sign * along[static_cast<std::size_t>(a * n + b)], a * n + b);
    return AddMost(stopping);
}

bool TLinearProgram::RayExceeds(double cutoff) const
{
    if (!(cutoff < 0x1p62))
        return false;
    const TWide scaled = static_cast<TWide>(std::ceil(std::ldexp(cutoff, kDualBits)));
    return EvaluateRay() > scaled;
}

// The cheapest legs out of and into each node that are not columns yet.
bool TLinearProgram::Widen()
{
    const int n = n_;
    std::vector<int> cheapest, others;
    std::vector<char> chosen(static_cast<std::size_t>(n * n), 0);
    for (const bool outOf : {true, false})
        for (int a = 0; a < n && (outOf || !pairs_); ++a) {
            const auto leg = [&](int b) { return static_cast<std::size_t>(outOf ? LegOf(a, b) : b * n + a); };
            others.clear();
            for (int b = 0; b < n; ++b)
                if (b != a && column_[leg(b)] < 0)
                    others.push_back(b);
            const auto keep = static_cast<std::ptrdiff_t>(std::min(others.size(), std::size_t{kFirstLegs}));
            std::partial_sort(others.begin(), others.begin() + keep, others.end(),
                              [&](int b, int c) { return cost_[leg(b)] < cost_[leg(c)]; });
            for (std::ptrdiff_t k = 0; k < keep; ++k)
                if (!chosen[leg(others[static_cast<std::size_t>(k)])]++)
                    cheapest.push_back(static_cast<int>(leg(others[static_cast<std::size_t>(k)])));
        }
    if (cheapest.empty())
        return false;
    AddColumns(cheapest);
    return true;
}

bool TLinearProgram::Integral() const
{
    const double *x = Solution();
    for (int column = 0; column < Columns(); ++column)
        if (x[column] > kIntegral && x[column] < 1 - kIntegral)
            return false;
    return true;
}

bool TLinearProgram::Separate()
{
    const int n = n_;
    std::vector<double> x(static_cast<std::size_t>(n * n), 0.0);
    const double *solution = model_->primalColumnSolution();
    for (int column = 0; column < Columns(); ++column) {
        const int leg = legOf_[static_cast<std::size_t>(column)];
        if (pairs_) { // half the pair each way: one leg out of and into every node, as on legs
            x[static_cast<std::size_t>(leg)] = solution[column] / 2;
            x[static_cast<std::size_t>(leg % n * n + leg / n)] = solution[column] / 2;
        } else {
            x[static_cast<std::size_t>(leg)] = solution[column];
        }
    }
    const std::size_t before = rows_.size();
    for (const auto &set : SubtourCuts::Violated(n, x, kCutTolerance, kCutsPerRound))
        rows_.push_back(Row({set}, false, 1));
    for (const auto &comb : CombCuts::Violated(n, x, kCutTolerance, kCutsPerRound)) {
        std::vector<std::vector<int>> sets{comb.handle};
        sets.insert(sets.end(), comb.teeth.begin(), comb.teeth.end());
        const auto t = static_cast<std::int64_t>(comb.teeth.size());
        rows_.push_back(Row(sets, true, 3 * t + 1));
    }
    if (rows_.size() == before)
        return false;
    AddRows(before);
    return true;
}

void TLinearProgram::AddRows(std::size_t from)
{
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> columns;
    std::vector<double> elements, lower;
    for (std::size_t r = from; r < rows_.size(); ++r) {
        for (const auto &[leg, count] : rows_[r].legs) {
            const int column = column_[static_cast<std::size_t>(leg)];
            if (column >= 0) {
                columns.push_back(column);
                elements.push_back(count);
            }
        }
        starts.push_back(static_cast<CoinBigIndex>(columns.size()));
        lower.push_back(static_cast<double>(rows_[r].least));
    }
    const std::vector<double> upper(lower.size(), COIN_DBL_MAX);
    model_->addRows(static_cast<int>(lower.size()), lower.data(), upper.data(), starts.data(), columns.data(),
                    elements.data());
}

void TLinearProgram::Purge()
{
    const int most = std::max(kLeastCuts, kCutsPerNode * n_);
    if (Cuts() <= most)
        return;
    const double *activity = model_->primalRowSolution();
    std::vector<int> drop;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (!rows_[r].narrowing &&
            activity[DegreeRows() + static_cast<int>(r)] > static_cast<double>(rows_[r].least) + kSlack)
            drop.push_back(DegreeRows() + static_cast<int>(r));
    if (drop.empty())
        return;
    model_->deleteRows(static_cast<int>(drop.size()), drop.data());
    std::size_t kept = 0, next = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (next < drop.size() && drop[next] == DegreeRows() + static_cast<int>(r)) {
            ++next;
            continue;
        }
        if (kept != r) // moving a row onto itself would empty it
            rows_[kept] = std::move(rows_[r]);
        ++kept;
    }
    rows_.resize(kept);
}

// The row that asks for at least `least` legs leaving the sets (and with
// `bothWays`, entering them). Each set's legs out may also be written with
// the legs inside it: with one leg out of and one into every node, the legs
// out of a set T number |T| less those inside it, and so do those into it;
// and T may be either side of the cut. Of the three forms, the row takes the
// one with the fewest legs that are columns: the solver's time grows with
// them. Every route meets the row as it meets the cut.
TLinearProgram::TRow TLinearProgram::Row(const std::vector<std::vector<int>> &sets, bool bothWays,
                                         std::int64_t least) const
{
    const int n = n_;
    if (pairs_ && !bothWays) { // a cycle leaves a set as often as it enters it
        bothWays = true;
        least *= 2;
    }
    const int ways = bothWays ? 2 : 1;
    std::vector<char> member(static_cast<std::size_t>(n));
    std::vector<std::pair<int, int>> legs;
    for (const auto &set : sets) {
        std::fill(member.begin(), member.end(), 0);
        for (const int v : set)
            member[static_cast<std::size_t>(v)] = 1;
        // Columns inside the set, inside the rest, and across (out of the set, both ways where asked).
        int in = 0, rest = 0, across = 0;
        for (const int leg : legOf_) {
            const bool ma = member[static_cast<std::size_t>(leg / n)],
                       mb = member[static_cast<std::size_t>(leg % n)];
            if (ma && mb)
                ++in;
            else if (!ma && !mb)
                ++rest;
            else if (ma || bothWays)
                ++across;
        }
        if (across <= std::min(in, rest)) {
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b)
                    if (member[static_cast<std::size_t>(a)] != member[static_cast<std::size_t>(b)] &&
                        (member[static_cast<std::size_t>(a)] || bothWays))
                        legs.emplace_back(a * n + b, 1);
            continue;
        }
        const char inside = in <= rest ? 1 : 0;
        std::vector<int> side;
        for (int v = 0; v < n; ++v)
            if (member[static_cast<std::size_t>(v)] == inside)
                side.push_back(v);
        least -= ways * static_cast<std::int64_t>(side.size());
        for (const int a : side)
            for (const int b : side)
                if (a != b)
                    legs.emplace_back(a * n + b, -ways);
    }
    std::sort(legs.begin(), legs.end());
    TRow row{{}, least};
    for (const auto &[leg, count] : legs) {
        if (!row.legs.empty() && row.legs.back().first == leg)
            row.legs.back().second += count;
        else
            row.legs.emplace_back(leg, count);
    }
    std::erase_if(row.legs, [](const std::pair<int, int> &leg) { return leg.second == 0; });
    // Both ways, where the right-hand side and every count are even (a comb
    // of odd t written inside its sets: 3t + 1 less even counts), halved.
    if (bothWays && least % 2 == 0 &&
        std::all_of(row.legs.begin(), row.legs.end(), [](const auto &leg) { return leg.second % 2 == 0; })) {
        row.least /= 2;
        for (auto &leg : row.legs)
            leg.second /= 2;
    }
    Fold(row);
    return row;
}

// The duals y + scale * ray (the ray where given), rounded; those of the rows
// that ask for at least raised to 0.
std::vector<TLinearProgram::TWide> TLinearProgram::RoundedDuals(const double *y, const double *ray,
                                                                double scale) const
{
    const auto rows = static_cast<std::size_t>(DegreeRows()) + rows_.size();
    std::vector<TWide> rounded(rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        const double dual = y[r] + (ray ? scale * ray[r] : 0.0);
        if (!(std::fabs(dual) < kLargestDual))
            continue;
        rounded[r] = static_cast<TWide>(std::floor(std::ldexp(dual, kDualBits)));
        if (r >= static_cast<std::size_t>(DegreeRows()))
            rounded[r] = std::max<TWide>(0, rounded[r]);
    }
    return rounded;
}

TLinearProgram::TWide TLinearProgram::EvaluateDuals(const std::vector<TWide> &y, std::vector<TWide> *reduced,
                                                    bool columnsOnly) const
{
    const int n = n_;
    std::vector<TWide> d(static_cast<std::size_t>(n * n), 0);
    TWide value = 0;
    for (int v = 0; v < DegreeRows(); ++v)
        value += (pairs_ ? 2 : 1) * y[static_cast<std::size_t>(v)];
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b && Modelled(a, b))
                d[static_cast<std::size_t>(a * n + b)] =
                    (static_cast<TWide>(cost_[static_cast<std::size_t>(a * n + b)]) << kDualBits) -
                    y[static_cast<std::size_t>(a)] - y[static_cast<std::size_t>(IntoRow(b))];
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const TWide dual = y[static_cast<std::size_t>(DegreeRows()) + r];
        if (dual == 0)
            continue;
        value += dual * rows_[r].least;
        for (const auto &[leg, count] : rows_[r].legs)
            d[static_cast<std::size_t>(leg)] -= dual * count;
    }
    // A leg that is not a column has the bounds [0, 1].
    const double *lower = model_->columnLower();
    const double *upper = model_->columnUpper();
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            if (a == b || !Modelled(a, b))
                continue;
            const int column = Column(a, b);
            if (column < 0 && columnsOnly)
                continue;
            const TWide dj = d[static_cast<std::size_t>(a * n + b)];
            const bool low = column >= 0 && lower[column] > 0, high = column < 0 || upper[column] > 0;
            value += dj > 0 ? (low ? dj : 0) : (high ? dj : 0);
        }
    if (pairs_) // each leg's reduced cost is its pair's
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < a; ++b)
                d[static_cast<std::size_t>(a * n + b)] = d[static_cast<std::size_t>(b * n + a)];
    if (reduced)
        *reduced = std::move(d);
    return value;
}

TLinearProgram::TWide TLinearProgram::Evaluate(std::vector<TWide> *reduced) const
{
    return EvaluateDuals(RoundedDuals(model_->dualRowSolution(), nullptr, 0), reduced);
}

TLinearProgram::TWide TLinearProgram::EvaluateRay() const
{
    TWide best = Evaluate(nullptr);
    const std::unique_ptr<double[]> ray(model_->infeasibilityRay());
    if (!ray)
        return best;
    // The ray's sign and scale differ between CLP's versions: both signs, growing steps.
    for (const double sign : {1.0, -1.0})
        for (double scale = 1; scale <= 0x1p40; scale *= 16)
            best =
                std::max(best, EvaluateDuals(RoundedDuals(model_->dualRowSolution(), ray.get(), sign * scale),
                                             nullptr));
    return best;
}

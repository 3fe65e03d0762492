#include "search/engine/CombCuts.h"

#include "search/engine/BlossomCuts.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <numeric>

namespace CombCuts {

namespace {

// A second look counts legs within this of 0 or 1 as 0 or 1: other parts and blocks show.
constexpr double kNearlyWhole = 0.1;

// The symmetric weights, w(a, b) = x(a, b) + x(b, a), and each place's w({a}).
class TWeights {
public:
    TWeights(int n, const std::vector<double> &x) : n_(n), w_(static_cast<std::size_t>(n * n), 0.0)
    {
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    w_[static_cast<std::size_t>(a * n + b)] =
                        x[static_cast<std::size_t>(a * n + b)] + x[static_cast<std::size_t>(b * n + a)];
        neighbours_.resize(static_cast<std::size_t>(n));
        for (int a = 0; a < n; ++a) {
            degree_.push_back(std::accumulate(w_.begin() + a * n, w_.begin() + (a + 1) * n, 0.0));
            for (int b = 0; b < n; ++b)
                if (b != a && w_[static_cast<std::size_t>(a * n + b)] != 0)
                    neighbours_[static_cast<std::size_t>(a)].push_back(b);
        }
    }
    int Size() const { return n_; }
    double operator()(int a, int b) const { return w_[static_cast<std::size_t>(a * n_ + b)]; }
    double Degree(int a) const { return degree_[static_cast<std::size_t>(a)]; }
    // The places joined to `a` by a weight above 0.
    const std::vector<int> &Neighbours(int a) const { return neighbours_[static_cast<std::size_t>(a)]; }

private:
    int n_;
    std::vector<double> w_;
    std::vector<double> degree_;
    std::vector<std::vector<int>> neighbours_;
};

double CutWeight(const TWeights &w, const std::vector<int> &set)
{
    const int n = w.Size();
    std::vector<char> in(static_cast<std::size_t>(n), 0);
    for (const int v : set)
        in[static_cast<std::size_t>(v)] = 1;
    double weight = 0;
    for (const int a : set)
        for (int b = 0; b < n; ++b)
            if (!in[static_cast<std::size_t>(b)])
                weight += w(a, b);
    return weight;
}

// The comb on `handle` with an odd number (at least 3) of the candidate
// teeth, those that lower the left side less 3t + 1 most, when it is broken.
void Close(const TWeights &w, double tolerance, std::vector<int> handle,
           std::vector<std::vector<int>> candidates, std::vector<TComb> &found)
{
    std::vector<std::pair<double, std::size_t>> gain; // w(T) - 3 per candidate
    for (std::size_t k = 0; k < candidates.size(); ++k)
        gain.emplace_back(CutWeight(w, candidates[k]) - 3, k);
    std::sort(gain.begin(), gain.end());
    std::size_t t = 0;
    double side = CutWeight(w, handle); // left side less 3t
    while (t < gain.size() && gain[t].first < 0)
        side += gain[t++].first;
    if (t % 2 == 0) {
        // One tooth more or one fewer, whichever keeps the left side lower.
        const bool more = t < gain.size() && (t == 0 || gain[t].first < -gain[t - 1].first);
        if (more)
            side += gain[t++].first;
        else if (t > 0)
            side -= gain[--t].first;
    }
    if (t < 3 || side >= 1 - tolerance)
        return;
    TComb comb;
    std::sort(handle.begin(), handle.end());
    comb.handle = std::move(handle);
    for (std::size_t k = 0; k < t; ++k) {
        auto &tooth = candidates[gain[k].second];
        std::sort(tooth.begin(), tooth.end());
        comb.teeth.push_back(std::move(tooth));
    }
    std::sort(comb.teeth.begin(), comb.teeth.end());
    if (std::any_of(found.begin(), found.end(), [&](const TComb &other) {
            return other.handle == comb.handle && other.teeth == comb.teeth;
        }))
        return;
    assert(IsComb(w.Size(), comb));
    found.push_back(std::move(comb));
}

// The legs that carry 1 from a place of the handle to one outside it, as
// teeth of two places where neither is `used` by a tooth yet (then both are).
void PairTeeth(const TWeights &w, double tolerance, const std::vector<int> &handle,
               const std::vector<char> &inHandle, std::vector<char> &used,
               std::vector<std::vector<int>> &teeth)
{
    for (const int a : handle)
        for (int b = 0; b < w.Size() && !used[static_cast<std::size_t>(a)]; ++b)
            if (!inHandle[static_cast<std::size_t>(b)] && !used[static_cast<std::size_t>(b)] &&
                w(a, b) >= 1 - tolerance) {
                used[static_cast<std::size_t>(a)] = used[static_cast<std::size_t>(b)] = 1;
                teeth.push_back({a, b});
            }
}

// A tooth grown from the handle's place `root` outward, one place at a time,
// the one most joined to it first; of the sets met, the one of least weight
// around it. Empty where none is below 3 (such a tooth cannot help).
std::vector<int> Grow(const TWeights &w, double tolerance, int root, const std::vector<char> &inHandle,
                      const std::vector<char> &used)
{
    const int n = w.Size();
    std::vector<double> joined(static_cast<std::size_t>(n), 0.0); // w(u, T)
    std::vector<char> inTooth(static_cast<std::size_t>(n), 0);
    std::vector<int> tooth{root};
    inTooth[static_cast<std::size_t>(root)] = 1;
    // The places that may join: outside the handle, in no tooth yet, joined to
    // this one by more than the tolerance (weights only add up, so they stay).
    std::vector<int> frontier;
    const auto open = [&](int u) {
        return !inHandle[static_cast<std::size_t>(u)] && !used[static_cast<std::size_t>(u)] &&
               !inTooth[static_cast<std::size_t>(u)];
    };
    const auto join = [&](int from) {
        for (const int u : w.Neighbours(from)) {
            const bool was = joined[static_cast<std::size_t>(u)] > tolerance;
            joined[static_cast<std::size_t>(u)] += w(from, u);
            if (!was && joined[static_cast<std::size_t>(u)] > tolerance && open(u))
                frontier.push_back(u);
        }
    };
    join(root);
    double weight = w.Degree(root), least = 3 - tolerance;
    std::size_t best = 0;
    while (static_cast<int>(tooth.size()) < n / 2 && least > 2 + tolerance) {
        // The one most joined to the tooth, of equals the lowest.
        const auto most = std::min_element(frontier.begin(), frontier.end(), [&](int u, int v) {
            const double ju = joined[static_cast<std::size_t>(u)], jv = joined[static_cast<std::size_t>(v)];
            return ju > jv || (ju == jv && u < v);
        });
        if (most == frontier.end())
            break;
        const int next = *most;
        *most = frontier.back();
        frontier.pop_back();
        weight += w.Degree(next) - 2 * joined[static_cast<std::size_t>(next)];
        inTooth[static_cast<std::size_t>(next)] = 1;
        tooth.push_back(next);
        join(next);
        if (weight < least) {
            least = weight;
            best = tooth.size();
        }
    }
    tooth.resize(best);
    return tooth;
}

// Padberg and Hong's blossoms on each part. Where two teeth would end at the
// same place outside, that place joins the handle instead (both leave, the
// number of teeth keeps its parity) and its own legs that carry 1 out count.
void Blossoms(const TWeights &w, double epsilon, double tolerance, const std::vector<std::vector<int>> &parts,
              int most, std::vector<TComb> &found)
{
    const int n = w.Size();
    for (const auto &part : parts) {
        if (static_cast<int>(found.size()) >= most)
            return;
        if (part.size() < 3)
            continue;
        std::vector<int> handle = part;
        std::vector<char> inHandle(static_cast<std::size_t>(n), 0);
        for (const int v : handle)
            inHandle[static_cast<std::size_t>(v)] = 1;
        for (bool grown = true; grown && static_cast<int>(handle.size()) <= n - 3;) {
            grown = false;
            std::vector<int> ends(static_cast<std::size_t>(n), 0);
            for (const int a : handle)
                for (int b = 0; b < n; ++b)
                    if (!inHandle[static_cast<std::size_t>(b)] && w(a, b) >= 1 - epsilon)
                        ++ends[static_cast<std::size_t>(b)];
            for (int b = 0; b < n; ++b)
                if (ends[static_cast<std::size_t>(b)] > 1) {
                    inHandle[static_cast<std::size_t>(b)] = 1;
                    handle.push_back(b);
                    grown = true;
                }
        }
        if (static_cast<int>(handle.size()) > n - 3)
            continue;
        std::vector<char> used(static_cast<std::size_t>(n), 0);
        std::vector<std::vector<int>> teeth;
        PairTeeth(w, epsilon, handle, inHandle, used, teeth);
        Close(w, tolerance, std::move(handle), std::move(teeth), found);
    }
}

// The blocks of a part: the largest sets of its places that no single place
// disconnects (Hopcroft and Tarjan's depth-first search).
void Blocks(const std::vector<std::vector<int>> &adjacent, std::vector<std::vector<int>> &blocks)
{
    const auto n = adjacent.size();
    std::vector<int> order(n, 0), low(n, 0), stack;
    int visited = 0;
    const std::function<void(int)> visit = [&](int u) {
        order[static_cast<std::size_t>(u)] = low[static_cast<std::size_t>(u)] = ++visited;
        stack.push_back(u);
        for (const int v : adjacent[static_cast<std::size_t>(u)]) {
            if (order[static_cast<std::size_t>(v)] == 0) {
                visit(v);
                low[static_cast<std::size_t>(u)] =
                    std::min(low[static_cast<std::size_t>(u)], low[static_cast<std::size_t>(v)]);
                if (low[static_cast<std::size_t>(v)] >= order[static_cast<std::size_t>(u)]) {
                    std::vector<int> block{u};
                    for (int top = -1; top != v; stack.pop_back())
                        block.push_back(top = stack.back());
                    blocks.push_back(std::move(block));
                }
            } else {
                low[static_cast<std::size_t>(u)] =
                    std::min(low[static_cast<std::size_t>(u)], order[static_cast<std::size_t>(v)]);
            }
        }
    };
    for (std::size_t u = 0; u < n; ++u)
        if (order[u] == 0 && !adjacent[u].empty()) {
            visit(static_cast<int>(u));
            stack.clear();
        }
}

// Block combs: each block, and each union of two blocks that share a place,
// as the handle.
void BlockCombs(const TWeights &w, double epsilon, double tolerance,
                const std::vector<std::vector<int>> &adjacent, int most, std::vector<TComb> &found)
{
    const int n = w.Size();
    std::vector<std::vector<int>> blocks;
    Blocks(adjacent, blocks);
    std::vector<std::vector<int>> blocksOf(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < blocks.size(); ++k)
        for (const int v : blocks[k])
            blocksOf[static_cast<std::size_t>(v)].push_back(static_cast<int>(k));
    std::vector<std::vector<int>> handles;
    for (const auto &block : blocks)
        if (block.size() >= 3)
            handles.push_back(block);
    for (int v = 0; v < n; ++v) {
        const auto &of = blocksOf[static_cast<std::size_t>(v)];
        for (std::size_t i = 0; i + 1 < of.size(); ++i) {
            std::vector<int> handle = blocks[static_cast<std::size_t>(of[i])];
            for (const int u : blocks[static_cast<std::size_t>(of[i + 1])])
                if (u != v)
                    handle.push_back(u);
            handles.push_back(std::move(handle));
        }
    }
    for (auto &handle : handles) {
        if (static_cast<int>(found.size()) >= most)
            return;
        if (static_cast<int>(handle.size()) > n - 3)
            continue;
        std::vector<char> inHandle(static_cast<std::size_t>(n), 0), used(static_cast<std::size_t>(n), 0);
        for (const int v : handle)
            inHandle[static_cast<std::size_t>(v)] = 1;
        std::vector<std::vector<int>> teeth;
        for (const int v : handle) {
            if (blocksOf[static_cast<std::size_t>(v)].size() < 2)
                continue;
            auto tooth = Grow(w, tolerance, v, inHandle, used);
            if (tooth.size() < 2)
                continue;
            for (const int u : tooth)
                used[static_cast<std::size_t>(u)] = 1;
            teeth.push_back(std::move(tooth));
        }
        PairTeeth(w, epsilon, handle, inHandle, used, teeth);
        Close(w, tolerance, std::move(handle), std::move(teeth), found);
    }
}

} // namespace

double Weight(int n, const std::vector<double> &x, const TComb &comb)
{
    const TWeights w(n, x);
    double weight = CutWeight(w, comb.handle);
    for (const auto &tooth : comb.teeth)
        weight += CutWeight(w, tooth);
    return weight;
}

bool IsComb(int n, const TComb &comb)
{
    std::vector<char> inHandle(static_cast<std::size_t>(n), 0), inTooth(static_cast<std::size_t>(n), 0);
    for (const int v : comb.handle) {
        if (v < 0 || v >= n || inHandle[static_cast<std::size_t>(v)])
            return false;
        inHandle[static_cast<std::size_t>(v)] = 1;
    }
    if (comb.teeth.size() < 3 || comb.teeth.size() % 2 == 0)
        return false;
    for (const auto &tooth : comb.teeth) {
        bool in = false, out = false;
        for (const int v : tooth) {
            if (v < 0 || v >= n || inTooth[static_cast<std::size_t>(v)])
                return false;
            inTooth[static_cast<std::size_t>(v)] = 1;
            (inHandle[static_cast<std::size_t>(v)] ? in : out) = true;
        }
        if (!in || !out)
            return false;
    }
    return true;
}

std::vector<TComb> Violated(int n, const std::vector<double> &x, double tolerance, int most)
{
    const TWeights w(n, x);
    std::vector<TComb> found;
    for (const double epsilon : {tolerance, kNearlyWhole}) {
        std::vector<std::vector<int>> adjacent(static_cast<std::size_t>(n)), parts;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (b != a && w(a, b) > epsilon && w(a, b) < 1 - epsilon)
                    adjacent[static_cast<std::size_t>(a)].push_back(b);
        std::vector<char> seen(static_cast<std::size_t>(n), 0);
        for (int root = 0; root < n; ++root) {
            if (seen[static_cast<std::size_t>(root)])
                continue;
            std::vector<int> part{root};
            seen[static_cast<std::size_t>(root)] = 1;
            for (std::size_t k = 0; k < part.size(); ++k)
                for (const int b : adjacent[static_cast<std::size_t>(part[k])])
                    if (!seen[static_cast<std::size_t>(b)]) {
                        seen[static_cast<std::size_t>(b)] = 1;
                        part.push_back(b);
                    }
            parts.push_back(std::move(part));
        }
        Blossoms(w, epsilon, tolerance, parts, most, found);
        BlockCombs(w, epsilon, tolerance, adjacent, most, found);
    }
    // The exact blossoms only where the heuristics find nothing: added every
    // round, their rows slowed the branch and cut more than they saved.
    if (found.empty())
        found = BlossomCuts::Violated(n, x, tolerance, most);
    return found;
}

} // namespace CombCuts

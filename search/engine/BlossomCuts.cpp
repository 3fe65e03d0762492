#include "search/engine/BlossomCuts.h"

#include "search/engine/CutTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace BlossomCuts {

namespace {

constexpr double kSupport = 1e-9; // a weight below this is none

struct TBlossom {
    double side = 0;        // the left side
    std::vector<int> teeth; // indices into the legs across
    std::vector<std::pair<int, int>> across;
};

// The best odd set of teeth on the handle: the legs across it of weight above
// 1/2, and where their number is even, the one nearest 1/2 in or out.
// `near`: per place, the places joined to it by a weight, in order.
TBlossom Best(int n, const std::vector<double> &w, const std::vector<std::vector<int>> &near,
              const std::vector<char> &inHandle)
{
    TBlossom blossom;
    for (int a = 0; a < n; ++a)
        if (inHandle[static_cast<std::size_t>(a)])
            for (const int b : near[static_cast<std::size_t>(a)])
                if (!inHandle[static_cast<std::size_t>(b)])
                    blossom.across.emplace_back(a, b);
    std::size_t nearest = 0;
    double least = 2;
    for (std::size_t k = 0; k < blossom.across.size(); ++k) {
        const auto [a, b] = blossom.across[k];
        const double weight = w[static_cast<std::size_t>(a * n + b)];
        if (weight > 0.5) {
            blossom.teeth.push_back(static_cast<int>(k));
            blossom.side += 1 - weight;
        } else {
            blossom.side += weight;
        }
        if (std::fabs(1 - 2 * weight) < least) {
            least = std::fabs(1 - 2 * weight);
            nearest = k;
        }
    }
    if (blossom.teeth.size() % 2 == 0 && !blossom.across.empty()) {
        const auto it = std::find(blossom.teeth.begin(), blossom.teeth.end(), static_cast<int>(nearest));
        if (it != blossom.teeth.end())
            blossom.teeth.erase(it);
        else
            blossom.teeth.insert(
                std::lower_bound(blossom.teeth.begin(), blossom.teeth.end(), static_cast<int>(nearest)),
                static_cast<int>(nearest));
        blossom.side += least;
    }
    return blossom;
}

// A place that two teeth share, -1 where they share none.
int Shared(const TBlossom &blossom, int n)
{
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    for (const int k : blossom.teeth)
        for (const int v : {blossom.across[static_cast<std::size_t>(k)].first,
                            blossom.across[static_cast<std::size_t>(k)].second}) {
            if (seen[static_cast<std::size_t>(v)])
                return v;
            seen[static_cast<std::size_t>(v)] = 1;
        }
    return -1;
}

} // namespace

std::vector<CombCuts::TComb> Violated(int n, const std::vector<double> &x, double tolerance, int most)
{
    std::vector<double> w(static_cast<std::size_t>(n * n), 0.0);
    std::vector<std::vector<int>> near(
        static_cast<std::size_t>(n)); // per place, those joined to it, ascending
    std::vector<TCutTree::TEdge> edges;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const double weight =
                x[static_cast<std::size_t>(a * n + b)] + x[static_cast<std::size_t>(b * n + a)];
            w[static_cast<std::size_t>(a * n + b)] = w[static_cast<std::size_t>(b * n + a)] = weight;
            if (weight > kSupport) {
                near[static_cast<std::size_t>(a)].push_back(b);
                near[static_cast<std::size_t>(b)].push_back(a);
            }
            // Early solutions may join two places both ways (w up to 2): no capacity then.
            if (weight > kSupport && weight < 1 - kSupport)
                edges.push_back({a, b, std::min(weight, 1 - weight)});
        }
    const TCutTree tree(n, edges);
    std::vector<std::pair<double, CombCuts::TComb>> found;
    for (int k = 1; k < n; ++k) {
        // A cut of capacity 1 or more cannot hold a broken blossom.
        if (tree.CutCapacity(k) >= 1 - tolerance)
            continue;
        std::vector<char> inHandle = tree.Side(k);
        TBlossom blossom = Best(n, w, near, inHandle);
        for (int moves = 0; moves < n && blossom.side < 1 - tolerance; ++moves) {
            const int v = Shared(blossom, n);
            if (v < 0)
                break;
            inHandle[static_cast<std::size_t>(v)] ^= 1;
            blossom = Best(n, w, near, inHandle);
        }
        if (blossom.side >= 1 - tolerance || blossom.teeth.size() < 3 || Shared(blossom, n) >= 0)
            continue;
        CombCuts::TComb comb;
        for (int v = 0; v < n; ++v)
            if (inHandle[static_cast<std::size_t>(v)])
                comb.handle.push_back(v);
        for (const int t : blossom.teeth) {
            const auto [a, b] = blossom.across[static_cast<std::size_t>(t)];
            comb.teeth.push_back({std::min(a, b), std::max(a, b)});
        }
        std::sort(comb.teeth.begin(), comb.teeth.end());
        if (std::any_of(found.begin(), found.end(), [&](const auto &other) {
                return other.second.handle == comb.handle && other.second.teeth == comb.teeth;
            }))
            continue;
        found.emplace_back(blossom.side, std::move(comb));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<CombCuts::TComb> combs;
    for (std::size_t k = 0; k < found.size() && static_cast<int>(k) < most; ++k)
        combs.push_back(std::move(found[k].second));
    return combs;
}

} // namespace BlossomCuts

#include "search/engine/SubtourCuts.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <set>
#include <utility>

namespace SubtourCuts {

namespace {

struct TPhaseCut {
    double value;
    std::vector<int> members; // original places on the phase's last side
};

// Stoer and Wagner: n - 1 phases, each ending in the cut around its last
// vertex, which is then merged into the one before. The least of these cuts is
// a minimum cut. A solution carries weight on few legs, so each phase follows
// the legs that carry some (lists of neighbours) and takes the next vertex
// from a heap: a phase costs about its legs times a logarithm, not n^2.
std::vector<TPhaseCut> PhaseCuts(int n, const std::vector<double> &x)
{
    const auto at = [n](int a, int b) { return static_cast<std::size_t>(a * n + b); };
    std::vector<double> w(static_cast<std::size_t>(n * n), 0.0);
    std::vector<std::vector<int>> near(static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b) {
                w[at(a, b)] = x[at(a, b)] + x[at(b, a)];
                if (w[at(a, b)] > 0)
                    near[static_cast<std::size_t>(a)].push_back(b);
            }
    std::vector<std::vector<int>> members(static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a)
        members[static_cast<std::size_t>(a)] = {a};
    std::vector<int> alive(static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a)
        alive[static_cast<std::size_t>(a)] = a;
    std::vector<char> dead(static_cast<std::size_t>(n), 0), added(static_cast<std::size_t>(n));
    std::vector<double> key(static_cast<std::size_t>(n));
    std::vector<TPhaseCut> cuts;
    std::priority_queue<std::pair<double, int>> heap;
    while (alive.size() > 1) {
        for (const int v : alive) {
            key[static_cast<std::size_t>(v)] = 0;
            added[static_cast<std::size_t>(v)] = 0;
            heap.emplace(0.0, v);
        }
        int previous = -1, last = -1;
        for (std::size_t step = 0; step < alive.size(); ++step) {
            int pick = -1;
            while (pick < 0) { // entries whose key has grown since are stale
                const auto [value, v] = heap.top();
                heap.pop();
                if (!added[static_cast<std::size_t>(v)] && value == key[static_cast<std::size_t>(v)])
                    pick = v;
            }
            added[static_cast<std::size_t>(pick)] = 1;
            previous = last;
            last = pick;
            for (const int v : near[static_cast<std::size_t>(pick)])
                if (!dead[static_cast<std::size_t>(v)] && !added[static_cast<std::size_t>(v)]) {
                    key[static_cast<std::size_t>(v)] += w[at(pick, v)];
                    heap.emplace(key[static_cast<std::size_t>(v)], v);
                }
        }
        heap = {};
        cuts.push_back({key[static_cast<std::size_t>(last)], members[static_cast<std::size_t>(last)]});
        // Merge the last vertex into the one before.
        for (const int v : near[static_cast<std::size_t>(last)]) {
            if (v == previous || dead[static_cast<std::size_t>(v)])
                continue;
            if (w[at(previous, v)] == 0) {
                near[static_cast<std::size_t>(previous)].push_back(v);
                near[static_cast<std::size_t>(v)].push_back(previous);
            }
            w[at(previous, v)] += w[at(last, v)];
            w[at(v, previous)] = w[at(previous, v)];
        }
        dead[static_cast<std::size_t>(last)] = 1;
        auto &into = members[static_cast<std::size_t>(previous)];
        const auto &from = members[static_cast<std::size_t>(last)];
        into.insert(into.end(), from.begin(), from.end());
        alive.erase(std::find(alive.begin(), alive.end(), last));
    }
    return cuts;
}

// The connected parts of the legs that carry weight: each part but the one
// with the last place is a cut of weight 0.
std::vector<std::vector<int>> Parts(int n, const std::vector<double> &x, double tolerance)
{
    std::vector<int> part(static_cast<std::size_t>(n), -1);
    std::vector<std::vector<int>> parts;
    for (int root = 0; root < n; ++root) {
        if (part[static_cast<std::size_t>(root)] >= 0)
            continue;
        const int id = static_cast<int>(parts.size());
        parts.push_back({root});
        part[static_cast<std::size_t>(root)] = id;
        for (std::size_t k = 0; k < parts.back().size(); ++k) {
            const int a = parts.back()[k];
            for (int b = 0; b < n; ++b) {
                if (part[static_cast<std::size_t>(b)] < 0 &&
                    x[static_cast<std::size_t>(a * n + b)] + x[static_cast<std::size_t>(b * n + a)] >
                        tolerance) {
                    part[static_cast<std::size_t>(b)] = id;
                    parts.back().push_back(b);
                }
            }
        }
    }
    return parts;
}

// The side without place n - 1, sorted.
std::vector<int> Normalised(int n, std::vector<int> side)
{
    if (std::find(side.begin(), side.end(), n - 1) != side.end()) {
        std::vector<char> in(static_cast<std::size_t>(n), 0);
        for (const int v : side)
            in[static_cast<std::size_t>(v)] = 1;
        side.clear();
        for (int v = 0; v < n; ++v)
            if (!in[static_cast<std::size_t>(v)])
                side.push_back(v);
    }
    std::sort(side.begin(), side.end());
    return side;
}

} // namespace

std::vector<std::vector<int>> Violated(int n, const std::vector<double> &x, double tolerance, int most)
{
    std::set<std::vector<int>> found;
    const auto offer = [&](const std::vector<int> &side) {
        if (static_cast<int>(found.size()) < most && !side.empty() && static_cast<int>(side.size()) < n)
            found.insert(Normalised(n, side));
    };
    const std::vector<std::vector<int>> parts = Parts(n, x, tolerance);
    if (parts.size() > 1) {
        for (const auto &part : parts)
            offer(part);
        return {found.begin(), found.end()};
    }
    // The w-cut is twice the weight out of the set.
    for (const TPhaseCut &cut : PhaseCuts(n, x))
        if (cut.value < 2 * (1 - tolerance))
            offer(cut.members);
    return {found.begin(), found.end()};
}

double MinimumCut(int n, const std::vector<double> &x)
{
    double least = std::numeric_limits<double>::infinity();
    for (const TPhaseCut &cut : PhaseCuts(n, x))
        least = std::min(least, cut.value);
    return least;
}

} // namespace SubtourCuts

#include "search/engine/CutTree.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace {

// Dinic's maximum flow on the undirected graph, each edge as two arcs of its capacity.
class TFlow {
public:
    TFlow(int n, const std::vector<TCutTree::TEdge> &edges) : out_(static_cast<std::size_t>(n))
    {
        for (const auto &edge : edges) {
            Arc(edge.a, edge.b, edge.capacity);
            Arc(edge.b, edge.a, edge.capacity);
        }
    }

    // The flow's value, and in `side` the places the source still reaches (a minimum cut).
    double Run(int s, int t, std::vector<char> &side)
    {
        for (auto &arc : arcs_)
            arc.flow = 0;
        double value = 0;
        while (Levels(s, t)) {
            next_.assign(out_.size(), 0);
            for (double pushed; (pushed = Push(s, t, kInfinite)) > kEpsilon;)
                value += pushed;
        }
        side.assign(out_.size(), 0);
        for (std::size_t v = 0; v < out_.size(); ++v)
            side[v] = level_[v] >= 0 ? 1 : 0;
        return value;
    }

private:
    struct TArc {
        int to, back;
        double capacity, flow;
    };
    static constexpr double kInfinite = std::numeric_limits<double>::infinity();
    static constexpr double kEpsilon = 1e-12; // residues below this are none

    void Arc(int a, int b, double capacity)
    {
        out_[static_cast<std::size_t>(a)].push_back(static_cast<int>(arcs_.size()));
        arcs_.push_back({b, static_cast<int>(arcs_.size()) + 1, capacity, 0});
        out_[static_cast<std::size_t>(b)].push_back(static_cast<int>(arcs_.size()));
        arcs_.push_back({a, static_cast<int>(arcs_.size()) - 1, 0, 0});
    }
    double Residue(const TArc &arc) const { return arc.capacity - arc.flow; }

    bool Levels(int s, int t)
    {
        level_.assign(out_.size(), -1);
        level_[static_cast<std::size_t>(s)] = 0;
        std::queue<int> queue;
        queue.push(s);
        while (!queue.empty()) {
            const int v = queue.front();
            queue.pop();
            for (const int k : out_[static_cast<std::size_t>(v)]) {
                const TArc &arc = arcs_[static_cast<std::size_t>(k)];
                if (Residue(arc) > kEpsilon && level_[static_cast<std::size_t>(arc.to)] < 0) {
                    level_[static_cast<std::size_t>(arc.to)] = level_[static_cast<std::size_t>(v)] + 1;
                    queue.push(arc.to);
                }
            }
        }
        return level_[static_cast<std::size_t>(t)] >= 0;
    }

    double Push(int v, int t, double most)
    {
        if (v == t)
            return most;
        auto &next = next_[static_cast<std::size_t>(v)];
        const auto &out = out_[static_cast<std::size_t>(v)];
        for (; next < out.size(); ++next) {
            TArc &arc = arcs_[static_cast<std::size_t>(out[next])];
            if (Residue(arc) <= kEpsilon ||
                level_[static_cast<std::size_t>(arc.to)] != level_[static_cast<std::size_t>(v)] + 1)
                continue;
            const double pushed = Push(arc.to, t, std::min(most, Residue(arc)));
            if (pushed > kEpsilon) {
                arc.flow += pushed;
                arcs_[static_cast<std::size_t>(arc.back)].flow -= pushed;
                return pushed;
            }
        }
        return 0;
    }

    std::vector<std::vector<int>> out_;
    std::vector<TArc> arcs_;
    std::vector<int> level_;
    std::vector<std::size_t> next_;
};

} // namespace

TCutTree::TCutTree(int n, const std::vector<TEdge> &edges)
    : n_(n), parent_(static_cast<std::size_t>(n), 0), capacity_(static_cast<std::size_t>(n), 0)
{
    TFlow flow(n, edges);
    std::vector<char> side;
    for (int s = 1; s < n; ++s) {
        const int t = parent_[static_cast<std::size_t>(s)];
        const double value = flow.Run(s, t, side);
        capacity_[static_cast<std::size_t>(s)] = value;
        for (int i = 0; i < n; ++i)
            if (i != s && side[static_cast<std::size_t>(i)] && parent_[static_cast<std::size_t>(i)] == t)
                parent_[static_cast<std::size_t>(i)] = s;
        // The cut tree, not only equivalent flows: s takes t's place where t's parent is on s's side.
        const int up = parent_[static_cast<std::size_t>(t)];
        if (t != 0 && side[static_cast<std::size_t>(up)]) {
            parent_[static_cast<std::size_t>(s)] = up;
            parent_[static_cast<std::size_t>(t)] = s;
            capacity_[static_cast<std::size_t>(s)] = capacity_[static_cast<std::size_t>(t)];
            capacity_[static_cast<std::size_t>(t)] = value;
        }
    }
}

std::vector<char> TCutTree::Side(int k) const
{
    // k's subtree: the places whose path to the root passes through k.
    std::vector<char> side(static_cast<std::size_t>(n_), 0), known(static_cast<std::size_t>(n_), 0);
    side[static_cast<std::size_t>(k)] = known[static_cast<std::size_t>(k)] = 1;
    known[0] = 1;
    std::vector<int> path;
    for (int v = 0; v < n_; ++v) {
        int at = v;
        for (; !known[static_cast<std::size_t>(at)]; at = parent_[static_cast<std::size_t>(at)])
            path.push_back(at);
        for (const int u : path) {
            side[static_cast<std::size_t>(u)] = side[static_cast<std::size_t>(at)];
            known[static_cast<std::size_t>(u)] = 1;
        }
        path.clear();
    }
    return side;
}

// TCutTree: a Gomory and Hu cut tree of an undirected graph with capacities
// (Gusfield's algorithm: n - 1 maximum flows, no contraction). For every two
// places s and t, the least capacity on the tree's path between them is the
// capacity of a minimum s-t cut, and the tree edge of that capacity, taken
// out, leaves such a cut: so its n - 1 edges give a minimum cut for every pair.
#pragma once

#include <vector>

class TCutTree {
public:
    struct TEdge {
        int a, b;
        double capacity;
    };

    // Places 0 .. n - 1; each edge once, capacities >= 0.
    TCutTree(int n, const std::vector<TEdge> &edges);

    // Tree edge k (k = 1 .. n - 1) joins k and Parent(k); CutCapacity(k) is
    // that of a minimum cut between them, Side(k) its places on k's side.
    int Parent(int k) const { return parent_[static_cast<std::size_t>(k)]; }
    double CutCapacity(int k) const { return capacity_[static_cast<std::size_t>(k)]; }
    std::vector<char> Side(int k) const;

private:
    int n_;
    std::vector<int> parent_;
    std::vector<double> capacity_;
};

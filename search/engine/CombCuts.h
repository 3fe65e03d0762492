// CombCuts: comb inequalities that a fractional route solution breaks, for
// the linear program of TLinearProgramBound.
//
// With w(a, b) = x(a, b) + x(b, a) and w(S) the weight between S and the rest,
// every route meets w(H) + w(T_1) + ... + w(T_t) >= 3t + 1 for a handle H and
// an odd number t >= 3 of pairwise disjoint teeth T_i, each with places in H
// and places outside it (a comb). Two heuristics look for broken ones on the
// legs that carry a fraction, and once more with the legs near 0 or 1 counted
// as whole (other parts and blocks show then):
// - blossoms (Padberg and Hong): each connected part of those legs as the
//   handle, the legs that carry 1 out of it as teeth of two places;
// - block combs: each block of those legs (a part that no single place
//   disconnects) as the handle; at each of its places that the rest of its
//   part hangs on, a tooth grown outward while the weight around it falls,
//   and the legs that carry 1 out of it as teeth of two places;
// where these find none, the exact separation of blossoms (BlossomCuts.h).
// Which combs are found affects only the strength of the bound, never whether
// it holds (see TLinearProgramBound): every comb returned passes IsComb.
#pragma once

#include <vector>

namespace CombCuts {

struct TComb {
    std::vector<int> handle;             // sorted
    std::vector<std::vector<int>> teeth; // each sorted
};

// Weights are an n x n matrix, x[a * n + b] for the leg a -> b (the diagonal unread).
// Combs whose left side falls short of 3t + 1 by more than `tolerance`, at most `most`.
std::vector<TComb> Violated(int n, const std::vector<double> &x, double tolerance, int most);

// The left side of a comb: w(H) + w(T_1) + ... + w(T_t).
double Weight(int n, const std::vector<double> &x, const TComb &comb);

// True when the sets form a comb of places 0 .. n - 1 (so that every route meets it).
bool IsComb(int n, const TComb &comb);

} // namespace CombCuts

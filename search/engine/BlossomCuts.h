// BlossomCuts: blossom inequalities that a fractional route solution breaks,
// for the linear program of TLinearProgramBound.
//
// With w(a, b) = x(a, b) + x(b, a) and w(S) the weight between S and the rest,
// every route meets w(H) + w(T_1) + ... + w(T_t) >= 3t + 1 for a handle H and
// an odd number t >= 3 of disjoint teeth T_i, each a pair with one place in H
// and one outside (a comb whose teeth have two places). Padberg and Hong's
// heuristic: each connected part H of the legs that carry a fraction, with the
// legs that carry 1 out of it as teeth. Which blossoms are found affects only
// the strength of the bound, never whether it holds (see TLinearProgramBound).
#pragma once

#include <utility>
#include <vector>

namespace BlossomCuts {

struct TBlossom {
    std::vector<int> handle;                // sorted
    std::vector<std::pair<int, int>> teeth; // (in the handle, outside it)
};

// Weights are an n x n matrix, x[a * n + b] for the leg a -> b (the diagonal unread).
// Blossoms whose left side falls short of 3t + 1 by more than `tolerance`, at most `most`.
std::vector<TBlossom> Violated(int n, const std::vector<double> &x, double tolerance, int most);

// The left side of a blossom: w(H) + w(T_1) + ... + w(T_t).
double Weight(int n, const std::vector<double> &x, const TBlossom &blossom);

} // namespace BlossomCuts

// BlossomCuts: the exact separation of blossoms (combs whose teeth are single
// legs), after Letchford, Reinelt and Theis, for the linear program of
// TLinearProgramBound.
//
// With w(a, b) = x(a, b) + x(b, a), a handle H and an odd set F of at least
// three legs across it, every route meets
//     w(legs across H, not in F) + sum over F of (1 - w) >= 1,
// the comb inequality of the teeth F written with one leg out of and one into
// every place. Of all such pairs, the least left side lies on a cut of the
// Gomory and Hu tree for the weights min(w, 1 - w), with F the legs across it
// of w above 1/2 (one more or one fewer where their number is even): so the
// tree's n - 1 cuts hold a most broken blossom whenever one is broken. Teeth
// that share a place are mended by moving that place across the handle,
// which breaks the blossom at least as much. Every blossom returned passes
// CombCuts::IsComb.
#pragma once

#include "search/engine/CombCuts.h"

#include <vector>

namespace BlossomCuts {

// Weights as in CombCuts: x[a * n + b] for the leg a -> b. Blossoms whose left
// side falls short of 1 by more than `tolerance`, at most `most`, the most broken first.
std::vector<CombCuts::TComb> Violated(int n, const std::vector<double> &x, double tolerance, int most);

} // namespace BlossomCuts

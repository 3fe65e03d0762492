// SubtourCuts: sets of places that a fractional route solution leaves too
// loosely connected to the rest, for the linear program of TLinearProgramBound.
//
// Every route leaves each proper set S of its places at least once: x(S -> not S)
// >= 1. With one leg out of and one leg into every place, the legs out of a set
// and into it carry the same weight, so the tightest such set is a minimum cut
// of the undirected weights w(a, b) = x(a, b) + x(b, a), where a set with
// w-cut below 2 breaks the rule. The minimum cut is found by Stoer and Wagner's
// algorithm; besides the minimum, every cut that one of its phases meets and
// that breaks the rule is reported, as these are cheap and often needed next.
// Which sets are found affects only the strength of the bound, never whether it
// holds (see TLinearProgramBound).
#pragma once

#include <vector>

namespace SubtourCuts {

// Weights are an n x n matrix, x[a * n + b] for the leg a -> b (the diagonal unread).
// Sets S with x(S -> not S) < 1 - tolerance, at most `most`, each as a sorted
// list of places that never holds place n - 1 (the complement is the same cut).
std::vector<std::vector<int>> Violated(int n, const std::vector<double> &x, double tolerance, int most);

// The value of the minimum cut of the undirected weights w(a, b) = x(a, b) + x(b, a)
// over all proper sets (for tests; n >= 2).
double MinimumCut(int n, const std::vector<double> &x);

} // namespace SubtourCuts

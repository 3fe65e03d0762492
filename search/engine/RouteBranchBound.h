// TRouteBranchBound: the exact search where the Held-Karp table does not fit.
//
// A depth-first search that fixes the route from its end, as the counter
// compares routes. Each partial route (a suffix) carries the largest prefix
// length that still lets the whole route match the best known one
// (RoundedSum::LargestPrefixWithin, exact). The unfixed beginning is bounded
// from below by its cheapest incoming and outgoing legs, less a margin that
// covers every rounding error of the route's own sum and of the bound itself,
// so no subtree that could hold the answer is ever cut. Where every sum is
// exact (whole numbers, say, far below 2^53) the margin is 0.
//
// Ties: a route replaces the best when it is strictly shorter, or equally long
// and earlier in counter order; a suffix whose digits already come later in
// counter order than the best route's must be strictly shorter. On completion
// the result is the counter search's answer. Memory: O(m^2).
#pragma once

#include "search/engine/RouteFrame.h"

#include <vector>

class TSearchControl;

class TRouteBranchBound {
public:
    TRouteBranchBound(const TRouteFrame &frame, TSearchControl &control);

    // Searches from a known order; returns the first shortest order, or an empty
    // order when cancelled. Improvements are offered to control as found, and
    // progress (the share of the search tree done) is raised from `from` to `to`.
    std::vector<int> Run(const std::vector<int> &known, double from, double to);

private:
    static constexpr int kStart = -1; // the fixed start in predecessor lists

    // Puts place at position in front of the suffix, searches below it and takes it back.
    void Descend(int position, int place, int digit);
    void Visit(int position);
    void Leaf();
    void Settle(int position); // a subtree is done: count it and look at the cancel flag
    bool Cut(int position) const;
    void SetLimits(int position);
    void SetStatus(int position);
    void SetBest(const std::vector<int> &order, const std::vector<int> &digits, double length);
    // Cheapest leg into place from an open place (or the start), and out of it to an open place or target.
    double MinIn(int place, bool fromStart) const;
    double MinOut(int place, int target) const;

    const TRouteFrame &frame_;
    TSearchControl &control_;
    int m_;
    double margin_; // covers the rounding of a prefix and of its bound
    bool bounded_;  // false when sums could overflow: nothing is cut by the bound
    std::vector<std::vector<int>> predecessors_; // per ordinal, by leg ascending (kStart included)
    std::vector<std::vector<int>> successors_;   // per ordinal, by leg ascending
    std::vector<int> startSuccessors_;

    std::vector<int> order_;          // order_[p] for the positions p of the current suffix
    std::vector<int> digits_;         // their counter digits
    std::vector<char> fixed_;         // per ordinal: in the current suffix
    std::vector<double> limitSame_;   // per position: largest prefix for a route no longer than the best
    std::vector<double> limitBefore_; // ... for a route strictly shorter than the best
    std::vector<int> status_;         // per position: digits so far -1 before, 0 equal to, 1 after the best's

    std::vector<int> bestOrder_, bestDigits_;
    std::vector<char> zerosBelow_; // per position: the best's digits below it are all 0
    double bestLength_ = 0;
    std::vector<double> weight_; // share of the whole tree below one node at a position
    double done_ = 0, from_ = 0, to_ = 1;
    long nodes_ = 0;
    bool cancelled_ = false;
};

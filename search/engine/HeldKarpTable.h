// THeldKarpTable: the shortest prefix length per (set of free places, last place).
//
// Entry (S, j) is the smallest length, as a double with legs added in route
// order, of a route beginning (from the fixed start, if any) that visits
// exactly the free places of S and ends at j in S. Because adding a leg is
// monotone under rounding, min over i of fl(entry(S - j, i) + leg(i, j)) is the
// exact double minimum, not an approximation.
//
// Memory: one double per (S, j) with j in S, i.e. m * 2^(m-1) doubles, plus a
// 32-bit offset per set: 88 MB for m = 20, 386 MB for 22, 805 MB for 23.
// Sets are bit masks over free-place ordinals (bit i = ordinal i).
#pragma once

#include "search/engine/LargeBlock.h"
#include "search/engine/RouteFrame.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TSearchControl;

class THeldKarpTable {
public:
    static constexpr int kMaxFree = 28;
    // Bytes the table needs for m free places (m <= kMaxFree).
    static std::uint64_t BytesFor(int freeCount);
    // The work of filling it: one unit per leg tried (sets x members x row width).
    static std::uint64_t WorkFor(int freeCount);

    // Allocates the table; throws std::bad_alloc when memory is refused.
    explicit THeldKarpTable(const TRouteFrame &frame);

    // Fills the table with up to `threads` threads, raising control's progress
    // from progressFrom to progressTo. Returns false when control was cancelled.
    bool Fill(TSearchControl &control, int threads, double progressFrom, double progressTo);

    // The entries of a set, by the rank of the last place among the set's places.
    const double *Entries(std::uint32_t set) const { return cells_ + offsets_[set]; }
    int FreeCount() const { return m_; }
    std::uint32_t AllFree() const { return (std::uint32_t{1} << m_) - 1; }
    // Shortest length of a whole route: over the last free place, with the leg to a fixed destination.
    double ShortestLength() const;

private:
    template <int kStride>
    void Extend(std::uint32_t set);
    void ExtendSet(std::uint32_t set);
    void FillLayer(int size, TSearchControl &control, double from, double to);

    const TRouteFrame &frame_;
    int m_;
    int stride_;                 // m rounded up to a multiple of 8
    std::vector<double> legOut_; // [from * stride + to]; +infinity where from = to and beyond m
    std::unique_ptr<TLargeBlock> offsetBlock_, cellBlock_;
    std::uint32_t *offsets_; // per set: where its entries begin
    double *cells_;          // the entries of a set, by rank of the last place in the set
    int threads_ = 1;
    std::uint64_t workTotal_ = 0;
    std::atomic<std::uint64_t> workDone_{0};
};

// TDistanceMatrix: the distances of one route search, read once from the grid.
// Leg(a, b) is the distance from place a to place b (0-based place indices,
// both in 0 .. Places() - 1).
#pragma once

#include "util/Assert.h"

#include <cstddef>
#include <vector>

class TDistanceMatrix {
public:
    TDistanceMatrix() = default;
    explicit TDistanceMatrix(int places)
        : places_(places), cells_(static_cast<std::size_t>(places) * places, 0.0)
    {
    }

    int Places() const { return places_; }
    double Leg(int from, int to) const { return cells_[Index(from, to)]; }
    void SetLeg(int from, int to, double value) { cells_[Index(from, to)] = value; }

private:
    std::size_t Index(int from, int to) const
    {
        TRASSILO_ASSERT(from >= 0 && from < places_ && to >= 0 && to < places_);
        return static_cast<std::size_t>(from) * static_cast<std::size_t>(places_) +
               static_cast<std::size_t>(to);
    }

    int places_ = 0;
    std::vector<double> cells_;
};

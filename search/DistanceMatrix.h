// DistanceMatrix: the distances of one route search, read once from the grid.
// leg(a, b) is the distance from place a to place b (0-based place indices).
#pragma once

#include <cstddef>
#include <vector>

class DistanceMatrix {
public:
    DistanceMatrix() = default;
    explicit DistanceMatrix(int places)
        : places_(places), cells_(static_cast<std::size_t>(places) * places, 0.0)
    {
    }

    int places() const { return places_; }
    double leg(int from, int to) const { return cells_[index(from, to)]; }
    void setLeg(int from, int to, double value) { cells_[index(from, to)] = value; }

private:
    std::size_t index(int from, int to) const
    {
        return static_cast<std::size_t>(from) * static_cast<std::size_t>(places_) +
               static_cast<std::size_t>(to);
    }

    int places_ = 0;
    std::vector<double> cells_;
};

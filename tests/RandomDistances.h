// Random distance grids with a fixed seed, for tests and benchmarks. Legs are
// multiples of 0.25 from 0.25 to steps x 0.25; few steps give many equally
// short routes. The diagonal is 0.
#pragma once

#include "search/DistanceMatrix.h"

#include <random>

inline TDistanceMatrix RandomDistances(int places, std::mt19937 &random, int steps)
{
    std::uniform_int_distribution<int> step(1, steps);
    TDistanceMatrix m(places);
    for (int a = 0; a < places; ++a)
        for (int b = 0; b < places; ++b)
            m.SetLeg(a, b, a == b ? 0.0 : step(random) * 0.25);
    return m;
}

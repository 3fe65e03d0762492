// A distance grid written out in a test as rows: rows[from][to].
#pragma once

#include "search/DistanceMatrix.h"

#include <vector>

inline TDistanceMatrix Matrix(const std::vector<std::vector<double>> &rows)
{
    TDistanceMatrix m(static_cast<int>(rows.size()));
    for (std::size_t a = 0; a < rows.size(); ++a)
        for (std::size_t b = 0; b < rows.size(); ++b)
            m.SetLeg(static_cast<int>(a), static_cast<int>(b), rows[a][b]);
    return m;
}

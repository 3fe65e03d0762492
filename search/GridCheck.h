// GridCheck: the check that reads a run's distances from the grid's texts.
//
// The cell in column a + 1 and row b + 1 holds the distance from place a to
// place b. Every cell off the diagonal must read as a distance text once the
// characters up to U+0020 (spaces, tabs, line breaks) are cut from both ends;
// the cells are read column by column and the first that does not read ends
// the check. The diagonal is read only when asked for (a one-place round
// trip measures its one leg there) and counts as 0 otherwise.
#pragma once

#include "search/DistanceMatrix.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace GridCheck {

using CellText = std::function<QString(int col, int row)>;

std::optional<TDistanceMatrix> Read(int places, const CellText &cell, bool withDiagonal = false);

// Whether one cell's text reads as a distance, as Read takes it.
bool Reads(QStringView text);
// The cell (column, row) that ends the check of Read, or nothing when every cell reads.
std::optional<std::pair<int, int>> FirstFault(int places, const CellText &cell);
// Why a text that is not empty does not read, for the user: names the decimal mark expected.
QString Fault(QStringView text);

} // namespace GridCheck

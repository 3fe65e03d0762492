// ProjectGrid: the grid and the selectors that a project gives a freshly
// started window, built without one.
//
// The window opens a project by setting its place list, which rebuilds the
// grid, and then putting every stored cell that lies inside the grid over it.
// Here the rebuild knows no remembered distances: a run from the command line
// gives the same answer on every machine, whatever distances its user has
// typed before. For a project that the program saved, every cell is stored,
// so the memory could not have shown anyway. An empty place list leaves a
// fresh window's grid, built from its first place list.
//
// A stored selector index outside the selector's items selects nothing (-1),
// as the window's selectors do.
#pragma once

#include "table/CellTexts.h"

#include <QString>
#include <QStringList>

struct TProjectData;

namespace ProjectGrid {

// Throws std::length_error (PlaceList::CheckCount) for too many places.
TCellTexts Cells(const TProjectData &project);
int Selector(int stored, const TCellTexts &cells);

} // namespace ProjectGrid

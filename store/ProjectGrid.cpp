/*
 * Builds the grid from the place list, then lays the project's stored cells over it.
 */
#include "store/ProjectGrid.h"

#include "store/ProjectData.h"
#include "table/GridTexts.h"
#include "table/PlaceList.h"

namespace ProjectGrid {

TCellTexts Cells(const TProjectData &project)
{
    QStringList places = PlaceList::FromText(project.places);
    if (places.isEmpty())
        places = PlaceList::FromText(PlaceList::kStartPlaces);
    TCellTexts cells;
    GridTexts::Fill(cells, places, [](const QStringList &, const GridTexts::PairVisit &) {}); // no memory
    // Both limits count: lastCol -1 sets nothing, and with lastCol 4 but Size() 3 only columns 0
    // to 2 are taken.
    for (int c = 0; c <= project.lastCol && c < cells.Size(); ++c)
        for (int r = 0; r <= project.lastRow && r < cells.Size(); ++r)
            cells.SetCell(c, r, project.Cell(c, r));
    return cells;
}

int Selector(int stored, const TCellTexts &cells)
{
    return stored >= 0 && stored < cells.Size() ? stored : -1;
}

} // namespace ProjectGrid

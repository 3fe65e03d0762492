#include "table/GridTexts.h"

#include "table/DistanceText.h"
#include "table/PlaceList.h"
#include "util/Assert.h"

void GridTexts::Fill(TCellTexts &cells, const QStringList &places, const Lookup &lookup)
{
    TRASSILO_ASSERT(places.size() <= PlaceList::kMaxPlaces);
    const int size = static_cast<int>(places.size()) + 1;
    cells.Reset(size);
    cells.SetCell(0, 0, kCorner);
    for (int i = 1; i < size; ++i) {
        cells.SetCell(i, 0, places[i - 1]);
        cells.SetCell(0, i, places[i - 1]);
        cells.SetCell(i, i, kDiagonal);
    }
    for (int c = 1; c < size; ++c) {
        for (int r = 1; r < size; ++r) {
            if (c == r)
                continue;
            if (const auto distance = lookup(places[c - 1], places[r - 1]))
                cells.SetCell(c, r, DistanceText::Format(*distance));
        }
    }
}

QStringList GridTexts::Names(const TCellTexts &cells)
{
    QStringList names;
    for (int c = 1; c < cells.Size(); ++c)
        names << cells.Cell(c, 0);
    return names;
}

QStringList GridTexts::SelectorItems(const QStringList &places) { return QStringList{kAny} + places; }

// The texts of a grid, row by row, cells joined by "|": from row and column
// `first` on (1 leaves out the headings).
#pragma once

#include "table/CellTexts.h"

#include <QStringList>

inline QStringList CellRows(const TCellTexts &texts, int first = 0)
{
    QStringList rows;
    for (int r = first; r < texts.Size(); ++r) {
        QStringList cells;
        for (int c = first; c < texts.Size(); ++c)
            cells << texts.Cell(c, r);
        rows << cells.join(u'|');
    }
    return rows;
}

// TProjectData: a project as the project file holds it, the texts and choices of
// the main window.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

struct TProjectData {
    QString places;          // the place list, lines separated by "\n"
    QString result;          // the result box's plain text, lines separated by "\n"
    std::int32_t start = -1; // selector indexes; -1: nothing selected
    std::int32_t dest = -1;
    std::int32_t lastRow = -1; // the grid's row count - 1
    std::int32_t lastCol = -1; // the grid's column count - 1
    QStringList cells;         // column by column: (0, 0), (0, 1), ..., (lastCol, lastRow)

    // Empty for a cell that `cells` does not hold.
    QString Cell(int col, int row) const
    {
        return cells.value(static_cast<qsizetype>(col) * (lastRow + 1) + row);
    }
};

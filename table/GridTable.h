// GridTable: the distance grid as a table of texts, and a pasted table as
// places and distances.
//
// The grid's table with headings is every cell of the grid, row by row: the
// corner ("Entfernung") and the names, then one row per place beginning with
// its name. A selection copies the cells it covers, row by row, except that a
// selection of every distance cell copies the table with headings.
//
// A pasted table is a table with headings when its first row after the first
// field and its first column after the first field are the same names in the
// same order. Two things keep a block of distances from passing for one: no
// name may hold a line break (the place list could not take it), and at least
// one heading (the corner or a name) must be a text that does not read as a
// distance. A block copied around the diagonal of a symmetric table has the
// same first row and column, but its headings are numbers or empty.
//
// Trailing empty columns (after a stray formatted column) and trailing empty
// rows do not count. A table with headings is taken only whole: no row may hold more than the
// heading row (a distance beyond the last place would be lost), and the
// places must be within the program's limit. Shorter rows, trailing empty
// fields and empty rows at the end are what spreadsheets write and are fine.
#pragma once

#include "table/CellTexts.h"
#include "table/TableText.h"

#include <QString>
#include <QStringList>
#include <optional>

// A rectangle of grid cells, bounds included, in grid columns and rows.
struct TCellRange {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool IsEmpty() const { return right < left || bottom < top; }
    bool Contains(int col, int row) const
    {
        return col >= left && col <= right && row >= top && row <= bottom;
    }
    bool operator==(const TCellRange &) const = default;
};

// A checked table with headings: its places and, for each place in turn, its
// row of distances without the name, at most one field per place; and what
// reading it assumed, to tell the user once.
struct TDistanceTable {
    QStringList names;
    TTableRows distances;
    QStringList notes;
};

namespace GridTable {

// Every cell of a grid of `size` columns and rows, headings included.
inline TCellRange Whole(int size) { return {0, 0, size - 1, size - 1}; }
// What copying a selection takes: the selection, or the whole grid when the
// selection covers every distance cell.
TCellRange CopyRange(const TCellRange &selected, int size);

// The texts of `range`, row by row. `range` lies inside the grid.
TTableRows Rows(const TCellTexts &cells, const TCellRange &range);

// The places of a table with headings, or nothing when `rows` is not one.
// Tells a pasted table from a block of distances; says nothing of the rows' lengths.
std::optional<QStringList> Headings(const TTableRows &rows);
// The table with headings that `rows` must be. Throws std::invalid_argument
// with a German message that names what is wrong (and the row where there is
// one), or std::length_error beyond the place limit. Nothing is read before it
// is checked, so any rows at all may come in.
TDistanceTable Table(const TTableRows &rows);

// Distances as their maker meant them: a unit "km" after a number dropped, and
// texts written with the other decimal mark taken with it (DecimalMark). The
// note for the user when the mark was the other one, else an empty text.
QString TakeAsMeant(TTableRows &distances, QStringView current);
// Table, with its distances taken as meant and the note among its notes.
TDistanceTable TableAsMeant(const TTableRows &rows, QStringView current);

} // namespace GridTable

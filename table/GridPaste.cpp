/*
 * Keeps pasted rows as they came, possibly of unequal length, and writes them into the grid as one
 * rectangle. The constructor settles the width, from which Range() follows. CheckFits or FitsInto
 * must come before Apply, which does not test the grid's bounds itself. Apply and ForEachEdit both
 * read the kept rows, not cells already written, so the order of writing does not matter.
 */
#include "table/GridPaste.h"

#include "table/GridTexts.h"

#include <stdexcept>

TGridPaste::TGridPaste(TTableRows rows, int col, int row) : rows_(std::move(rows)), col_(col), row_(row)
{
    // Without rows the width stays 0, Range() is empty and nothing is written.
    for (const QStringList &fields : rows_)
        width_ = std::max(width_, static_cast<int>(fields.size()));
}

TGridPaste TGridPaste::Empty(const TCellRange &range)
{
    return TGridPaste(TTableRows(range.Height(), QStringList(range.Width(), QString())), range.left,
                      range.top);
}

bool TGridPaste::FitsInto(int gridSize) const
{
    // Only the far edges need a test, as col and row are at least 1: width 3 from column 4 ends at
    // 6 and needs gridSize 7.
    const TCellRange range = Range();
    return range.right < gridSize && range.bottom < gridSize;
}

void TGridPaste::CheckFits(int gridSize) const
{
    if (FitsInto(gridSize))
        return;
    throw std::length_error(QStringLiteral("Die Zwischenablage enthält %1 × %2 Zellen (Zeilen × Spalten); ab "
                                           "der gewählten Zelle ist nur Platz für %3 × %4 Zellen. Es wurde "
                                           "nichts eingefügt.")
                                .arg(Height())
                                .arg(width_)
                                .arg(std::max(gridSize - row_, 0))
                                .arg(std::max(gridSize - col_, 0))
                                .toStdString());
}

QString TGridPaste::Pasted(int col, int row) const
{
    return rows_[row - row_].value(col - col_); // a short row ends in empty fields
}

void TGridPaste::Apply(TCellTexts &cells) const
{
    const TCellRange range = Range();
    for (int r = range.top; r <= range.bottom; ++r) {
        for (int c = range.left; c <= range.right; ++c) {
            if (c == r) {
                cells.SetCell(c, r, GridTexts::kDiagonal);
                continue;
            }
            const QString text = Pasted(c, r);
            // Contains(r, c) asks for the transposed cell. With the rows "0", "5" and "", ""
            // pasted at (1, 1), cell (1, 2) is empty and takes the "5" of (2, 1).
            if (!range.Contains(r, c)) {
                cells.SetCell(c, r, text);
                cells.SetCell(r, c, text);
            } else if (!text.isEmpty()) {
                cells.SetCell(c, r, text);
            } else {
                cells.SetCell(c, r, Pasted(r, c));
            }
        }
    }
}

void TGridPaste::ForEachEdit(const std::function<void(int col, int row, const QString &text)> &edit) const
{
    const TCellRange range = Range();
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            if (c != r)
                edit(c, r, Pasted(c, r));
}

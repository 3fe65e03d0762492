// TGridPaste: what pasting a block of texts does to the distance grid.
//
// The block's first field goes to the cell (col, row), the others rightwards
// and downwards; the block is a rectangle as wide as its longest row, and a
// shorter row counts as ending in empty fields. It fits when it ends inside
// the grid.
//
// Each pasted cell is handled like a finished edit: it takes its text, except
// on the diagonal, which stays "0", and its text is mirrored into the
// transposed cell when that cell is not part of the paste. A transposed cell
// that is part of the paste keeps its own text unless that is empty, in which
// case it takes the mirrored text. So a full asymmetric table stays
// asymmetric, and a triangle copied from a spreadsheet (a rectangle whose
// other half is empty) fills the other half.
#pragma once

#include "table/CellTexts.h"
#include "table/GridTable.h"
#include "table/TableText.h"

#include <QString>
#include <functional>

class TGridPaste {
public:
    // `col` and `row` are at least 1: the headings take no paste.
    TGridPaste(TTableRows rows, int col, int row);
    // A block of empty texts over `range`: what "Ausschneiden" leaves.
    static TGridPaste Empty(const TCellRange &range);

    // The cells the block covers.
    TCellRange Range() const { return {col_, row_, col_ + width_ - 1, row_ + Height() - 1}; }
    bool FitsInto(int gridSize) const;
    // Throws std::length_error with a German message when the block does not fit.
    void CheckFits(int gridSize) const;

    // Writes the pasted and the mirrored texts. The block fits into `cells`.
    void Apply(TCellTexts &cells) const;
    // Every pasted cell off the diagonal with the text pasted into it, row by
    // row: the edits a distance memory learns from.
    void ForEachEdit(const std::function<void(int col, int row, const QString &text)> &edit) const;

private:
    int Height() const { return static_cast<int>(rows_.size()); }
    // The text pasted into the grid cell (col, row), which lies in Range().
    QString Pasted(int col, int row) const;

    TTableRows rows_;
    int col_;
    int row_;
    int width_ = 0;
};

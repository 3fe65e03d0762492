// TCellTexts: the texts of a square grid, addressed (column, row), kept
// column by column in one array: no object per cell, so a grid of thousands of
// places stays small (an empty cell costs one QString header).
//
// Besides the texts it knows which cells were written since the grid was last
// built (MarkBuilt), one bit per cell, and it can hand the old text of every
// written cell to a journal: what an undo needs, without a copy of the grid.
#pragma once

#include "util/Assert.h"

#include <QString>
#include <cstddef>
#include <vector>

// A cell and a text: what one cell held, or holds.
struct TCellText {
    int col;
    int row;
    QString text;
};

class TCellTexts {
public:
    int Size() const { return size_; }
    bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < size_ && row < size_; }

    // Here and below, col and row must lie inside the grid.
    const QString &Cell(int col, int row) const { return cells_[Index(col, row)]; }
    void SetCell(int col, int row, const QString &text)
    {
        const std::size_t at = Index(col, row);
        if (journal_)
            journal_->push_back({col, row, cells_[at]});
        cells_[at] = text;
        written_[at] = true;
    }

    // Makes the grid size x size with every cell empty. The old block is
    // released before a larger one is taken, so the two never coexist.
    void Reset(int size);

    // Gives each cell below the diagonal the text of its mirror image above it:
    // (c, r) gets the text of (r, c) for every c > r. The cells count as
    // written; the journal is not told (what a rebuild writes is kept as names).
    void MirrorUpperHalf();

    // Every cell as built: none counts as written any more.
    void MarkBuilt();
    bool Written(int col, int row) const { return written_[Index(col, row)]; }
    void MarkWritten(int col, int row) { written_[Index(col, row)] = true; }
    // Calls visit(col, row) for every written cell, column by column.
    template <class Visit>
    void ForEachWritten(Visit visit) const
    {
        for (std::size_t at = 0; at < written_.size(); ++at)
            if (written_[at])
                visit(static_cast<int>(at / static_cast<std::size_t>(size_)),
                      static_cast<int>(at % static_cast<std::size_t>(size_)));
    }

    // From now on every SetCell adds the cell's old text to `journal` (nullptr: stop).
    void SetJournal(std::vector<TCellText> *journal) { journal_ = journal; }
    std::vector<TCellText> *Journal() const { return journal_; }

private:
    std::size_t Index(int col, int row) const
    {
        TRASSILO_ASSERT(Contains(col, row));
        return static_cast<std::size_t>(col) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(row);
    }

    int size_ = 0;
    std::vector<QString> cells_;
    std::vector<bool> written_;
    std::vector<TCellText> *journal_ = nullptr;
};

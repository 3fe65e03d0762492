// TCellTexts: the texts of a square grid, addressed (column, row), kept
// column by column in one array: no object per cell, so a grid of thousands of
// places stays small (an empty cell costs one QString header).
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

class TCellTexts {
public:
    int Size() const { return size_; }
    bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < size_ && row < size_; }

    // Col and row must lie inside the grid.
    const QString &Cell(int col, int row) const { return cells_[Index(col, row)]; }
    void SetCell(int col, int row, const QString &text) { cells_[Index(col, row)] = text; }

    // Makes the grid size x size with every cell empty. The old block is
    // released before a larger one is taken, so the two never coexist.
    void Reset(int size);

private:
    std::size_t Index(int col, int row) const
    {
        return static_cast<std::size_t>(col) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(row);
    }

    int size_ = 0;
    std::vector<QString> cells_;
};

#include "table/CellTexts.h"

#include <algorithm>

void TCellTexts::Reset(int size)
{
    const std::size_t count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    // A much smaller grid gives most of its block back; a larger one needs a new block.
    if (count > cells_.capacity() || count < cells_.capacity() / 4) {
        cells_.clear();
        cells_.shrink_to_fit();
    }
    cells_.assign(count, QString());
    written_.assign(count, false);
    size_ = size;
}

void TCellTexts::MarkBuilt() { std::fill(written_.begin(), written_.end(), false); }

void TCellTexts::MirrorUpperHalf()
{
    // Tile by tile, so that the column read and the row written both stay in the cache.
    constexpr int kTile = 64;
    for (int c0 = 0; c0 < size_; c0 += kTile) {
        for (int r0 = 0; r0 <= c0; r0 += kTile) {
            for (int c = c0; c < std::min(c0 + kTile, size_); ++c) {
                for (int r = r0; r < std::min(r0 + kTile, c); ++r) {
                    const std::size_t at = Index(c, r);
                    cells_[at] = cells_[Index(r, c)];
                    written_[at] = true;
                }
            }
        }
    }
}

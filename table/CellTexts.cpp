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

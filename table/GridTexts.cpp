#include "table/GridTexts.h"

#include "table/DistanceText.h"

TGridTexts::TGridTexts(const QStringList &places, const Lookup &lookup)
    : places_(places), size_(static_cast<int>(places.size()) + 1),
      cells_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_))
{
    cells_[Index(0, 0)] = kCorner;
    for (int i = 1; i < size_; ++i) {
        cells_[Index(i, 0)] = places_[i - 1];
        cells_[Index(0, i)] = places_[i - 1];
        cells_[Index(i, i)] = kDiagonal;
    }
    for (int c = 1; c < size_; ++c) {
        for (int r = 1; r < size_; ++r) {
            if (c == r)
                continue;
            if (const auto distance = lookup(places_[c - 1], places_[r - 1]))
                cells_[Index(c, r)] = DistanceText::Format(*distance);
        }
    }
}

QStringList TGridTexts::SelectorItems() const { return QStringList{kAny} + places_; }

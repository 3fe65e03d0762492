#include "table/GridTexts.h"

#include "table/DistanceText.h"
#include "table/PlaceList.h"
#include "util/Assert.h"

#include <bit>
#include <cstdint>
#include <vector>

void GridTexts::Fill(TCellTexts &cells, const QStringList &places, const KnownPairs &known)
{
    TRASSILO_ASSERT(places.size() <= PlaceList::kMaxPlaces);
    const int size = static_cast<int>(places.size()) + 1;
    cells.Reset(size);
    cells.SetCell(0, 0, kCorner);
    for (int i = 1; i < size; ++i) {
        cells.SetCell(i, 0, places[i - 1]);
        cells.SetCell(0, i, places[i - 1]);
        cells.SetCell(i, i, kDiagonal);
    }
    // Distances repeat (whole kilometres, tenths): a text made once is shared
    // by every cell that shows it, without a copy or a new block per cell.
    const QString separator = DistanceText::DecimalSeparator();
    struct Made {
        std::uint64_t bits = 0;
        QString text;
    };
    constexpr int kMadeBits = 16;
    std::vector<Made> made(std::size_t{1} << kMadeBits);
    known(places, [&](int i, int j, double distance) {
        const auto bits = std::bit_cast<std::uint64_t>(distance);
        Made &slot = made[(bits * 0x9E3779B97F4A7C15u) >> (64 - kMadeBits)]; // the high bits mix all of them
        if (slot.text.isNull() || slot.bits != bits)
            slot = {bits, DistanceText::Format(distance, 2, separator)};
        cells.SetCell(i + 1, j + 1, slot.text);
    });
    cells.MirrorUpperHalf(); // a pair's distance is the same both ways
}

GridTexts::KnownPairs GridTexts::AskEachPair(Lookup lookup)
{
    return [lookup = std::move(lookup)](const QStringList &places, const PairVisit &visit) {
        for (int i = 0; i < places.size(); ++i)
            for (int j = i + 1; j < places.size(); ++j)
                if (const auto distance = lookup(places[i], places[j]))
                    visit(i, j, *distance);
    };
}

QStringList GridTexts::Names(const TCellTexts &cells)
{
    QStringList names;
    for (int c = 1; c < cells.Size(); ++c)
        names << cells.Cell(c, 0);
    return names;
}

QStringList GridTexts::SelectorItems(const QStringList &places) { return QStringList{kAny} + places; }

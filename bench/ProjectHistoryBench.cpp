// The project's history on a grid of the most places: what 100 keystrokes in
// the place list keep, against one copy of the grid's texts, and how long the
// undo of a paste of the whole grid takes. The memory holds 100,000 pairs
// among the 2,000 names, as a long-time user's does.
#include "table/DistanceText.h"
#include "table/GridPaste.h"
#include "table/MerkeRec.h"
#include "table/PlaceList.h"
#include "table/Project.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kPlaces = static_cast<int>(PlaceList::kMaxPlaces);
constexpr int kNeighbours = 50; // remembered pairs per place: 100,000 in all

class TSetup {
public:
    TSetup()
    {
        QStringList names;
        for (int i = 0; i < kPlaces; ++i)
            names << QStringLiteral("Ort %1").arg(i);
        const auto bulk = memory.Bulk(kPlaces * kNeighbours);
        for (int i = 0; i < kPlaces; ++i)
            for (int k = 1; k <= kNeighbours; ++k)
                memory.Remember(names[i], names[(i + k) % kPlaces], i + k);
        project.SetPlaces(names.join(u'\n')); // typing goes on at the end of the last name
        project.StartHistory();
    }
    ~TSetup() { ClearMemory(merke); }
    TSetup(const TSetup &) = delete;
    TSetup &operator=(const TSetup &) = delete;

    // What the grid's texts take: a QString per cell and its characters.
    std::size_t GridBytes() const
    {
        std::size_t bytes = 0;
        const TCellTexts &cells = project.Cells();
        for (int c = 0; c < cells.Size(); ++c)
            for (int r = 0; r < cells.Size(); ++r)
                bytes += sizeof(QString) + static_cast<std::size_t>(cells.Cell(c, r).size()) * 2;
        return bytes;
    }

    TMerkeRec *amerke = nullptr;
    TDynaArray merke{static_cast<std::uint32_t>(sizeof(TMerkeRec)), &amerke};
    TDistanceMemory memory{merke};
    TProject project{memory};
};

// Each keystroke a step of its own (the worst case: no run of typing joins them).
void BM_HundredKeystrokesInTheList(benchmark::State &state)
{
    TSetup setup;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            setup.project.SetPlaces(setup.project.Places() + QChar(u'a' + i % 26), false);
    }
    const double history = static_cast<double>(setup.project.History().Bytes());
    const double grid = static_cast<double>(setup.GridBytes());
    state.counters["history_bytes"] = history;
    state.counters["grid_text_bytes"] = grid;
    if (history >= grid)
        state.SkipWithError("the history keeps more than a copy of the grid's texts");
}

// The undo of a paste of every distance cell, which the paste also remembered.
void BM_UndoOfAPasteOfTheWholeGrid(benchmark::State &state)
{
    DistanceText::TSeparatorOverride point(QStringLiteral("."));
    TSetup setup;
    TTableRows rows;
    for (int r = 0; r < kPlaces; ++r) {
        QStringList row;
        for (int c = 0; c < kPlaces; ++c)
            row << QString::number((r * 7 + c * 13) % 1000 + 1);
        rows << row;
    }
    for (auto _ : state) {
        state.PauseTiming();
        setup.project.Paste(TGridPaste(rows, 1, 1), QStringLiteral("Einfügen"));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!setup.project.Undo())
            state.SkipWithError("nothing to undo");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
}

} // namespace

BENCHMARK(BM_HundredKeystrokesInTheList)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_UndoOfAPasteOfTheWholeGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

BENCHMARK_MAIN();

// The settings file with 100,000 remembered distances, as start-up reads it and
// a change or closing writes it: through the real file in a temporary folder,
// the records made and freed as the window's memory holds them.
#include "store/SettingsFile.h"
#include "store/SettingsLoad.h"
#include "store/SharedSettingsFile.h"
#include "table/DistanceMemory.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"
#include "util/FileFields.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100'000;

// A memory of `count` pairs of names like those of a long-time user.
class TMemory {
public:
    explicit TMemory(int count)
    {
        for (int i = 0; i < count; ++i)
            AddPair(merke, QStringLiteral("Ort %1").arg(i), QStringLiteral("Hauptstraße %1").arg(i + 1), i);
    }
    ~TMemory() { ClearMemory(merke); }
    TMemory(const TMemory &) = delete;
    TMemory &operator=(const TMemory &) = delete;

    TMerkeRec *amerke = nullptr;
    TDynaArray merke{static_cast<std::uint32_t>(sizeof(TMerkeRec)), &amerke};
};

// A write as the window makes it a moment after a change: under the lock,
// with the look whether another window wrote the file meanwhile.
void BM_SaveSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.dat"));
    TMemory memory(kRecords);
    TDistanceMemory face(memory.merke);
    TSharedSettingsFile file;
    for (auto _ : state)
        file.Save(path, face);
}

// The same when another window has written the file since: its records are read and taken in first.
void BM_SaveSettingsAfterAnotherWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.dat"));
    TMemory memory(kRecords), other(kRecords);
    TDistanceMemory face(memory.merke), otherFace(other.merke);
    TSharedSettingsFile file, otherFile;
    for (auto _ : state) {
        state.PauseTiming();
        otherFile.Save(path, otherFace);
        state.ResumeTiming();
        file.Save(path, face);
    }
}

void BM_LoadSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.dat"));
    {
        TMemory memory(kRecords);
        SaveFile(path, [&](TFieldWriter &out) { WriteSettings(out, memory.merke); });
    }
    TMemory memory(0);
    for (auto _ : state) {
        if (!LoadSettingsFile(path, memory.merke).Complete() || memory.merke.count != kRecords)
            state.SkipWithError("the settings file did not load");
    }
}

} // namespace

BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettingsAfterAnotherWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

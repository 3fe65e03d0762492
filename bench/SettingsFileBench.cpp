// The settings file with 100,000 remembered distances, as start-up reads it and
// closing writes it: through the real file in a temporary folder, the records
// made and freed as the window's memory holds them.
#include "store/SettingsFile.h"
#include "store/SettingsLoad.h"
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

void BM_SaveSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.dat"));
    TMemory memory(kRecords);
    for (auto _ : state)
        SaveFile(path, [&](TFieldWriter &out) { WriteSettings(out, memory.merke); });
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
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

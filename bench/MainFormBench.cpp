// The main window with a long-time user's data: a keystroke at the end of a
// long place list, opening a 200-place project, start-up and closing, each
// with 100,000 remembered pairs, and with the 1,999,000 pairs of a full
// 2,000-place table; and the process's peak memory with 2,000 places.
// Headless (offscreen), with a data folder of its own.
#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MessageBox.h"
#include "table/DistanceMemory.h"
#include "ui_MainForm.h"
#include "util/DynaArray.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int kRememberedPairs = 100000;

QString Name(int i) { return QStringLiteral("Ort %1").arg(i); }

QString PlaceList(int places)
{
    QStringList names;
    for (int i = 0; i < places; ++i)
        names << Name(i);
    return names.join(u'\n');
}

// 100,000 distinct pairs among 2,000 names, so a grid of the first places
// finds some of its pairs remembered and most not.
void Remember(TMainForm &form)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> name(0, 1999), km(1, 999);
    double ent = 0;
    while (form.merke->count < static_cast<std::uint32_t>(kRememberedPairs)) {
        const QString a = Name(name(random)), b = Name(name(random));
        if (!form.WeistDu(a, b, ent))
            form.MerkeDir(a, b, km(random));
    }
}

// Every pair of a full table of `places` places, as one import leaves them.
void RememberFullTable(TMainForm &form, int places)
{
    TDistanceMemory &memory = form.memory();
    const auto bulk = memory.Bulk(static_cast<std::uint32_t>(places * (places - 1) / 2));
    for (int r = 0; r < places; ++r)
        for (int c = r + 1; c < places; ++c)
            memory.Remember(Name(r), Name(c), (1 + (c * 7919 + r * 104729) % 15000) / 10.0); // up to 1,500 km
}

// A user's data folder with a settings file; made once, made current by Use().
class TUserData {
public:
    explicit TUserData(const std::function<void(TMainForm &)> &remember)
    {
        Use();
        TMainForm form;
        remember(form);
        form.SaveOptions();
    }
    void Use() const { qputenv("XDG_DATA_HOME", home_.path().toUtf8()); }
    QString Path(const char *name) const { return home_.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir home_;
};

// 100,000 remembered pairs.
TUserData &UserData()
{
    static TUserData data(Remember);
    data.Use();
    return data;
}

// The 1,999,000 pairs of a full 2,000-place table.
TUserData &FullTableData()
{
    static TUserData data([](TMainForm &form) { RememberFullTable(form, 2000); });
    data.Use();
    return data;
}

// Where the user's data comes from: UserData or FullTableData.
using TData = TUserData &(*)();

// One keystroke at the end of the place list, typed and taken back in turn.
void BM_PlaceListKeystroke(benchmark::State &state, TData data)
{
    data();
    TMainForm form;
    form.ui()->Memo1->setPlainText(PlaceList(static_cast<int>(state.range(0))));
    QTextCursor end(form.ui()->Memo1->document());
    end.movePosition(QTextCursor::End);
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            end.deletePreviousChar();
        else
            end.insertText(QStringLiteral("x"));
        typed = !typed;
    }
    state.counters["remembered"] = form.merke->count;
}
BENCHMARK_CAPTURE(BM_PlaceListKeystroke, remembered_100k, &UserData)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
// The memory at its largest: every pair of the 2,000 places remembered.
BENCHMARK_CAPTURE(BM_PlaceListKeystroke, full_table, &FullTableData)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

// The first list of 2,000 places after start-up: the first grid that needs the memory's index.
void BM_FirstLongList(benchmark::State &state, TData data)
{
    data();
    const QString places = PlaceList(2000);
    std::optional<TMainForm> form;
    for (auto _ : state) {
        state.PauseTiming();
        form.reset();
        form.emplace();
        state.ResumeTiming();
        form->ui()->Memo1->setPlainText(places);
    }
}
BENCHMARK_CAPTURE(BM_FirstLongList, full_table, &FullTableData)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State &state)
{
    const QString project = UserData().Path("gross.weg");
    {
        TMainForm maker;
        maker.ui()->Memo1->setPlainText(PlaceList(200));
        for (int c = 1; c <= 200; ++c)
            for (int r = 1; r <= 200; ++r)
                maker.ui()->StringGrid1->setCell(c, r, QString::number(c + r));
        maker.SaveOptionsFile(project);
    }
    TMainForm form;
    for (auto _ : state)
        form.LoadOptionsFile(project);
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// Making the window: reading the settings file and building the first grid.
void BM_StartUp(benchmark::State &state, TData data)
{
    data();
    std::optional<TMainForm> form;
    for (auto _ : state) {
        state.PauseTiming();
        form.reset(); // torn down outside the measurement
        state.ResumeTiming();
        form.emplace();
    }
    state.counters["remembered"] = form->merke->count;
}
BENCHMARK_CAPTURE(BM_StartUp, remembered_100k, &UserData)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUp, full_table, &FullTableData)->Unit(benchmark::kMillisecond);

// Closing: writing the settings file.
void BM_Closing(benchmark::State &state, TData data)
{
    data();
    TMainForm form;
    for (auto _ : state)
        form.FormClose();
}
BENCHMARK_CAPTURE(BM_Closing, remembered_100k, &UserData)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Closing, full_table, &FullTableData)->Unit(benchmark::kMillisecond);

// Importing a whole distance table with headings, as a spreadsheet exports it:
// the place list, the grid and a remembered distance for every pair.
void BM_ImportTable(benchmark::State &state)
{
    const int places = static_cast<int>(state.range(0));
    const QString path = UserData().Path("tabelle.csv");
    {
        QStringList rows{QStringLiteral("Entfernung;") + PlaceList(places).replace(u'\n', u';')};
        for (int r = 0; r < places; ++r) {
            QStringList cells{Name(r)};
            for (int c = 0; c < places; ++c)
                cells << QString::number(c == r ? 0 : 1 + (c * 7 + r * 3) % 900);
            rows << cells.join(u';');
        }
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(rows.join(QStringLiteral("\r\n")).toUtf8());
    }
    std::optional<TMainForm> form;
    for (auto _ : state) {
        state.PauseTiming();
        form.reset();
        form.emplace(); // a fresh window each time, with the user's remembered pairs
        state.ResumeTiming();
        form->importTable(path);
    }
    state.counters["remembered"] = form->merke->count;
}
BENCHMARK(BM_ImportTable)->Arg(300)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The process's peak resident memory with a list of 2,000 places and the
// remembered pairs; run alone (--benchmark_filter=Peak) so nothing else counts.
void BM_PeakMemoryWith2000Places(benchmark::State &state)
{
    UserData();
    for (auto _ : state) {
        TMainForm form;
        form.show();
        form.ui()->Memo1->setPlainText(PlaceList(2000));
        QTextCursor end(form.ui()->Memo1->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("x"));
        QCoreApplication::processEvents();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemoryWith2000Places)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    TMessageBox::setAnswering(true); // a message would wait for a user
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

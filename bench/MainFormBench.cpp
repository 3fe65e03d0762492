// The main window with a long-time user's data: a keystroke at the end of a
// long place list, opening a 200-place project, start-up and closing, each
// with 100,000 remembered pairs; and the process's peak memory with 2,000
// places. Headless (offscreen), with a data folder of its own.
#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MessageBox.h"
#include "ui_MainForm.h"
#include "util/DynaArray.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>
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

// The settings file of a user with 100,000 remembered pairs, in the data folder.
class TUserData {
public:
    TUserData()
    {
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        TMainForm form;
        Remember(form);
        form.SaveOptions();
    }
    QString Path(const char *name) const { return home_.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir home_;
};

TUserData &UserData()
{
    static TUserData data;
    return data;
}

// One keystroke at the end of the place list, typed and taken back in turn.
void BM_PlaceListKeystroke(benchmark::State &state)
{
    UserData();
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
BENCHMARK(BM_PlaceListKeystroke)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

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
void BM_StartUp(benchmark::State &state)
{
    UserData();
    std::optional<TMainForm> form;
    for (auto _ : state) {
        state.PauseTiming();
        form.reset(); // torn down outside the measurement
        state.ResumeTiming();
        form.emplace();
    }
    state.counters["remembered"] = form->merke->count;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// Closing: writing the settings file.
void BM_Closing(benchmark::State &state)
{
    UserData();
    TMainForm form;
    for (auto _ : state)
        form.FormClose();
}
BENCHMARK(BM_Closing)->Unit(benchmark::kMillisecond);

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

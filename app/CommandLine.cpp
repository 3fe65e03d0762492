#include "app/CommandLine.h"

#include "app/AppIdentity.h"
#include "app/ErrorReport.h"
#include "app/MainForm.h"
#include "search/RunPlan.h"
#include "search/RunText.h"
#include "store/ProjectData.h"
#include "store/ProjectFile.h"
#include "store/ProjectSink.h"
#include "table/DecimalMark.h"
#include "table/DistanceText.h"
#include "table/GridTexts.h"
#include "table/ProjectGrid.h"
#include "util/FileFields.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// Qt's own options for the window, which QApplication takes out of the arguments.
struct TQtOption {
    QStringView name;
    bool takesValue;
};
constexpr std::array<TQtOption, 14> kQtOptions{{{u"-platform", true},
                                                {u"-platformpluginpath", true},
                                                {u"-platformtheme", true},
                                                {u"-plugin", true},
                                                {u"-qwindowgeometry", true},
                                                {u"-qwindowicon", true},
                                                {u"-qwindowtitle", true},
                                                {u"-session", true},
                                                {u"-display", true},
                                                {u"-geometry", true},
                                                {u"-style", true},
                                                {u"-stylesheet", true},
                                                {u"-reverse", false},
                                                {u"-widgetcount", false}}};

// The Qt option `arg` names ("-style", "--style" or "-style=fusion"), if any.
std::optional<TQtOption> QtOption(QStringView arg)
{
    if (arg.startsWith(u"--"))
        arg = arg.sliced(1);
    if (arg.startsWith(u"-qmljsdebugger="))
        return TQtOption{arg, false};
    const QStringView name = arg.left(arg.indexOf(u'=')); // the whole argument when it has no "="
    for (const TQtOption &option : kQtOptions)
        if (option.name == name)
            return TQtOption{option.name, option.takesValue && name.size() == arg.size()};
    return std::nullopt;
}

// A project file's fields as they are read.
class TProjectDataSink final : public TProjectSink {
public:
    TProjectData data;

    void SetPlaces(const QString &text) override { data.places = text; }
    void SetResult(const QString &text) override { data.result = text; }
    void SetStart(std::int32_t index) override { data.start = index; }
    void SetDest(std::int32_t index) override { data.dest = index; }
    void SetCell(int col, int row, const QString &text) override
    {
        data.cells << text; // column by column, as TProjectData keeps them
        data.lastCol = std::max(data.lastCol, col);
        data.lastRow = std::max(data.lastRow, row);
    }
};

TProjectData ReadProjectData(const QString &fname)
{
    TFieldReader in = TakeFile(fname);
    TProjectDataSink sink;
    ReadProject(in, sink);
    return sink.data;
}

// The run of "Weg berechnen" on the project's grid, with its texts on `out` and `err`.
int Solve(const QString &fname, QTextStream &out, QTextStream &err)
{
    TProjectData project;
    TCellTexts cells;
    try {
        project = ReadProjectData(fname);
        cells = ProjectGrid::Cells(project);
    } catch (...) {
        err << "trassilo: " << fname << ": " << ErrorReportText(CurrentExceptionText()) << Qt::endl;
        return TCommandLine::kExitFailed;
    }
    if (const QString separator = DistanceText::DecimalSeparator();
        DecimalMark::ReadAsMeant(cells, separator))
        err << "trassilo: " << fname << ": " << DecimalMark::Note(separator) << Qt::endl;
    TRunPlan plan(
        GridTexts::Names(cells), [&cells](int c, int r) { return cells.Cell(c, r); },
        ProjectGrid::Selector(project.start, cells), ProjectGrid::Selector(project.dest, cells));
    if (plan.Verdict() == TRunPlan::TVerdict::GridError) {
        err << RunText::kGridError << Qt::endl;
        return TCommandLine::kExitGridError;
    }
    if (plan.Verdict() == TRunPlan::TVerdict::Ready) {
        plan.Prepare();
        plan.Execute([](const QStringList &) { return true; });
        for (const QString &line : plan.ResultLines())
            out << line << '\n';
    }
    return TCommandLine::kExitDone;
}

} // namespace

TCommandLine TCommandLine::Parse(const QStringList &args)
{
    TCommandLine line;
    QStringList files;
    bool solve = false, help = false, version = false, optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded || arg == u"-" || !arg.startsWith(u'-')) {
            files << arg;
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"--solve") {
            solve = true;
        } else if (arg == u"--help" || arg == u"-h") {
            help = true;
        } else if (arg == u"--version") {
            version = true;
        } else if (const auto qt = QtOption(arg)) {
            if (qt->takesValue)
                ++i;
        } else {
            line.action_ = TAction::Usage;
            line.problem_ = QStringLiteral("unbekannte Option „%1“").arg(arg);
            return line;
        }
    }
    if (help) {
        line.action_ = TAction::Help;
    } else if (version) {
        line.action_ = TAction::Version;
    } else if (files.size() > 1) {
        line.action_ = TAction::Usage;
        line.problem_ = QStringLiteral("nur eine Projektdatei, nicht %1").arg(files.size());
    } else if (solve && files.isEmpty()) {
        line.action_ = TAction::Usage;
        line.problem_ = QStringLiteral("--solve braucht eine Projektdatei");
    } else {
        line.action_ = solve ? TAction::Solve : TAction::Window;
        line.file_ = files.value(0);
    }
    return line;
}

TCommandLine TCommandLine::Parse(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return Parse(args);
}

QString TCommandLine::Usage()
{
    return QStringLiteral("Aufruf: trassilo [DATEI.weg]\n"
                          "       trassilo --solve DATEI.weg\n"
                          "Findet den kürzesten Weg durch mehrere Orte.\n"
                          "\n"
                          "  DATEI.weg          öffnet das Wegeprojekt nach dem Start\n"
                          "  --solve DATEI.weg  berechnet den Weg des Projekts ohne Fenster und gibt\n"
                          "                     die beiden Ergebniszeilen aus\n"
                          "  -h, --help         zeigt diese Hilfe\n"
                          "  --version          zeigt die Version\n"
                          "\n"
                          "Rückgabewerte von --solve: 0 berechnet, 1 nicht alle Entfernungen korrekt\n"
                          "eingetragen, 2 Datei nicht lesbar oder falscher Aufruf.\n");
}

int TCommandLine::RunWithoutWindow(int &argc, char **argv) const
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kAppTitle);
    QTextStream out(stdout), err(stderr);
    switch (action_) {
    case TAction::Help:
        out << Usage();
        return kExitDone;
    case TAction::Version:
        out << kAppTitle << ' ' << kAppVersion << Qt::endl;
        return kExitDone;
    case TAction::Solve:
        return Solve(file_, out, err);
    case TAction::Usage:
    case TAction::Window:
        break;
    }
    err << "trassilo: " << problem_ << "\n\n" << Usage();
    return kExitFailed;
}

void TCommandLine::OpenAfterStart(TMainForm &form) const
{
    if (action_ != TAction::Window || file_.isEmpty())
        return;
    const QString path = QFileInfo(file_).absoluteFilePath();
    QTimer::singleShot(0, &form, [&form, path] {
        form.OpenDialog1.FileName = path; // the next "Öffnen..." starts from it
        Guarded([&] { form.LoadOptionsFile(path); });
    });
}

/*
 * Turns the program's arguments into one TCommandLine and carries out what it asks for. Parse only
 * classifies: it opens no file and needs no application object. Its result then goes one of two
 * ways: RunWithoutWindow handles help, version, solving and usage errors under a QCoreApplication,
 * while OpenAfterStart hands a project file to the main window. The two helpers above Parse
 * recognise Qt's options and read the time limit.
 */
#include "app/CommandLine.h"

#include "app/AppIdentity.h"
#include "app/ErrorReport.h"
#include "app/MainForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <array>
#include <chrono>
#include <optional>

namespace {

// Qt's own options for the window, which QApplication takes out of the arguments.
struct TQtOption {
    // Spelled with one dash; QtOption brings an argument to this form before comparing.
    QStringView name;
    // In the table: the option needs a value. In QtOption's result: that value is the next
    // argument, so Parse has to skip it.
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
    // Drops one of two dashes, so "--style" is looked up as "-style".
    if (arg.startsWith(u"--"))
        arg = arg.sliced(1);
    // Matched by its prefix because its value is always attached; no following argument belongs to
    // it.
    if (arg.startsWith(u"-qmljsdebugger="))
        return TQtOption{arg, false};
    // For "-style=fusion" the "=" is at index 6, which leaves "-style".
    const QStringView name = arg.left(arg.indexOf(u'=')); // the whole argument when it has no "="
    // A name shorter than the argument means the value is attached: "-style=fusion" has 13
    // characters against 6, so takesValue comes back false. For a bare "-style" the sizes agree
    // and it stays true.
    for (const TQtOption &option : kQtOptions)
        if (option.name == name)
            return TQtOption{option.name, option.takesValue && name.size() == arg.size()};
    return std::nullopt;
}

// "--time-limit SECONDS" or "--time-limit=SECONDS": a positive number of
// seconds, "." as the decimal mark, as scripts write it.
std::optional<std::chrono::nanoseconds> TimeLimit(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Written as !(seconds > 0) so that "nan" is refused too, since it compares false with
    // everything. The upper bound keeps the conversion within 64 bits: 1e9 seconds are 1e18
    // nanoseconds, and the limit is about 9.2e18.
    if (!ok || !(seconds > 0) || seconds > 1e9)
        return std::nullopt;
    // Fractions are kept: "0.5" becomes 500000000 nanoseconds.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

} // namespace

// A faulty option ends the reading at once, even after "--help". Whether the options and files fit
// together is checked only after the loop, when all of them are known.
TCommandLine TCommandLine::Parse(const QStringList &args)
{
    TCommandLine line;
    QStringList files;
    bool solve = false, help = false, version = false, optionsEnded = false, runOption = false;
    const auto usage = [&line](const QString &problem) {
        line.action_ = TAction::Usage;
        line.problem_ = problem;
        return line;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // A lone "-" counts as a file name, and so does an empty argument. After "--" even a name
        // such as "-a.weg" is accepted.
        if (optionsEnded || arg == u"-" || !arg.startsWith(u'-')) {
            files << arg;
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"--solve") {
            solve = true;
        } else if (arg == u"--legs") {
            line.run_.legs = runOption = true;
        } else if (arg == u"--time-limit" || arg.startsWith(u"--time-limit=")) {
            // Everything after the first "=" is the value; otherwise the next argument is used up.
            // When there is none, value() returns an empty string, which TimeLimit refuses, so a
            // missing value is reported like a wrong one.
            const QString value = arg.contains(u'=') ? arg.section(u'=', 1) : args.value(++i);
            line.run_.timeLimit = TimeLimit(value);
            if (!line.run_.timeLimit)
                return usage(QStringLiteral("--time-limit braucht eine Zahl von Sekunden über 0, nicht „%1“")
                                 .arg(value));
            runOption = true;
        } else if (arg == u"--help" || arg == u"-h") {
            help = true;
        } else if (arg == u"--version") {
            version = true;
        } else if (const auto qt = QtOption(arg)) {
            // Without this step, "fusion" in "-style fusion" would be taken for the project file.
            if (qt->takesValue)
                ++i;
        } else {
            return usage(QStringLiteral("unbekannte Option „%1“").arg(arg));
        }
    }
    // Help comes before version, and both before the checks on files and --solve, so "--help a.weg
    // b.weg" still shows the help.
    if (help) {
        line.action_ = TAction::Help;
    } else if (version) {
        line.action_ = TAction::Version;
    } else if (files.size() > 1) {
        return usage(QStringLiteral("nur eine Projektdatei, nicht %1").arg(files.size()));
    } else if (solve && files.isEmpty()) {
        return usage(QStringLiteral("--solve braucht eine Projektdatei"));
    } else if (runOption && !solve) {
        return usage(QStringLiteral("--legs und --time-limit gehören zu --solve"));
    } else {
        line.action_ = solve ? TAction::Solve : TAction::Window;
        // At most one file is left here. With none, value(0) gives an empty name, which
        // OpenAfterStart takes as nothing to open.
        line.file_ = files.value(0);
    }
    return line;
}

TCommandLine TCommandLine::Parse(int argc, char **argv)
{
    QStringList args;
    // Starts at 1 to leave out the program's name, as the other Parse expects.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return Parse(args);
}

QString TCommandLine::Usage()
{
    return QStringLiteral("Aufruf: trassilo [DATEI.weg]\n"
                          "       trassilo --solve [--legs] [--time-limit SEKUNDEN] DATEI.weg\n"
                          "Findet den kürzesten Weg durch mehrere Orte.\n"
                          "\n"
                          "  DATEI.weg          öffnet das Wegeprojekt nach dem Start\n"
                          "  --solve DATEI.weg  berechnet den Weg des Projekts ohne Fenster und gibt\n"
                          "                     die beiden Ergebniszeilen aus; „-“ liest das Projekt\n"
                          "                     von der Standardeingabe\n"
                          "  --legs             gibt statt dessen die Wegliste aus: eine Zeile je\n"
                          "                     Strecke (Nr., Von, Nach, Entfernung, Summe), durch\n"
                          "                     Tabulatoren getrennt, mit „.“ als Dezimalzeichen\n"
                          "  --time-limit SEKUNDEN\n"
                          "                     beendet die Berechnung nach dieser Zeit mit dem\n"
                          "                     besten bis dahin gefundenen Weg (SIGINT und SIGTERM\n"
                          "                     ebenso, sofort)\n"
                          "  -h, --help         zeigt diese Hilfe\n"
                          "  --version          zeigt die Version\n"
                          "\n"
                          "Rückgabewerte von --solve: 0 berechnet, 1 nicht alle Entfernungen korrekt\n"
                          "eingetragen, 2 Datei nicht lesbar oder falscher Aufruf, 3 vor dem Ende\n"
                          "beendet (Zeitlimit oder Signal): der beste gefundene Weg, nicht als\n"
                          "kürzester bewiesen.\n");
}

// Takes argc by reference because QCoreApplication keeps that reference for as long as it lives.
int TCommandLine::RunWithoutWindow(int &argc, char **argv) const
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kAppTitle);
    QTextStream out(stdout), err(stderr);
    switch (action_) {
    case TAction::Help:
        out << Usage();
        return CommandRun::kExitDone;
    case TAction::Version:
        out << kAppTitle << ' ' << kAppVersion << Qt::endl;
        return CommandRun::kExitDone;
    case TAction::Solve:
        // Comes before Solve, so that stopping by signal is prepared when the work begins.
        CommandRun::StopOnSignals();
        return CommandRun::Solve(file_, run_, out, err);
    case TAction::Usage:
    case TAction::Window:
        break;
    }
    // Usage errors go to standard error, which keeps standard output free for results. A Window
    // action has nothing to run here and ends the same way.
    err << "trassilo: " << problem_ << "\n\n" << Usage();
    return CommandRun::kExitFailed;
}

void TCommandLine::OpenAfterStart(TMainForm &form) const
{
    if (action_ != TAction::Window || file_.isEmpty())
        return;
    // Made absolute now, while the working directory is still the one the argument was written
    // for.
    const QString path = QFileInfo(file_).absoluteFilePath();
    // The path is captured by value because this method has returned by the time the timer fires.
    // With the form as context object, Qt drops the call if the form is destroyed first.
    QTimer::singleShot(0, &form, [&form, path] {
        form.OpenDialog1.FileName = path; // the next "Öffnen..." starts from it
        Guarded([&] { form.LoadOptionsFile(path); });
    });
}

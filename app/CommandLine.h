// TCommandLine: what the program's arguments ask for.
//
//   trassilo [FILE.weg]         the window; the project opens once the window shows
//   trassilo --solve [--legs] [--time-limit SECONDS] FILE.weg
//                               the project's result lines (or route sheet) on standard
//                               output, no window (CommandRun); "-" is the standard input
//   trassilo --help | --version
//
// Qt's own options for the window (-platform NAME, -style NAME, ...) pass to
// QApplication untouched. Any other option, a second file, or --solve without
// a file, and --legs or --time-limit without --solve are usage errors. After
// "--" every argument is a file. Exit codes: CommandRun's.
#pragma once

#include "search/CommandRun.h"

#include <QString>
#include <QStringList>

class TMainForm;

class TCommandLine {
public:
    enum class TAction { Window, Solve, Help, Version, Usage };

    // `args` without the program's name.
    static TCommandLine Parse(const QStringList &args);
    static TCommandLine Parse(int argc, char **argv);

    TAction Action() const { return action_; }
    const QString &File() const { return file_; }
    const CommandRun::TOptions &RunOptions() const { return run_; }
    // What was wrong with a usage error.
    const QString &Problem() const { return problem_; }

    // Everything but the window, with a QCoreApplication at most; the exit code.
    int RunWithoutWindow(int &argc, char **argv) const;
    // Opens the project file, if one was given, once the event loop runs, as
    // "Öffnen..." would: a failure reaches the general error report and the
    // window stays.
    void OpenAfterStart(TMainForm &form) const;

    static QString Usage();

private:
    TAction action_ = TAction::Window;
    QString file_;
    QString problem_;
    CommandRun::TOptions run_;
};

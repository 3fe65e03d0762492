// TCommandLine: what the program's arguments ask for.
//
//   trassilo [FILE.weg]         the window; the project opens once the window shows
//   trassilo --solve FILE.weg   the project's result lines on standard output, no window
//   trassilo --help | --version
//
// Qt's own options for the window (-platform NAME, -style NAME, ...) pass to
// QApplication untouched. Any other option, a second file, or --solve without
// a file is a usage error. After "--" every argument is a file.
//
// Exit codes without a window: 0 done (also a project with nothing to run);
// 1 the grid does not pass the check; 2 the file cannot be read, or a usage error.
#pragma once

#include <QString>
#include <QStringList>

class TMainForm;

class TCommandLine {
public:
    enum class TAction { Window, Solve, Help, Version, Usage };

    static constexpr int kExitDone = 0;
    static constexpr int kExitGridError = 1;
    static constexpr int kExitFailed = 2;

    // `args` without the program's name.
    static TCommandLine Parse(const QStringList &args);
    static TCommandLine Parse(int argc, char **argv);

    TAction Action() const { return action_; }
    const QString &File() const { return file_; }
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
};

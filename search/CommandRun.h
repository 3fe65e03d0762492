// CommandRun: "Weg berechnen" for a project named on the command line, without
// a window, for scripts.
//
// The project is read from a file, a pipe or ("-") the standard input; its
// distances are read as meant (DecimalMark, with a note on standard error).
// Output on standard output: by default the result line and the route line as
// the result box shows them, in the user's number format; with `legs` the
// route sheet (RouteSheet) as tab-separated lines with "." as the decimal mark
// whatever the locale, so that scripts read the same bytes everywhere.
//
// A run ends at its end, at the time limit, or at once when the process gets
// SIGINT or SIGTERM (after StopOnSignals). One that did not reach its end
// prints the best route it knows all the same, by default with the lines the
// window shows under a cancelled result (TRunPlan::ResultLines: not proven
// the shortest, and how far above the shortest it may lie), says on standard
// error that it is not proven the shortest, and exits with kExitNotProven.
#pragma once

#include <QString>
#include <QTextStream>
#include <chrono>
#include <optional>

namespace CommandRun {

inline constexpr int kExitDone = 0;      // also a project with nothing to run
inline constexpr int kExitGridError = 1; // the grid does not pass the check
inline constexpr int kExitFailed = 2;    // the file cannot be read, or a usage error
inline constexpr int kExitNotProven = 3; // stopped early: the best route found, not proven the shortest

// On standard error.
inline const QString kNotProven =
    QStringLiteral("Nicht als kürzester Weg bewiesen: die Berechnung wurde vor ihrem Ende beendet.");

struct TOptions {
    bool legs = false;
    std::optional<std::chrono::nanoseconds> timeLimit;
};

int Solve(const QString &path, const TOptions &options, QTextStream &out, QTextStream &err);

// From now on SIGINT and SIGTERM end a running Solve at once (with its best
// route) instead of the process.
void StopOnSignals();

} // namespace CommandRun

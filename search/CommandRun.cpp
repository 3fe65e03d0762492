/*
 * Turns a project file into printed text and an exit code, in one pass. Solve reads the project
 * into grid cells, settles their decimal marks, builds a run plan from them and executes it until
 * it finishes or its callback says stop. Results go to out and diagnostics to err. The signal
 * handler shares only one atomic flag with the running search.
 */
#include "search/CommandRun.h"

#include "search/RunPlan.h"
#include "search/RunText.h"
#include "store/ProjectData.h"
#include "store/ProjectFile.h"
#include "store/ProjectGrid.h"
#include "table/DecimalMark.h"
#include "table/DistanceText.h"
#include "table/GridTexts.h"
#include "util/ErrorText.h"

#include <atomic>
#include <csignal>

namespace CommandRun {

namespace {

// Nothing clears this flag, so a signal that arrives before Execute stops that run when the
// callback is first asked.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void RequestStop(int) { stopRequested.store(true, std::memory_order_relaxed); }

void PrintLegs(const TRunPlan &plan, QTextStream &out)
{
    out << TableText::Write(RouteSheet::Rows(plan.Legs(), u"."), TableText::kTab, u"\n");
}

} // namespace

int Solve(const QString &path, const TOptions &options, QTextStream &out, QTextStream &err)
{
    TProjectData project;
    TCellTexts cells;
    try {
        project = ReadProjectData(path);
        cells = ProjectGrid::Cells(project);
    } catch (...) {
        err << "trassilo: " << path << ": " << ErrorReportText(CurrentExceptionText()) << Qt::endl;
        return kExitFailed;
    }
    // Must come before the plan is built, since the plan takes its names and distances from these
    // cells.
    if (const QString separator = DistanceText::DecimalSeparator();
        DecimalMark::ReadAsMeant(cells, separator))
        err << "trassilo: " << path << ": " << DecimalMark::Note(separator) << Qt::endl;
    // The lambda holds cells by reference, so cells must outlive the plan.
    TRunPlan plan(
        GridTexts::Names(cells), [&cells](int c, int r) { return cells.Cell(c, r); },
        ProjectGrid::Selector(project.start, cells), ProjectGrid::Selector(project.dest, cells));
    if (plan.Verdict() == TRunPlan::TVerdict::GridError) {
        err << RunText::kGridError << Qt::endl;
        return kExitGridError;
    }
    if (plan.Verdict() != TRunPlan::TVerdict::Ready)
        return kExitDone;
    using Clock = std::chrono::steady_clock;
    // Taken before Prepare, so preparation uses up part of the limit; without a limit, max() keeps
    // the comparison true.
    const auto deadline = options.timeLimit ? Clock::now() + *options.timeLimit : Clock::time_point::max();
    plan.Prepare();
    const bool proven = plan.Execute([&deadline](const QStringList &) {
        return !stopRequested.load(std::memory_order_relaxed) && Clock::now() < deadline;
    });
    if (options.legs) {
        PrintLegs(plan, out);
    } else {
        for (const QString &line : plan.ResultLines())
            out << line << '\n';
    }
    out.flush();
    if (proven)
        return kExitDone;
    err << "trassilo: " << kNotProven << Qt::endl;
    return kExitNotProven;
}

void StopOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

} // namespace CommandRun

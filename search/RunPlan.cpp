/*
 * Turns the grid's texts and selectors into a verdict, then a search, then the lines and legs to
 * show. The constructor settles the verdict, Prepare points solver_ at the enumeration or the
 * engine, and Execute drives that solver in slices. The output methods read the best route through
 * solver_ and stay empty while it is null or has no route. finished_ decides whether a result
 * still needs a remark on what is proven.
 */
#include "search/RunPlan.h"

#include "search/RunText.h"
#include "search/engine/EngineSolver.h"
#include "util/Assert.h"

#include <cmath>

TRunPlan::TRunPlan(const QStringList &names, const GridCheck::CellText &cell, int startSelector,
                   int destSelector)
    : names_(names)
{
    const int places = static_cast<int>(names.size());
    const bool onePlaceRoundTrip = places == 1 && TRouteSearch::IsRoundTrip(startSelector, destSelector);
    distances_ = GridCheck::Read(places, cell, onePlaceRoundTrip);
    if (!distances_)
        return;
    search_.emplace(*distances_, startSelector, destSelector);
    verdict_ = search_->poscount < 2 ? TVerdict::NothingToRun : TVerdict::Ready;
}

// Defined here because the header only forward-declares TEngineSolver, and unique_ptr needs the
// complete type to delete it.
TRunPlan::~TRunPlan() = default;

void TRunPlan::Prepare()
{
    TRASSILO_ASSERT(verdict_ == TVerdict::Ready);
    search_->PrepareRoutes();
    // solver_ owns nothing: it points into search_ or engine_, which must outlive its use.
    solver_ = &*search_;
    if (search_->freecount > TEngineSolver::kEnumerationUpTo) {
        engine_ = std::make_unique<TEngineSolver>(*distances_, search_->startsel, search_->destsel);
        solver_ = engine_.get();
    }
}

bool TRunPlan::Execute(const Pause &pause, std::chrono::nanoseconds interval)
{
    TRASSILO_ASSERT(solver_ != nullptr); // Prepare() came first, on a ready plan
    TRouteRun run(
        *solver_, [&](double percent) { return pause(ProgressLines(percent)); }, interval);
    // Stays false during the run, so the progress lines handed to `pause` can still carry a gap;
    // GapLine falls silent once it is true.
    finished_ = run.Execute();
    return finished_;
}

QStringList TRunPlan::ProgressLines(double percent) const
{
    QStringList lines{RunText::Progress(percent)};
    if (engine_ && solver_->HasBest()) {
        // A long engine run shows the best route it knows, improving as it works.
        if (const QString gap = GapLine(); !gap.isEmpty())
            lines << gap;
        lines << RouteLines();
    }
    return lines;
}

QStringList TRunPlan::ResultLines() const
{
    QStringList lines = RouteLines();
    if (lines.isEmpty() || finished_)
        return lines;
    // A cancelled run can get here with a bound of 12.5 and a best route of 12.5: the search was
    // open, the length was not.
    if (solver_->LowerBound() >= solver_->BestDistance()) {
        lines << RunText::kNoneShorter; // only the order among equally short routes was open
        return lines;
    }
    lines << RunText::kNotProven;
    if (const QString gap = GapLine(); !gap.isEmpty())
        lines << gap;
    return lines;
}

QStringList TRunPlan::RouteLines() const
{
    if (!solver_ || !solver_->HasBest())
        return {};
    QStringList lines{RunText::Result(solver_->BestDistance()), RunText::Route(names_, solver_->BestRoute())};
    if (std::isinf(solver_->BestDistance()))
        lines << RunText::kOverflow; // "INF km" alone would look like a distance
    return lines;
}

QString TRunPlan::GapLine() const
{
    if (finished_ || !solver_ || !solver_->HasBest())
        return {};
    return RunText::Gap(solver_->BestDistance(), solver_->LowerBound());
}

std::vector<TRouteLeg> TRunPlan::Legs() const
{
    if (!solver_ || !solver_->HasBest())
        return {};
    return RouteSheet::Legs(names_, *distances_, solver_->BestRoute());
}

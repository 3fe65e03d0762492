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

TRunPlan::~TRunPlan() = default;

void TRunPlan::Prepare()
{
    TRASSILO_ASSERT(verdict_ == TVerdict::Ready);
    search_->PrepareRoutes();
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
    return run.Execute();
}

QStringList TRunPlan::ProgressLines(double percent) const
{
    QStringList lines{RunText::Progress(percent)};
    if (engine_ && solver_->HasBest())
        lines << ResultLines(); // a long engine run shows the best route it knows, improving as it works
    return lines;
}

QStringList TRunPlan::ResultLines() const
{
    if (!solver_ || !solver_->HasBest())
        return {};
    QStringList lines{RunText::Result(solver_->BestDistance()), RunText::Route(names_, solver_->BestRoute())};
    if (std::isinf(solver_->BestDistance()))
        lines << RunText::kOverflow; // "INF km" alone would look like a distance
    return lines;
}

std::vector<TRouteLeg> TRunPlan::Legs() const
{
    if (!solver_ || !solver_->HasBest())
        return {};
    return RouteSheet::Legs(names_, *distances_, solver_->BestRoute());
}

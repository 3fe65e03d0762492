#include "search/engine/EngineSolver.h"

TEngineSolver::TEngineSolver(const TDistanceMatrix &distances, int startSelector, int destSelector)
    : engine_(distances, startSelector, destSelector)
{
}

bool TEngineSolver::Advance(std::uint64_t)
{
    if (ended_)
        return false;
    if (!started_) {
        engine_.Start();
        started_ = true;
    }
    ended_ = engine_.WaitFor(kWait);
    best_ = engine_.Best();
    return !ended_;
}

double TEngineSolver::PercentDone() const { return engine_.Progress() * 100.0; }

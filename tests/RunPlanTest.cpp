#include "search/RunPlan.h"

#include "RandomDistances.h"
#include "TestPrinting.h"
#include "search/RouteSearch.h"
#include "table/DistanceText.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

// Names "P1" ... and cells from a distance matrix, or from one odd cell text.
struct Grid {
    TDistanceMatrix distances;
    QString oddCell; // put into column 2, row 3 when set
    QString diagonal = "0";

    QStringList Names() const
    {
        QStringList names;
        for (int p = 1; p <= distances.Places(); ++p)
            names << QStringLiteral("P%1").arg(p);
        return names;
    }
    GridCheck::CellText Cells() const
    {
        return [this](int c, int r) {
            if (c == r)
                return diagonal;
            if (c == 2 && r == 3 && !oddCell.isNull())
                return oddCell;
            return DistanceText::Format(distances.Leg(c - 1, r - 1), 4);
        };
    }
};

Grid RandomGrid(int places, unsigned seed = 5)
{
    std::mt19937 random(seed);
    return Grid{RandomDistances(places, random, 400), QString()};
}

class RunPlan : public ::testing::Test {
protected:
    DistanceText::TSeparatorOverride comma_{QStringLiteral(",")};
};

struct VerdictCase {
    const char *name;
    int places;
    QString oddCell;
    int start, dest;
    TRunPlan::TVerdict verdict;
};

class RunPlanVerdicts : public RunPlan, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(RunPlanVerdicts, CheckTheGridThenTheShape)
{
    const VerdictCase &c = GetParam();
    Grid grid = RandomGrid(c.places);
    grid.oddCell = c.oddCell;
    grid.diagonal = "kein Wert"; // the diagonal is never read outside a one-place round trip
    const TRunPlan plan(grid.Names(), grid.Cells(), c.start, c.dest);
    EXPECT_EQ(plan.Verdict(), c.verdict);
}

using V = TRunPlan::TVerdict;
INSTANTIATE_TEST_SUITE_P(
    Grids, RunPlanVerdicts,
    ::testing::Values(VerdictCase{"EmptyCell", 3, "", 0, 0, V::GridError},
                      VerdictCase{"Text", 3, "weit", 1, 2, V::GridError},
                      VerdictCase{"SpacesAndTabsAround", 3, " \t7,5 ", 0, 0, V::Ready},
                      VerdictCase{"OnePlaceAnyStart", 1, QString(), 0, 1, V::NothingToRun},
                      VerdictCase{"OnePlaceNothingSelected", 1, QString(), -1, -1, V::NothingToRun},
                      VerdictCase{"TwoPlaces", 2, QString(), 0, 0, V::Ready}),
    CaseName());

TEST_F(RunPlan, OnePlaceRoundTripMeasuresTheDiagonal)
{
    Grid grid = RandomGrid(1);
    grid.diagonal = "2,5";
    TRunPlan plan(grid.Names(), grid.Cells(), 1, 1);
    ASSERT_EQ(plan.Verdict(), V::Ready);
    plan.Prepare();
    EXPECT_TRUE(plan.Execute([](const QStringList &) { return true; }));
    EXPECT_EQ(plan.ResultLines(), (QStringList{"Minimale Entfernung: 2,50 km", "P1 - P1"}));

    grid.diagonal = "";
    EXPECT_EQ(TRunPlan(grid.Names(), grid.Cells(), 1, 1).Verdict(), V::GridError);
}

// The complete search shows its progress after every 2000 routes when the
// window asks as often as it can; seven free places finish after two pauses.
TEST_F(RunPlan, ProgressLinesOfTheCompleteSearch)
{
    const Grid grid = RandomGrid(7);
    TRunPlan plan(grid.Names(), grid.Cells(), 0, 0);
    plan.Prepare();
    EXPECT_FALSE(plan.UsesEngine());
    std::vector<QStringList> shown;
    EXPECT_TRUE(plan.Execute([&](const QStringList &lines) { return shown.push_back(lines), true; },
                             std::chrono::nanoseconds(0)));
    EXPECT_EQ(shown, (std::vector<QStringList>{{"39,6825% fertig"}, {"79,3651% fertig"}}));
    EXPECT_EQ(plan.ResultLines().size(), 2);
}

// Nine free places stay with the complete search, ten go to the engine; both
// give the complete search's route and length.
TEST_F(RunPlan, TheEngineTakesOverBeyondNineFreePlacesWithTheSameAnswer)
{
    struct Shape {
        int places, start, dest;
        bool engine;
    };
    for (const Shape s : {Shape{9, 0, 0, false}, Shape{10, 0, 0, true}, Shape{10, 3, 0, false},
                          Shape{11, 2, 5, false}, Shape{11, 4, 4, true}}) {
        const Grid grid = RandomGrid(s.places, 11);
        TRunPlan plan(grid.Names(), grid.Cells(), s.start, s.dest);
        plan.Prepare();
        EXPECT_EQ(plan.UsesEngine(), s.engine) << s.places << " " << s.start << " " << s.dest;
        EXPECT_TRUE(plan.Execute([](const QStringList &) { return true; }));

        // The cells hold 4 decimals; the complete search reads them the same way.
        const auto read = GridCheck::Read(s.places, grid.Cells());
        TRouteSearch search(*read, s.start, s.dest);
        search.PrepareRoutes();
        search.RunToEnd();
        QStringList route;
        for (const std::int32_t p : search.bestroute)
            route << grid.Names().at(p);
        EXPECT_EQ(plan.ResultLines(),
                  (QStringList{"Minimale Entfernung: " + DistanceText::Format(search.bestdist) + " km",
                               route.join(" - ")}));
    }
}

TEST_F(RunPlan, ACancelledRunKeepsTheBestRouteSoFar)
{
    const Grid grid = RandomGrid(8);
    TRunPlan plan(grid.Names(), grid.Cells(), 0, 0);
    plan.Prepare();
    int pauses = 0;
    EXPECT_FALSE(
        plan.Execute([&](const QStringList &) { return ++pauses < 2; }, std::chrono::nanoseconds(0)));
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(plan.ResultLines().size(), 2);
}

// Every route adds up past the largest number: the result says so under the
// usual two lines, and the route is the complete search's (the first route,
// since no later one is strictly shorter), with the engine too.
TEST_F(RunPlan, ALengthThatOverflowedSaysSo)
{
    for (const int places : {4, 11}) {
        TDistanceMatrix huge(places);
        for (int a = 0; a < places; ++a)
            for (int b = 0; b < places; ++b)
                huge.SetLeg(a, b, a == b ? 0 : 1E308);
        const Grid grid{huge, QString()};
        TRunPlan plan(
            grid.Names(), [](int c, int r) { return c == r ? QString("0") : QString("1E308"); }, 0, 0);
        plan.Prepare();
        EXPECT_EQ(plan.UsesEngine(), places > 10);
        EXPECT_TRUE(plan.Execute([](const QStringList &) { return true; }));
        EXPECT_EQ(plan.ResultLines(),
                  (QStringList{"Minimale Entfernung: INF km", grid.Names().join(" - "),
                               "Die Summe der Entfernungen ist zu groß für den Zahlenbereich "
                               "(Überlauf)."}))
            << places;
    }
}

TEST_F(RunPlan, AnEngineRunShowsItsBestRouteUnderTheProgress)
{
    const Grid grid = RandomGrid(12);
    TRunPlan plan(grid.Names(), grid.Cells(), 0, 0);
    plan.Prepare();
    ASSERT_TRUE(plan.UsesEngine());
    EXPECT_EQ(plan.ProgressLines(0), QStringList{"0,0000% fertig"}); // nothing known before it starts
    EXPECT_TRUE(plan.Execute([](const QStringList &) { return true; }));
    EXPECT_EQ(plan.ProgressLines(12.5), QStringList{"12,5000% fertig"} + plan.ResultLines());
}

} // namespace

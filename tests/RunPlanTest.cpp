#include "search/RunPlan.h"

#include "RandomDistances.h"
#include "TestPrinting.h"
#include "bench/BenchGrids.h"
#include "search/RouteSearch.h"
#include "search/RunText.h"
#include "table/DistanceText.h"

#include <QRegularExpression>
#include <chrono>
#include <gtest/gtest.h>
#include <limits>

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

// The complete search proves nothing before its end: a cancelled run says so
// under its best route, without a gap.
TEST_F(RunPlan, ACancelledRunKeepsTheBestRouteSoFar)
{
    const Grid grid = RandomGrid(8);
    TRunPlan plan(grid.Names(), grid.Cells(), 0, 0);
    plan.Prepare();
    int pauses = 0;
    EXPECT_FALSE(
        plan.Execute([&](const QStringList &) { return ++pauses < 2; }, std::chrono::nanoseconds(0)));
    EXPECT_EQ(pauses, 2);
    const QStringList lines = plan.ResultLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Minimale Entfernung: "));
    EXPECT_EQ(lines[2], "Bester gefundener Weg, nicht als kürzester bewiesen.");
}

// A long engine run shows under its progress how far its best route may lie
// above the shortest; cancelled, its result says the route is not proven the
// shortest, and the same gap.
TEST_F(RunPlan, ACancelledEngineRunShowsItsProvenGap)
{
    const Grid grid{BenchGrids::Grid(BenchGrids::TKind::Plane, 120), QString()};
    TRunPlan plan(grid.Names(), grid.Cells(), 1, 1);
    plan.Prepare();
    ASSERT_TRUE(plan.UsesEngine());
    const QRegularExpression progress("^(\\d+),\\d{4}% fertig$");
    const QRegularExpression gap("^höchstens \\d+,\\d\\d % über dem kürzesten Weg$");
    QStringList shown;
    int pauses = 0;
    EXPECT_FALSE(plan.Execute([&](const QStringList &lines) {
        shown = lines;
        const QRegularExpressionMatch percent = progress.match(lines[0]);
        EXPECT_TRUE(percent.hasMatch()) << lines[0].toStdString();
        EXPECT_LT(percent.captured(1).toInt(), 100);
        return lines.size() < 4 && ++pauses < 2000; // until a bound is proven, a minute at most
    }));
    ASSERT_EQ(shown.size(), 4) << shown.join('\n').toStdString();
    EXPECT_TRUE(gap.match(shown[1]).hasMatch()) << shown[1].toStdString();
    const QStringList result = plan.ResultLines();
    ASSERT_EQ(result.size(), 4) << result.join('\n').toStdString();
    EXPECT_EQ(result.mid(0, 2), shown.mid(2, 2));
    EXPECT_EQ(result[2], "Bester gefundener Weg, nicht als kürzester bewiesen.");
    EXPECT_EQ(result[3], shown[1]);
}

struct GapCase {
    const char *name;
    double best, lowerBound;
    QString separator, text;
};
void PrintTo(const GapCase &c, std::ostream *os) { *os << c.name; }

class RunTextGap : public ::testing::TestWithParam<GapCase> {};

// Rounded up to hundredths, never below the proven gap, an exact gap as it is;
// in km where the lower bound gives no share; nothing where nothing is proven.
TEST_P(RunTextGap, SaysHowFarAboveTheShortestTheRouteMayLie)
{
    const GapCase &c = GetParam();
    const DistanceText::TSeparatorOverride separator(c.separator);
    EXPECT_EQ(RunText::Gap(c.best, c.lowerBound), c.text);
}

const QString kShare = QStringLiteral(" % über dem kürzesten Weg");
const QString kKm = QStringLiteral(" km über dem kürzesten Weg");
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, RunTextGap,
    ::testing::Values(GapCase{"OnePerCent", 101, 100, ",", "höchstens 1,00" + kShare},
                      GapCase{"PointSign", 101, 100, ".", "höchstens 1.00" + kShare},
                      GapCase{"RoundedUp", 7, 6, ",", "höchstens 16,67" + kShare},
                      GapCase{"ATenthOfAPerMilleUp", 1000, 999, ",", "höchstens 0,11" + kShare},
                      GapCase{"TinyGapStillShown", 100.000001, 100, ",", "höchstens 0,01" + kShare},
                      GapCase{"DoubleOfOneTenthIsAboveIt", 1.1, 1, ",", "höchstens 10,01" + kShare},
                      GapCase{"None", 250.5, 250.5, ",", "höchstens 0,00" + kShare},
                      GapCase{"Large", 5000, 1, ",", "höchstens 499900,00" + kShare},
                      GapCase{"ZeroBoundInKm", 12.5, 0, ",", "höchstens 12,50" + kKm},
                      GapCase{"NegativeInKm", -5, -7.501, ",", "höchstens 2,51" + kKm},
                      GapCase{"NothingProven", 12.5, -kInfinity, ",", QString()},
                      GapCase{"RouteBeyondTheDoubles", kInfinity, 3, ",", QString()},
                      GapCase{"GapBeyondTheDoubles", 1.7e308, -1.7e308, ",", QString()}),
    CaseName());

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

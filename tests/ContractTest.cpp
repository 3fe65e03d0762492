// A caller that breaks a stated contract stops at the broken contract (in
// builds with assertions, util/Assert.h) instead of reading past an array or
// running a plan that has nothing to run.
#include "util/Assert.h"

#include <gtest/gtest.h>

#ifdef TRASSILO_ASSERTIONS

#include "TestPrinting.h"
#include "search/DistanceMatrix.h"
#include "search/RunPlan.h"
#include "table/CellTexts.h"
#include "table/GridTexts.h"
#include "table/PlaceList.h"
#include "util/DynaArray.h"

#include <functional>
#include <ostream>

namespace {

// Names "P1" ... with every distance cell holding `cell`.
TRunPlan Plan(int places, const QString &cell)
{
    QStringList names;
    for (int p = 1; p <= places; ++p)
        names << QStringLiteral("P%1").arg(p);
    // The text is captured by value: a reference to the parameter would dangle if the plan asked
    // for cells after Plan has returned.
    return TRunPlan(
        names, [cell](int, int) { return cell; }, 0, 0);
}

// The breach is stored as a function so that building the table breaks nothing; it runs when the
// death test calls it.
struct ContractCase {
    const char *name;
    std::function<void()> breach;
    const char *message; // a regular expression for what the abort prints
};

void PrintTo(const ContractCase &c, std::ostream *os) { *os << c.name; }

class Contracts : public ::testing::TestWithParam<ContractCase> {};

TEST_P(Contracts, ABreachAbortsNamingTheContract)
{
    // The threadsafe style starts the test program anew for the child instead of only forking, so
    // threads already running in the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The breach runs in the child process, so an abort there leaves the test running; it passes
    // if the child dies and its error output matches the message.
    EXPECT_DEATH(GetParam().breach(), GetParam().message);
}

// The messages are regular expressions, hence the escaped parentheses; a leading .* lets other
// parts of the same condition stand before the one named.
INSTANTIATE_TEST_SUITE_P(
    Breaches, Contracts,
    ::testing::Values(
        ContractCase{"RecordBeyondTheLast",
                     [] {
                         // One record makes count 1, so index 1 is the first to break the
                         // contract.
                         TDynaArray records(8, nullptr);
                         records.Add();
                         records.GetObject(1);
                     },
                     "broken contract: Index < count"},
        ContractCase{"CellBeyondTheGrid",
                     [] {
                         TCellTexts cells;
                         cells.Reset(3);
                         (void)cells.Cell(1, 3);
                     },
                     "broken contract: Contains\\(col, row\\)"},
        ContractCase{"LegBeyondTheMatrix",
                     [] {
                         const TDistanceMatrix distances(3);
                         (void)distances.Leg(0, -1);
                     },
                     "broken contract: .*to >= 0"},
        ContractCase{"PrepareAPlanWithAGridError", [] { Plan(3, QStringLiteral("weit")).Prepare(); },
                     "broken contract: verdict_ == TVerdict::Ready"},
        ContractCase{"PrepareAPlanWithNothingToRun", [] { Plan(1, QStringLiteral("1")).Prepare(); },
                     "broken contract: verdict_ == TVerdict::Ready"},
        ContractCase{"ExecuteBeforePrepare",
                     [] { Plan(3, QStringLiteral("1")).Execute([](const QStringList &) { return true; }); },
                     "broken contract: solver_"},
        ContractCase{"GridBeyondThePlaceLimit",
                     [] {
                         // One name above the limit is the shortest list that breaks it; the
                         // visitor hands over no distances, so the number of names decides.
                         TCellTexts cells;
                         GridTexts::Fill(cells, QStringList(PlaceList::kMaxPlaces + 1, "P"),
                                         [](const QStringList &, const GridTexts::PairVisit &) {});
                     },
                     "broken contract: .*kMaxPlaces"}),
    CaseName());

} // namespace

#else

// Without assertions a contract costs nothing: its condition is not evaluated.
TEST(Contracts, UncheckedWithoutAssertions)
{
    int evaluated = 0;
    // If the condition were evaluated it would hold and raise the counter to 1, so the comparison
    // below would fail without an abort.
    const auto evaluate = [&] { return ++evaluated > 0; };
    TRASSILO_ASSERT(evaluate());
    EXPECT_EQ(evaluated, 0);
}

#endif

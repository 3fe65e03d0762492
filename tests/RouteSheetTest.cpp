// The route sheet: one row per leg with its running total, for a round trip,
// a path and a sum that overflows.
#include "search/RouteSheet.h"

#include "MatrixRows.h"
#include "TestPrinting.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

struct SheetCase {
    const char *name;
    std::vector<std::vector<double>> distances;
    std::vector<std::int32_t> route;
    TTableRows rows; // without the headings
};
void PrintTo(const SheetCase &c, std::ostream *os) { *os << c.name; }

class RouteSheetRows : public ::testing::TestWithParam<SheetCase> {};

TEST_P(RouteSheetRows, OneRowPerLegWithItsRunningTotal)
{
    const SheetCase &c = GetParam();
    const QStringList names{"Aachen", "Bonn", "Celle"};
    // The numbers in the route are indexes into these names, counted from 0, and the comma is the
    // decimal sign for the distances.
    TTableRows rows = RouteSheet::Rows(RouteSheet::Legs(names, Matrix(c.distances), c.route), u",");
    // Guards takeFirst, which needs a non-empty list; the headings are taken off so that the cases
    // list only the legs.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.takeFirst(), (QStringList{"Nr.", "Von", "Nach", "Entfernung", "Summe"}));
    EXPECT_EQ(rows, c.rows);
}

// Adding this to itself exceeds the range of double and gives infinity, which the sheet shows as
// INF in the running total.
constexpr double kHuge = std::numeric_limits<double>::max();

// Round trip 1, 0, 2, 1: 92, then 92 + 420.5 = 512.5, then 512.5 + 357.25 = 869.75. The double
// nearest to 1.005 lies slightly below it, yet 1,01 is expected, so rounding must not go by the
// exact binary value. A route of one place has no leg, so only the headings remain.
INSTANTIATE_TEST_SUITE_P(Routes, RouteSheetRows,
                         ::testing::Values(SheetCase{"RoundTrip",
                                                     {{0, 91, 420.5}, {92, 0, 356}, {421, 357.25, 0}},
                                                     {1, 0, 2, 1},
                                                     {{"1", "Bonn", "Aachen", "92,00", "92,00"},
                                                      {"2", "Aachen", "Celle", "420,50", "512,50"},
                                                      {"3", "Celle", "Bonn", "357,25", "869,75"}}},
                                           SheetCase{"Path",
                                                     {{0, 1.005, 3}, {1, 0, 2}, {3, 2, 0}},
                                                     {0, 1},
                                                     {{"1", "Aachen", "Bonn", "1,01", "1,01"}}},
                                           SheetCase{"SumThatOverflows",
                                                     {{0, kHuge, 0}, {kHuge, 0, kHuge}, {0, kHuge, 0}},
                                                     {0, 1, 2},
                                                     {{"1", "Aachen", "Bonn", "1,79769313486232E308",
                                                       "1,79769313486232E308"},
                                                      {"2", "Bonn", "Celle", "1,79769313486232E308", "INF"}}},
                                           SheetCase{"OnePlace", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {2}, {}}),
                         CaseName());

} // namespace

/*
 * Checks how a grid of cell texts becomes a distance matrix, and how the progress, result and
 * route of a run are worded. The grid tests hand GridCheck::Read a callback that yields the text
 * at a 1-based column and row, then look at whether a matrix comes back and at its 0-based legs.
 * The table-driven tests first set the decimal separator through a local override object, because
 * the expected outcome depends on it.
 */
#include "search/GridCheck.h"
#include "search/RunText.h"
#include "table/DistanceText.h"

#include "TestPrinting.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// A grid of three places given as its nine data cells, column by column:
// cells[(c - 1) * 3 + (r - 1)] is the text in column c, row r.
GridCheck::CellText Cells(const QStringList &cells)
{
    // Captures the list by copy, so the callback does not depend on the caller's list staying
    // alive. Column 3, row 1 is index (3 - 1) * 3 + 0 = 6.
    return [cells](int c, int r) { return cells.at((c - 1) * 3 + (r - 1)); };
}

struct GridCase {
    const char *name;
    QStringList cells;
    bool reads;
};

void PrintTo(const GridCase &c, std::ostream *os) { *os << c.name; }

class GridCheckCases : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridCheckCases, NeedsEveryCellOffTheDiagonal)
{
    const GridCase &c = GetParam();
    // Named, so that it lives until the end of the test; an unnamed temporary would be gone before
    // Read runs.
    const DistanceText::TSeparatorOverride comma(QStringLiteral(","));
    EXPECT_EQ(GridCheck::Read(3, Cells(c.cells)).has_value(), c.reads);
}

// Indexes 0, 4 and 8 are the diagonal, so the x, the empty text and the ? in Complete do no harm.
// 5.5 is refused because the comma is the separator, and a tab is tolerated around a number but
// not within it.
INSTANTIATE_TEST_SUITE_P(
    ThreePlaces, GridCheckCases,
    ::testing::Values(
        GridCase{"Complete", {"x", "1", "2", "3", "", "4", "5", "6", "?"}, true},
        GridCase{"SpacesTabsAndBreaksAround", {"0", " 1 ", "\t2", "3\n", "0", "4\r\n", "5", "6", "0"}, true},
        GridCase{"OneEmptyCell", {"0", "1", "2", "3", "0", "", "5", "6", "0"}, false},
        GridCase{"OnlySpaces", {"0", "1", "2", "3", "0", "  ", "5", "6", "0"}, false},
        GridCase{"NotANumber", {"0", "1", "2", "3", "0", "4", "5", "x", "0"}, false},
        GridCase{"PointUnderComma", {"0", "1", "2", "3", "0", "4", "5.5", "6", "0"}, false},
        GridCase{"TabInside", {"0", "1", "2", "3", "0", "4", "5\t5", "6", "0"}, false}),
    CaseName());

TEST(DistanceGridRead, LegsRunFromColumnToRow)
{
    const auto m = GridCheck::Read(3, Cells({"0", "1", "2", "3", "0", "4", "5", "6", "0"}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Leg(0, 1), 1); // column 1, row 2
    EXPECT_EQ(m->Leg(1, 0), 3); // column 2, row 1
    // Index (3 - 1) * 3 + (2 - 1) = 7 of the list, the text 6.
    EXPECT_EQ(m->Leg(2, 1), 6);
    EXPECT_EQ(m->Leg(1, 1), 0); // the diagonal is not read
}

TEST(DistanceGridRead, TheDiagonalCountsOnlyWhenAskedFor)
{
    // The only cell of a one-place grid lies on the diagonal, so this text is refused only once
    // the third argument asks for the diagonal.
    const auto cell = [](int, int) { return QStringLiteral("leer"); };
    EXPECT_TRUE(GridCheck::Read(1, cell));
    EXPECT_FALSE(GridCheck::Read(1, cell, true));
    const auto m = GridCheck::Read(
        1, [](int, int) { return QStringLiteral(" 2.5 "); }, true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Leg(0, 0), 2.5);
}

struct TextCase {
    const char *name;
    QString separator;
    QString progress7, progress10, result;
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class RunTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(RunTexts, UseTheDecimalSeparator)
{
    const TextCase &c = GetParam();
    const DistanceText::TSeparatorOverride separator(c.separator);
    // 200000 / 5040 = 39.68253..., expected with four decimals.
    EXPECT_EQ(RunText::Progress(2000 * 100.0 / 5040), c.progress7);
    EXPECT_EQ(RunText::Progress(2000 * 100.0 / 3628800), c.progress10);
    EXPECT_EQ(RunText::Result(1234.565), c.result);
}

INSTANTIATE_TEST_SUITE_P(Separators, RunTexts,
                         ::testing::Values(TextCase{"Comma", ",", "39,6825% fertig", "0,0551% fertig",
                                                    "Minimale Entfernung: 1234,57 km"},
                                           TextCase{"Point", ".", "39.6825% fertig", "0.0551% fertig",
                                                    "Minimale Entfernung: 1234.57 km"}),
                         CaseName());

TEST(RunTextRoute, JoinsTheNamesInRouteOrder)
{
    const QStringList names{"Ort 1", "Bonn", "<b>Köln</b>"};
    // The route holds 0-based positions in names. Markup in a name has to come through unescaped.
    EXPECT_EQ(RunText::Route(names, {2, 0, 1}), QStringLiteral("<b>Köln</b> - Ort 1 - Bonn"));
    EXPECT_EQ(RunText::Route(names, {0, 0}), QStringLiteral("Ort 1 - Ort 1"));
}

} // namespace

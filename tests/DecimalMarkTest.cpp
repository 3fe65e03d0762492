// Distances written with the other decimal mark: which sets of texts are taken
// with it, and what each text then reads as.
#include "table/DecimalMark.h"

#include "TestPrinting.h"
#include "table/DistanceText.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

struct MarkCase {
    const char *name;
    const char *current;         // the user's decimal mark
    QStringList texts;           // one table row
    QStringList taken;           // the texts after reading
    std::optional<double> first; // what the first taken text reads as with the user's mark
};
void PrintTo(const MarkCase &c, std::ostream *os) { *os << c.name; }

class DecimalMarkRead : public ::testing::TestWithParam<MarkCase> {};

TEST_P(DecimalMarkRead, TakesTheOtherMarkOnlyWhereNoTextChangesItsMeaning)
{
    const MarkCase &c = GetParam();
    const QString current = QString::fromUtf8(c.current);
    TTableRows rows{c.texts};
    const bool other = DecimalMark::ReadAsMeant(rows, current);
    EXPECT_EQ(rows.front(), c.taken);
    EXPECT_EQ(other, c.taken != c.texts);
    EXPECT_EQ(DistanceText::Parse(rows.front().front(), current), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalMarkRead,
    ::testing::Values(
        MarkCase{"GermanOwn", ",", {"1,5", "12", "-0,5"}, {"1,5", "12", "-0,5"}, 1.5},
        MarkCase{"EnglishUnderGerman", ",", {"1.5", "12", "-0.5", ""}, {"1,5", "12", "-0,5", ""}, 1.5},
        MarkCase{"GermanUnderEnglish", ".", {"1,5", "12", "1e3"}, {"1.5", "12", "1e3"}, 1.5},
        MarkCase{"GermanThousandsAloneStayText", ",", {"1.000", "12"}, {"1.000", "12"}, std::nullopt},
        MarkCase{"EnglishThousandsAloneStayText", ".", {"1,000"}, {"1,000"}, std::nullopt},
        MarkCase{"ThreeDecimalsWithProof", ",", {"1.000", "85.2"}, {"1,000", "85,2"}, 1.0},
        MarkCase{"LeadingZeroIsNoThousands", ",", {"0.500"}, {"0,500"}, 0.5},
        MarkCase{"MixedMarksStay", ",", {"1.5", "1,5"}, {"1.5", "1,5"}, std::nullopt},
        MarkCase{"TextAmongThemStays", ",", {"1.5", "weit"}, {"1.5", "weit"}, std::nullopt},
        MarkCase{"NoMarkAtAll", ",", {"12", "1e3"}, {"12", "1e3"}, 12.0},
        MarkCase{"UnitIsNoNumber", ",", {"1,5 km"}, {"1,5 km"}, std::nullopt}),
    CaseName());

TEST(DecimalMark, UnitKmIsDroppedOnlyAfterANumber)
{
    EXPECT_EQ(DecimalMark::WithoutUnit("112,4 km"), "112,4");
    EXPECT_EQ(DecimalMark::WithoutUnit(" 80.3km "), "80.3");
    EXPECT_EQ(DecimalMark::WithoutUnit("5 KM"), "5");
    EXPECT_EQ(DecimalMark::WithoutUnit("km"), "km");
    EXPECT_EQ(DecimalMark::WithoutUnit("Ulm km"), "Ulm km");
    EXPECT_EQ(DecimalMark::WithoutUnit("12"), "12");
}

TEST(DecimalMark, GridReadsOnlyTheDistanceCells)
{
    TCellTexts cells;
    cells.Reset(3);
    cells.SetCell(1, 0, "1.5"); // a heading: never changed, never counted
    cells.SetCell(1, 1, "x");   // the diagonal is not read
    cells.SetCell(2, 1, "80.3");
    cells.SetCell(1, 2, "7");
    EXPECT_TRUE(DecimalMark::ReadAsMeant(cells, u","));
    EXPECT_EQ(cells.Cell(2, 1), "80,3");
    EXPECT_EQ(cells.Cell(1, 0), "1.5");
    EXPECT_EQ(cells.Cell(1, 1), "x");
}

} // namespace

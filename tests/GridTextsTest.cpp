/*
 * Checks splitting a text into place names and filling the grid's texts from remembered distances.
 * The fill tests store pairs in Memory, pass its Lookup through AskEachPair to GridTexts::Fill and
 * compare the grid as one text per row. Memory also logs each question, which shows how often a
 * pair is asked. The fixture keeps the comma as separator for the whole test, since distances are
 * expected as texts such as 7,00.
 */
#include "table/GridTexts.h"
#include "table/PlaceList.h"

#include "CellRows.h"
#include "TestPrinting.h"
#include "table/DistanceText.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

struct PlaceListCase {
    const char *name;
    QString text;
    QStringList places;
};

class PlaceLists : public ::testing::TestWithParam<PlaceListCase> {};

TEST_P(PlaceLists, SplitAtLineBreaksOnly)
{
    EXPECT_EQ(PlaceList::FromText(GetParam().text), GetParam().places);
}

// The view is given its length because a zero character would otherwise end the text. A line that
// holds only a zero still counts: the last case gives AB and an empty name.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlaceLists,
    ::testing::Values(PlaceListCase{"Empty", "", {}}, PlaceListCase{"OnlyALineBreak", "\n", {""}},
                      PlaceListCase{"FinalLineBreakAddsNone", "A\nB\n", {"A", "B"}},
                      PlaceListCase{"EmptyLineIsAPlace", "A\n\nB", {"A", "", "B"}},
                      PlaceListCase{"TwoFinalLineBreaks", "A\n\n", {"A", ""}},
                      PlaceListCase{"NamesStayAsTyped", " A \tB", {" A \tB"}},
                      PlaceListCase{"NoNameHoldsAZero", QStringView(u"A\0B\n\0", 5).toString(), {"AB", ""}}),
    CaseName());

TEST(PlaceLists, TooManyLinesAreRefusedBeforeTheyAreSplit)
{
    // Each line break ends one empty name, so this text gives exactly the limit.
    EXPECT_EQ(PlaceList::FromText(QString(PlaceList::kMaxPlaces, u'\n')).size(), PlaceList::kMaxPlaces);
    EXPECT_THROW(PlaceList::FromText(QString(PlaceList::kMaxPlaces + 1, u'\n')), std::length_error);
}

// A memory of pairs as the distance memory matches them: either order.
struct Memory {
    QHash<QString, double> pairs;
    QStringList asked;

    void Remember(const QString &a, const QString &b, double d) { pairs.insert(a + u'|' + b, d); }
    // The returned function holds this, so the Memory must outlive every use of it.
    GridTexts::Lookup Lookup()
    {
        return [this](QStringView a, QStringView b) -> std::optional<double> {
            // Logged as asked, before the search tries both orders.
            asked << a.toString() + u'|' + b.toString();
            for (const QString &key :
                 {a.toString() + u'|' + b.toString(), b.toString() + u'|' + a.toString()})
                if (pairs.contains(key))
                    return pairs.value(key);
            return std::nullopt;
        };
    }
};

class GridTextsFill : public ::testing::Test {
protected:
    DistanceText::TSeparatorOverride comma_{QStringLiteral(",")};
    Memory memory;
};

TEST_F(GridTextsFill, HeadingsDiagonalAndRememberedPairsInBothCells)
{
    memory.Remember("B", "A", 7);      // stored the other way round
    memory.Remember("C", "A", 1234.5); // fills (A, C) and (C, A)
    memory.Remember("X", "A", 3);      // no place X
    TCellTexts texts;
    GridTexts::Fill(texts, {"A", "B", "C"}, GridTexts::AskEachPair(memory.Lookup()));
    // No distance is remembered for B and C, so both of their cells stay empty.
    EXPECT_EQ(CellRows(texts),
              (QStringList{"Entfernung|A|B|C", "A|0|7,00|1234,50", "B|7,00|0|", "C|1234,50||0"}));
}

TEST_F(GridTextsFill, AsksEachPairOnceForBothOfItsCells)
{
    TCellTexts texts;
    GridTexts::Fill(texts, {"A", "B", "C"}, GridTexts::AskEachPair(memory.Lookup()));
    // Three questions serve six cells.
    EXPECT_EQ(memory.asked, (QStringList{"A|B", "A|C", "B|C"}));
}

TEST_F(GridTextsFill, PlacesWithTheSameNameShareTheirDistances)
{
    memory.Remember("A", "A", 2);
    memory.Remember("A", "B", 5);
    TCellTexts texts;
    GridTexts::Fill(texts, {"A", "B", "A"}, GridTexts::AskEachPair(memory.Lookup()));
    // The first and third place are both A: they take 2 from the pair A, A, while the diagonal
    // stays 0.
    EXPECT_EQ(CellRows(texts),
              (QStringList{"Entfernung|A|B|A", "A|0|5,00|2,00", "B|5,00|0|5,00", "A|2,00|5,00|0"}));
}

TEST_F(GridTextsFill, SelectorsHoldAnyPlaceThenThePlaces)
{
    // Item 0 stands for any place, so the first place is item 1.
    EXPECT_EQ(GridTexts::SelectorItems({"Rom", ""}), (QStringList{"Beliebig", "Rom", ""}));
    EXPECT_EQ(GridTexts::KeptSelection(-1), 1); // nothing selected becomes the first place
    EXPECT_EQ(GridTexts::KeptSelection(0), 0);
    EXPECT_EQ(GridTexts::KeptSelection(7), 7); // kept by position, even beyond the items
}

TEST_F(GridTextsFill, ASmallerGridIsWrittenAfresh)
{
    memory.Remember("A", "B", 1);
    TCellTexts texts;
    GridTexts::Fill(texts, {"A", "B", "C", "D"}, GridTexts::AskEachPair(memory.Lookup()));
    // The smaller grid uses this cell too, and 1,00 has to replace the text there.
    texts.SetCell(2, 1, "von Hand");
    GridTexts::Fill(texts, {"B", "A"}, GridTexts::AskEachPair(memory.Lookup()));
    EXPECT_EQ(CellRows(texts), (QStringList{"Entfernung|B|A", "B|0|1,00", "A|1,00|0"}));
}

} // namespace

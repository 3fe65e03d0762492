/*
 * Checks pasting a block of texts into the distance grid and copying ranges out of it. A
 * TGridPaste is built from rows of texts and the grid cell of its top left field, asked whether it
 * fits, and then applied; CellRows gives the grid as one text per row for comparison. The marks
 * from MarkedGrid show which cells were overwritten, including mirror cells outside the block.
 * Ranges are written as first column, first row, last column, last row, with the headings in
 * column 0 and row 0.
 */
#include "table/GridPaste.h"
#include "table/GridTable.h"

#include "CellRows.h"
#include "TestPrinting.h"
#include "table/DistanceText.h"
#include "table/GridTexts.h"
#include "table/PlaceList.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace {

// A grid of places A, B, C, D whose distance cells hold "cr" (column, row) so
// that every cell a paste touches shows.
TCellTexts MarkedGrid(int places = 4)
{
    TCellTexts cells;
    QStringList names;
    for (int p = 0; p < places; ++p)
        names << QString(QChar(u'A' + p));
    // The look-up finds nothing for any pair, so this writes the headings and the zeros of the
    // diagonal; the loops below add the marks.
    GridTexts::Fill(cells, names,
                    GridTexts::AskEachPair([](QStringView, QStringView) { return std::nullopt; }));
    for (int c = 1; c <= places; ++c)
        for (int r = 1; r <= places; ++r)
            if (c != r)
                cells.SetCell(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    return cells;
}

struct PasteCase {
    const char *name;
    // The outer list holds rows from the top, the inner ones fields from the left; rows may differ
    // in length.
    TTableRows block;
    // Grid cell that takes the block's first field; 1, 1 is the first cell after the headings.
    int col, row;
    // Expected cells without headings, one text per row with | between the columns.
    QStringList after;
};
void PrintTo(const PasteCase &c, std::ostream *os) { *os << c.name; }

class GridPasteApply : public ::testing::TestWithParam<PasteCase> {};

TEST_P(GridPasteApply, PastesLikeFinishedEdits)
{
    TCellTexts cells = MarkedGrid();
    const TGridPaste paste(GetParam().block, GetParam().col, GetParam().row);
    // ASSERT rather than EXPECT, so that Apply is not reached with a block that overruns the grid.
    ASSERT_TRUE(paste.FitsInto(cells.Size()));
    paste.Apply(cells);
    EXPECT_EQ(CellRows(cells, 1), GetParam().after);
    EXPECT_EQ(cells.Cell(1, 0), "A"); // headings stay
    EXPECT_EQ(cells.Cell(0, 4), "D");
}

// A pasted text also goes to the transposed cell: 7 at column 3, row 1 lands in column 1, row 3 as
// well. Where the block covers both cells of a pair, each keeps its own text, as 1 and 3 do in the
// full block, unless one is empty: then it takes the other's text, as in
// LowerTriangleFillsTheUpper. A pair that is empty on both sides, or empty with its partner
// outside the block, ends up empty in both cells. Diagonal cells stay 0 whatever the block holds.
INSTANTIATE_TEST_SUITE_P(
    Blocks, GridPasteApply,
    ::testing::Values(
        PasteCase{"OneCellIsMirrored", {{"7"}}, 3, 1, {"0|21|7|41", "12|0|32|42", "7|23|0|43", "14|24|34|0"}},
        PasteCase{"BlockOffTheDiagonalMirrorsIntoTheOtherHalf",
                  {{"5", "6"}, {"7", "8"}},
                  3,
                  1,
                  {"0|21|5|6", "12|0|7|8", "5|7|0|43", "6|8|34|0"}},
        PasteCase{"DiagonalStaysZeroAndAFullBlockStaysAsymmetric",
                  {{"x", "1", "2"}, {"3", "x", "4"}, {"5", "6", "x"}},
                  1,
                  1,
                  {"0|1|2|41", "3|0|4|42", "5|6|0|43", "14|24|34|0"}},
        PasteCase{"LowerTriangleFillsTheUpper",
                  {{"0", "", ""}, {"3", "0", ""}, {"5", "6", "0"}},
                  2,
                  2,
                  {"0|21|31|41", "12|0|3|5", "13|3|0|6", "14|5|6|0"}},
        PasteCase{"EmptyOnBothSidesEmptiesBoth",
                  {{"0", ""}, {"", "0"}},
                  1,
                  1,
                  {"0||31|41", "|0|32|42", "13|23|0|43", "14|24|34|0"}},
        PasteCase{"EmptyCellEmptiesItsTransposedCellOutsideThePaste",
                  {{"", "9"}},
                  2,
                  1,
                  {"0||9|41", "|0|32|42", "9|23|0|43", "14|24|34|0"}},
        PasteCase{"ShortRowsEndInEmptyFields",
                  {{"5", "6"}, {"7"}},
                  3,
                  1,
                  {"0|21|5|6", "12|0|7|", "5|7|0|43", "6||34|0"}},
        PasteCase{"TextsThatAreNoNumbersStayAsText",
                  {{"weit", " 7 "}},
                  3,
                  1,
                  {"0|21|weit| 7 ", "12|0|32|42", "weit|23|0|43", " 7 |24|34|0"}}),
    CaseName());

TEST(GridPaste, EditsAreThePastedCellsOffTheDiagonalRowByRow)
{
    // The block is two columns wide, so its short last row still yields an empty edit for 2,3.
    // Edits are the raw fields: 2,1 is reported empty although 1,2 holds 3, as nothing is carried
    // to the other half here.
    const TGridPaste paste({{"0", ""}, {"3", "0"}, {"5"}}, 1, 1);
    QStringList edits;
    paste.ForEachEdit([&](int c, int r, const QString &text) {
        edits << QStringLiteral("%1,%2:%3").arg(c).arg(r).arg(text);
    });
    EXPECT_EQ(edits, (QStringList{"2,1:", "1,2:3", "1,3:5", "2,3:"}));
}

TEST(GridPaste, ABlockThatDoesNotFitIsRefusedWithItsSizes)
{
    TCellTexts cells = MarkedGrid();
    const TGridPaste paste({{"1", "2", "3"}, {"4", "5", "6"}}, 3, 2); // 2 rows, 3 columns from column 3
    EXPECT_EQ(paste.Range(), (TCellRange{3, 2, 5, 3}));
    EXPECT_FALSE(paste.FitsInto(cells.Size()));
    try {
        paste.CheckFits(cells.Size());
        // Reached only when CheckFits does not throw; otherwise a missing refusal would go
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::length_error &e) {
        // Room counts from the chosen cell to the edge: rows 2 to 4 and columns 3 to 4, so 3 × 2.
        // The message puts rows first, although cells are addressed column first.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Die Zwischenablage enthält 2 × 3 Zellen (Zeilen × Spalten); ab der gewählten Zelle ist "
                  "nur Platz für 3 × 2 Zellen. Es wurde nichts eingefügt.");
    }
    // Covers rows and columns 3 and 4, so it ends exactly on the last cell.
    EXPECT_NO_THROW(TGridPaste({{"1", "2"}, {"4", "5"}}, 3, 3).CheckFits(cells.Size()));
}

TEST(GridPaste, EmptyBlockEmptiesARangeAndItsMirror)
{
    TCellTexts cells = MarkedGrid();
    // Empties row 1 from column 2 to 4, and through the mirror column 1 from row 2 to 4.
    TGridPaste::Empty({2, 1, 4, 1}).Apply(cells);
    EXPECT_EQ(CellRows(cells, 1), (QStringList{"0|||", "|0|32|42", "|23|0|43", "|24|34|0"}));
}

// --- GridTable ---------------------------------------------------------------------

TEST(GridTable, SelectionOfEveryDistanceCopiesTheHeadingsToo)
{
    // The second argument counts the heading too, so four places make 5.
    EXPECT_EQ(GridTable::CopyRange({1, 1, 4, 4}, 5), GridTable::Whole(5));
    EXPECT_EQ(GridTable::CopyRange({0, 0, 4, 4}, 5), GridTable::Whole(5));
    // Column 4 is not selected, so the range stays as it is, without headings.
    EXPECT_EQ(GridTable::CopyRange({1, 1, 3, 4}, 5), (TCellRange{1, 1, 3, 4}));
    EXPECT_EQ(GridTable::CopyRange({1, 1, 1, 1}, 2), GridTable::Whole(2)); // one place: its diagonal
    const TCellTexts cells = MarkedGrid(2);
    EXPECT_EQ(GridTable::Rows(cells, GridTable::Whole(3)),
              (TTableRows{{"Entfernung", "A", "B"}, {"A", "0", "21"}, {"B", "12", "0"}}));
    // Column 2 over rows 1 and 2, hence one field in each row.
    EXPECT_EQ(GridTable::Rows(cells, {2, 1, 2, 2}), (TTableRows{{"21"}, {"0"}}));
}

TEST(GridTable, PlaceTextEndsEveryNameWithALineBreak)
{
    EXPECT_EQ(PlaceList::ToText({"A", "B"}), "A\nB\n");
    EXPECT_EQ(PlaceList::ToText({"A", ""}), "A\n\n"); // the empty last place stays a place
}

} // namespace

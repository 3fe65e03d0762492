// A table as the grid takes it: telling a pasted table with headings from a
// block, and the whole import of files that are tables and files that are not.
#include "table/GridTable.h"
#include "table/TableFile.h"

#include "FileTestSupport.h"
#include "TestPrinting.h"
#include "table/PlaceList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace {

struct HeadingsCase {
    const char *name;
    // The whole table, including the corner cell and the headings.
    TTableRows rows;
    QStringList names; // empty: not a table with headings
};
void PrintTo(const HeadingsCase &c, std::ostream *os) { *os << c.name; }

class GridTableHeadings : public ::testing::TestWithParam<HeadingsCase> {};

TEST_P(GridTableHeadings, SameNamesInTheFirstRowAndColumn)
{
    const auto names = GridTable::Headings(GetParam().rows);
    // No result is turned into an empty list, which is why cases without headings leave names
    // empty.
    EXPECT_EQ(names.value_or(QStringList()), GetParam().names);
}

// The names must agree in number and order, but a first row equal to the first column is not
// enough: 0, 5, 7 both ways is a symmetric block of distances, and so is the one with an empty
// corner. Numbers pass as names under a corner such as PLZ, and an empty corner is fine beside
// names such as Köln. Rows may stop early. Rows at the end with nothing but empty fields are
// ignored, yet the row of an empty name stays when it holds distances.
INSTANTIATE_TEST_SUITE_P(
    Tables, GridTableHeadings,
    ::testing::Values(
        HeadingsCase{"TheGridsOwn", {{"Entfernung", "A", "B"}, {"A", "0", "1"}, {"B", "1", "0"}}, {"A", "B"}},
        HeadingsCase{
            "AnyCornerAndShortRows", {{"", "Köln", "Bonn"}, {"Köln"}, {"Bonn", "30"}}, {"Köln", "Bonn"}},
        HeadingsCase{"OnePlace", {{"km", "Rom"}, {"Rom", "0"}}, {"Rom"}},
        HeadingsCase{"EmptyNameAmongOthers", {{"x", "A", ""}, {"A", "0", "1"}, {"", "1", "0"}}, {"A", ""}},
        HeadingsCase{"NumbersAsNamesWithALabelledCorner",
                     {{"PLZ", "10115", "80331"}, {"10115"}, {"80331"}},
                     {"10115", "80331"}},
        HeadingsCase{"EmptyRowsAtTheEnd", {{"x", "A"}, {"A", "0"}, {"", ""}, {""}}, {"A"}},
        HeadingsCase{"OtherOrder", {{"x", "A", "B"}, {"B", "0", "1"}, {"A", "1", "0"}}, {}},
        HeadingsCase{"ARowTooFew", {{"x", "A", "B"}, {"A", "0", "1"}}, {}},
        HeadingsCase{"ARowTooMany", {{"x", "A"}, {"A", "0"}, {"B", "1"}}, {}},
        HeadingsCase{
            "SymmetricBlockAroundTheDiagonal", {{"0", "5", "7"}, {"5", "0", "3"}, {"7", "3", "0"}}, {}},
        HeadingsCase{"SymmetricBlockWithEmptyDiagonal", {{"", "5", "7"}, {"5", ""}, {"7", "3", ""}}, {}},
        HeadingsCase{"NameWithALineBreak", {{"x", "A\nB"}, {"A\nB", "0"}}, {}},
        HeadingsCase{"OneRow", {{"x", "A"}}, {}}, HeadingsCase{"OneColumn", {{"x"}, {"A"}}, {}}),
    CaseName());

// A file of `places` places A1, A2, ... whose rows hold only their names.
QByteArray NamesOnly(int places)
{
    // Two places give Entfernung;A1;A2 and then the rows A1 and A2. The names agree in number and
    // order, so that the number of places is left as the reason to refuse the file.
    QByteArray header = "Entfernung";
    QByteArray rows;
    for (int p = 1; p <= places; ++p) {
        const QByteArray name = "A" + QByteArray::number(p);
        header += ";" + name;
        rows += name + "\n";
    }
    return header + "\n" + rows;
}

// Expected result of a file that is taken; distances holds the rows below the headings, each
// without its name.
TDistanceTable Taken(QStringList names, TTableRows distances, QStringList notes = {})
{
    return {std::move(names), std::move(distances), std::move(notes)};
}

// The note expected once decimal points have been turned into commas; files whose marks are left
// alone expect none.
const QString kPointNote = QStringLiteral("Die Entfernungen sind mit „.“ als Dezimalzeichen geschrieben; sie "
                                          "wurden so gelesen und werden mit „,“ gezeigt.");

// Non-ASCII text in the bytes is written as hex escapes. Such an escape takes in every hex digit
// after it, so the literal is split where the next letter is one: before the e of Straße, and
// before the E of Entfernung that follows the byte order mark.
struct FileCase {
    const char *name;
    // Bytes rather than a QString, so that a case can hold a byte order mark or bytes that are no
    // UTF-8.
    QByteArray bytes;
    QString refusal;      // a part of the message; empty: the file is a table
    TDistanceTable table; // what a table gives (with German settings)
};
void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

class TableImport : public ::testing::TestWithParam<FileCase> {
protected:
    // GoogleTest builds a new fixture for each case, so each gets its own directory and the fixed
    // file name cannot collide.
    QTemporaryDir dir_;
};

// Decimal marks are judged over the whole file. 1.000 becomes 1,000 in the file that also holds
// 80.3, where the point cannot be grouping thousands. It stays 1.000 where each point is followed
// by three digits, and 80.3 is kept beside 80,3 because that file uses both marks.
TEST_P(TableImport, TakesATableWholeOrSaysWhatIsWrong)
{
    const FileCase &c = GetParam();
    const QString path = dir_.filePath(QStringLiteral("tabelle.csv"));
    WriteAll(path, c.bytes);
    // std::invalid_argument and std::length_error both derive from std::logic_error, so the
    // handler takes either; an exception outside that family fails the test.
    try {
        const TDistanceTable table = TableFile::ReadTable(path, u",");
        EXPECT_TRUE(c.refusal.isEmpty()) << "taken as a table of " << table.names.size() << " places";
        // An apostrophe that guards a leading = or + in the file is dropped again: '=A is expected
        // as =A.
        EXPECT_EQ(table.names, c.table.names);
        // Compared as texts, so a unit has to be gone (112,4 km gives 112,4), and a row that stops
        // after its name is expected as an empty list.
        EXPECT_EQ(table.distances, c.table.distances);
        // Compared even when no note is expected, so an unwanted one fails the case too.
        EXPECT_EQ(table.notes, c.table.notes);
    } catch (const std::logic_error &refused) {
        const QString message = QString::fromUtf8(refused.what());
        // An empty refusal is contained in any message, so the next check would pass for a table
        // refused by mistake; this one catches it.
        EXPECT_FALSE(c.refusal.isEmpty()) << message.toStdString();
        EXPECT_TRUE(message.contains(c.refusal)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Es wurde nichts geändert."))) << message.toStdString();
    }
}

// The number of places is checked before the names: AddressList has one row for three places, so
// column 3, the first without a row, is reported although Müller does not match Straße either.
// Empty fields past the headings are ignored, but a 9 there is an error. An empty last heading is
// a place when it has a row, as in x;A; and is dropped when it has none, as in Entfernung;A;B;
// here. An unclosed quote takes in the separators after it, which leaves one column. The limit
// message spells out 2001 and 2000, so it must follow kMaxPlaces.
INSTANTIATE_TEST_SUITE_P(
    Files, TableImport,
    ::testing::Values(
        FileCase{"Empty", "", "Die Tabelle ist leer.", {}},
        FileCase{"OnlyEmptyRows", ";;\r\n\r\n;\r\n", "Die Tabelle ist leer.", {}},
        FileCase{
            "AddressList",
            "Name;Stra\xc3\x9f"
            "e;PLZ;Ort\r\nM\xc3\xbcller;Hauptstra\xc3\x9f"
            "e 1;50667;K\xc3\xb6ln\r\n",
            "Zeile 1, Spalte 3: Für „PLZ“ fehlt die Zeile. Die Tabelle ist nicht quadratisch: Ihre erste "
            "Zeile nennt 3 Orte, ihre erste Spalte einen Ort.",
            {}},
        FileCase{"QuoteNeverClosed",
                 "\"Entfernung;K\xc3\xb6ln;Bonn\nK\xc3\xb6ln;0;25\n",
                 "Die Tabelle hat nur eine Spalte.",
                 {}},
        FileCase{"TenMegabytesOfSemicolons", QByteArray(10 << 20, ';'), "Die Tabelle ist leer.", {}},
        FileCase{"HeadingsOnly",
                 "Entfernung;A;B\n",
                 "Zeile 1, Spalte 2: Für „A“ fehlt die Zeile. Die Tabelle ist nicht quadratisch: Ihre erste "
                 "Zeile nennt 2 Orte, ihre erste Spalte keinen Ort.",
                 {}},
        FileCase{"SingleCell", "Entfernung", "Die Tabelle hat nur eine Spalte.", {}},
        FileCase{"RowLongerThanTheHeadings",
                 "x;A;B\nA;0\nB;1;0;9\n",
                 "Zeile 3, Spalte 4: Die Zeile ist länger als die erste Zeile der Tabelle.",
                 {}},
        FileCase{
            "OneRowMoreThanColumns",
            "x;A;B\nA;0;1\nB;1;0\nC;2;3\n",
            "Zeile 4 gehört zu keinem Ort der ersten Zeile. Die Tabelle ist nicht quadratisch: Ihre erste "
            "Zeile nennt 2 Orte, ihre erste Spalte 3 Orte.",
            {}},
        FileCase{"NamesInAnotherOrder",
                 "x;A;B\nB;0;1\nA;1;0\n",
                 "Zeile 2, Spalte 1: Dort steht „B“, die erste Zeile nennt an dieser Stelle „A“.",
                 {}},
        FileCase{"BlockOfNumbers", "0;5\n5;0\n", "Zahlen oder leer", {}},
        FileCase{"OnePlaceBeyondTheLimit",
                 NamesOnly(PlaceList::kMaxPlaces + 1),
                 "Die Tabelle hat 2001 Orte; Trassilo kann höchstens 2000 Orte verarbeiten.",
                 {}},
        FileCase{"RaggedRowsAndTrailingEmptyFields", "x;A;B\r\nA\r\nB;1;0;;;\r\n;;\r\n\r\n", "",
                 Taken({"A", "B"}, {{}, {"1", "0"}})},
        FileCase{"TrailingEmptyColumnAndUnits", "Entfernung;A;B;\r\nA;0;112,4 km;\r\nB;110 KM;0;\r\n", "",
                 Taken({"A", "B"},
                       {
                           {"0", "112,4"},
                           {"110", "0"},
                       })},
        FileCase{"EmptyNameOfTheLastPlaceStays", "x;A;\r\nA;0;1\r\n;1;0\r\n", "",
                 Taken({"A", ""}, {{"0", "1"}, {"1", "0"}})},
        FileCase{"EnglishMarksUnderGermanSettings",
                 "Entfernung,A,B,C\r\nA,0,80.3,1.000\r\nB,80.3,0,12\r\nC,1,12,0\r\n", "",
                 Taken({"A", "B", "C"}, {{"0", "80,3", "1,000"}, {"80,3", "0", "12"}, {"1", "12", "0"}},
                       {kPointNote})},
        FileCase{"GroupedWholeNumbersAreNotConverted", "Entfernung;A;B\r\nA;0;1.000\r\nB;2.500;0\r\n", "",
                 Taken({"A", "B"}, {{"0", "1.000"}, {"2.500", "0"}})},
        FileCase{"MixedMarksAreNotConverted", "Entfernung;A;B\r\nA;0;80.3\r\nB;80,3;0\r\n", "",
                 Taken({"A", "B"}, {{"0", "80.3"}, {"80,3", "0"}})},
        FileCase{"GuardedFormulasReadBack", "Entfernung;'=A;'+B\r\n'=A;0;-5\r\n'+B;'-x;0\r\n", "",
                 Taken({"=A", "+B"}, {{"0", "-5"}, {"-x", "0"}})},
        FileCase{
            "StrayByteInUtf8",
            "Entfernung;K\xc3\xb6ln;M\xc3\xbcnchen\r\nK\xc3\xb6ln;0;5\xff\r\nM\xc3\xbcnchen;5;0\r\n", "",
            Taken({"Köln", "München"}, {{"0", "5\uFFFD"}, {"5", "0"}},
                  {"Die Datei wurde als UTF-8 gelesen; 1 Byte darin ist kein UTF-8 und wird als „\uFFFD“ "
                   "angezeigt."})},
        FileCase{"TheGridsOwnExport",
                 "\xef\xbb\xbf"
                 "Entfernung;A;B\r\nA;0;1,5\r\nB;2;0\r\n",
                 "", Taken({"A", "B"}, {{"0", "1,5"}, {"2", "0"}})}),
    CaseName());

TEST(GridTable, LongNamesAreCutInTheMessage)
{
    const QString longName(500, u'x');
    try {
        // One place each way, so the sizes agree and it is the differing names that are refused.
        GridTable::Table({{"Entfernung", longName}, {"A", "0"}});
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument &e) {
        // The limit is for the whole message, so the name of 500 characters cannot be quoted in
        // full.
        EXPECT_LT(QString::fromUtf8(e.what()).size(), 300);
    }
}

} // namespace

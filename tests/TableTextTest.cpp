/*
 * Checks the TableText functions that split text into rows and fields, pick the separator, decode
 * bytes, and write tables with quotes and formula guards. Parsing, separator detection and
 * decoding run from lists of cases: each list feeds a parameterised fixture, and the case's name
 * goes into the test name and the failure message. The remaining tests call the functions
 * directly, and some send a table or text out and back to compare it with the original. The tests
 * share no changing state, so they can run in any order.
 */
#include "table/TableText.h"

#include "TestPrinting.h"
#include "table/PlaceList.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace {

using TableText::kClipboardSeparators;
using TableText::kFileSeparators;

// The name becomes part of the GoogleTest name through CaseName, so it has to be unique within the
// suite and hold only letters, digits and underscores.
struct ParseCase {
    const char *name;
    QString text;
    QChar separator;
    TTableRows rows;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class TableParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TableParse, ReadsWhatSpreadsheetsWrite)
{
    EXPECT_EQ(TableText::Parse(GetParam().text, GetParam().separator), GetParam().rows);
}

// A line break ends a row and does not start another: empty text gives no row, but an empty line
// gives a row with one empty field. CR LF counts as one break, and a lone CR or LF as one too. A
// quote opens a quoted field only at the field's start, so 5" Zoll keeps its quote as plain text.
INSTANTIATE_TEST_SUITE_P(
    Texts, TableParse,
    ::testing::Values(ParseCase{"Empty", "", u'\t', {}}, ParseCase{"OneField", "12,5", u'\t', {{"12,5"}}},
                      ParseCase{"FinalLineBreakAddsNoRow", "a\tb\n", u'\t', {{"a", "b"}}},
                      ParseCase{"CrLfCrAndLf",
                                "a;b\r\nc;d\re;f\ng;h\r\n",
                                u';',
                                {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
                      ParseCase{"EmptyFieldsAndEmptyLine", ";x;\n\n", u';', {{"", "x", ""}, {""}}},
                      ParseCase{"QuotedSeparatorQuoteAndLineBreak",
                                "\"Halle, Saale\",\"Ort \"\"Nord\"\"\",\"zwei\r\nZeilen\"\n1,2,3",
                                u',',
                                {{"Halle, Saale", "Ort \"Nord\"", "zwei\r\nZeilen"}, {"1", "2", "3"}}},
                      ParseCase{"QuoteInsideAnUnquotedField", "5\" Zoll;x", u';', {{"5\" Zoll", "x"}}},
                      ParseCase{"TextAfterTheClosingQuoteIsKept", "\"a\"b;c", u';', {{"ab", "c"}}},
                      ParseCase{"UnclosedQuoteRunsToTheEnd", "\"a;b\nc", u';', {{"a;b\nc"}}},
                      ParseCase{"EmptyQuotedField", "\"\";x", u';', {{"", "x"}}}),
    CaseName());

// The candidates are a view and own no characters. GoogleTest keeps the cases until the tests run,
// so the view must point at something that lasts as long, as the TableText constants do.
struct DetectCase {
    const char *name;
    QString text;
    QStringView candidates;
    QChar separator;
};
void PrintTo(const DetectCase &c, std::ostream *os) { *os << c.name; }

class TableSeparator : public ::testing::TestWithParam<DetectCase> {};

TEST_P(TableSeparator, IsTheOneThatSplitsEveryRowEvenly)
{
    EXPECT_EQ(TableText::DetectSeparator(GetParam().text, GetParam().candidates), GetParam().separator);
}

// In the decimal comma case semicolons give 3, 3 and 3 fields, but commas give 1, 2 and 2, so the
// semicolon is expected. A candidate that leaves every row whole does not win by being even: in
// the ragged case commas give 1 and 1, yet the semicolon with 3 and 2 is taken.
INSTANTIATE_TEST_SUITE_P(
    Texts, TableSeparator,
    ::testing::Values(
        DetectCase{"Tabs", "Entfernung\tA;B\tC\nA;B\t0\t1,5\nC\t1,5\t0\n", kFileSeparators, u'\t'},
        DetectCase{"SemicolonsWithDecimalCommas", "Entfernung;A;B\nA;0;12,5\nB;12,5;0\n", kFileSeparators,
                   u';'},
        DetectCase{"CommasWithASemicolonInAName", "Entfernung,A;B,C\nA;B,0,1.5\nC,1.5,0\n", kFileSeparators,
                   u','},
        DetectCase{"CommasWithQuotedDecimalCommas", "x,A,B\nA,0,\"1,5\"\nB,\"1,5\",0\n", kFileSeparators,
                   u','},
        DetectCase{"OneNumberOnTheClipboard", "12,5", kClipboardSeparators, u'\t'},
        DetectCase{"RaggedRowsTakeTheFirstSeparatorFound", "a;b;c\nd;e\n", kFileSeparators, u';'},
        DetectCase{"QuotedTabsDoNotCount", "\"a\tb\";c;d\n", kFileSeparators, u';'}),
    CaseName());

// Blank lines and separators beyond the largest grid are not held, so a file
// of them takes no more memory than a grid; one more non-empty row or field
// is kept, so such a table is still refused as too large.
TEST(TableText, HoldsNoMoreThanTheLargestGridAndOneMore)
{
    // The million used below must stay well above this bound, or the limit would not be reached.
    constexpr qsizetype kMost = PlaceList::kMaxPlaces + 2;
    EXPECT_EQ(TableText::Parse(QString(1'000'000, u'\n'), u';').size(), kMost);
    // The x is field 1,000,001 of the text but is expected at index kMost, directly after the
    // empty fields that were held.
    const TTableRows wide = TableText::Parse(QString(1'000'000, u';') + u'x', u';');
    // This has to stop the test on failure, because wide[0] below needs a row.
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide[0].size(), kMost + 1);
    EXPECT_EQ(wide[0].last(), "x");
    // The blank lines after x must not add rows, so x stays the last one.
    const TTableRows tall = TableText::Parse(QString(1'000'000, u'\n') + u'x' + QString(1'000, u'\n'), u';');
    EXPECT_EQ(tall.size(), kMost + 1);
    EXPECT_EQ(tall.last(), QStringList{"x"});
}

TEST(TableText, WritesQuotesOnlyWhereNeeded)
{
    // Halle; Saale needs quotes only where the semicolon separates, and a,b needs none in either
    // format. A quote inside a field is doubled and the field quoted with both separators. The
    // last row gets a line end as well.
    const TTableRows rows{{"Entfernung", "Halle; Saale", "Ort \"Nord\""}, {"12,5", "", "a,b"}};
    EXPECT_EQ(TableText::Write(rows, u';', u"\r\n"),
              "Entfernung;\"Halle; Saale\";\"Ort \"\"Nord\"\"\"\r\n12,5;;a,b\r\n");
    EXPECT_EQ(TableText::Write(rows, u'\t', u"\n"),
              "Entfernung\tHalle; Saale\t\"Ort \"\"Nord\"\"\"\n12,5\t\ta,b\n");
    EXPECT_EQ(TableText::Write({{"zwei\nZeilen", "x\ty"}}, u'\t', u"\n"), "\"zwei\nZeilen\"\t\"x\ty\"\n");
}

// Whatever the fields hold, what is written reads back the same with each separator.
TEST(TableText, WrittenTablesReadBackUnchanged)
{
    // Mostly characters with a meaning in table text, so that even very short fields often combine
    // quotes, separators and line breaks.
    const QString alphabet = QStringLiteral("a ä\t;,\"\r\n5");
    // The fixed seed yields the same tables on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        // Both counts run from 1 to 4. The smallest table may be a single empty field, which must
        // read back as one row and not as none.
        const int rows = 1 + static_cast<int>(random() % 4), cols = 1 + static_cast<int>(random() % 4);
        TTableRows table;
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < cols; ++c) {
                QString field;
                // The length is drawn once and counted down, which gives fields of 0 to 3
                // characters.
                for (auto length = random() % 4; length > 0; --length)
                    field += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
                row << field;
            }
            table << row;
        }
        // Parse is not told which line end was written. The assertion ends the test at the first
        // bad table instead of reporting thousands.
        for (const QChar separator : kFileSeparators)
            for (const QStringView lineEnd : {QStringView(u"\n"), QStringView(u"\r\n")})
                ASSERT_EQ(TableText::Parse(TableText::Write(table, separator, lineEnd), separator), table)
                    << TableText::Write(table, separator, lineEnd).toStdString();
    }
}

// With a decimal comma, 12,5 would fall apart in a comma-separated file, so the semicolon is used
// there.
TEST(TableText, FileSeparatorIsNeverTheDecimalSeparator)
{
    EXPECT_EQ(TableText::FileSeparator(u","), u';');
    EXPECT_EQ(TableText::FileSeparator(u"."), u',');
}

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString text;
};
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class TableDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TableDecode, FindsTheEncoding) { EXPECT_EQ(TableText::Decode(GetParam().bytes), GetParam().text); }

// The UTF-16 cases pass their length of 6 because they contain zero bytes, where a plain C string
// would end. A hex escape takes in all hex digits that follow it, so a letter from a to f directly
// after one would change the byte.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TableDecode,
    ::testing::Values(
        DecodeCase{"Utf8", "K\xC3\xB6ln;1", QString::fromUtf8("Köln;1")},
        DecodeCase{"Utf8WithBom", "\xEF\xBB\xBFK\xC3\xB6ln", QString::fromUtf8("Köln")},
        DecodeCase{"Utf16LeWithBom", QByteArray("\xFF\xFEK\0\xF6\0", 6), QString::fromUtf8("Kö")},
        DecodeCase{"Utf16BeWithBom", QByteArray("\xFE\xFF\0K\0\xF6", 6), QString::fromUtf8("Kö")},
        DecodeCase{"Windows1252", "K\xF6ln \x80 \x84x\x93", QString::fromUtf8("Köln € „x“")},
        DecodeCase{"Empty", "", ""}),
    CaseName());

TEST(TableText, EncodesUtf8WithAByteOrderMark)
{
    EXPECT_EQ(TableText::EncodeWithBom(QString::fromUtf8("Kö")), QByteArray("\xEF\xBB\xBFK\xC3\xB6"));
    // Decoding must drop the mark again, or it would stick to the first field.
    EXPECT_EQ(TableText::Decode(TableText::EncodeWithBom(QString::fromUtf8("Kö"))), QString::fromUtf8("Kö"));
}

TEST(TableText, DecodingSaysWhatItGuessed)
{
    // One string serves all three calls. The exact comparison at the end also shows that a new
    // message replaces the earlier one.
    QString assumed;
    EXPECT_EQ(TableText::Decode("K\xC3\xB6ln", &assumed), QString::fromUtf8("Köln"));
    EXPECT_TRUE(assumed.isEmpty());
    // One stray byte in UTF-8 keeps the names whole.
    EXPECT_EQ(TableText::Decode("K\xC3\xB6ln;M\xC3\xBCnchen;\xE9", &assumed),
              QString::fromUtf8("Köln;München;\uFFFD"));
    // Two proper two-byte sequences stand against one stray byte here, and UTF-8 is kept. In the
    // next text no high byte belongs to a proper sequence, and Windows-1252 is expected.
    EXPECT_TRUE(assumed.startsWith("Die Datei wurde als UTF-8 gelesen; 1 Byte")) << assumed.toStdString();
    EXPECT_EQ(TableText::Decode("K\xF6ln;M\xFCnchen", &assumed), QString::fromUtf8("Köln;München"));
    EXPECT_EQ(assumed, "Die Datei ist nicht in UTF-8 geschrieben und wurde als Windows-1252 gelesen.");
}

TEST(TableText, FormulasAreGuardedAndReadBackUnchanged)
{
    // An apostrophe goes before fields starting with =, +, @ or a tab, while the negative numbers
    // stay bare. Fields that already have apostrophes before the = get one more: '=schon becomes
    // ''=schon, and removing one restores it. Otherwise unguarding would strip the user's own
    // apostrophe.
    const TTableRows rows{
        {"=SUMME(A1)", "+49 30", "-5", "@x", "\tTab", "'=schon", "''=zwei", "'x", "Ulm", "-1,5"}};
    const TTableRows guarded = TableText::GuardFormulas(rows);
    EXPECT_EQ(guarded, (TTableRows{{"'=SUMME(A1)", "'+49 30", "-5", "'@x", "'\tTab", "''=schon", "'''=zwei",
                                    "'x", "Ulm", "-1,5"}}));
    EXPECT_EQ(TableText::UnguardFormulas(guarded), rows);
}

} // namespace

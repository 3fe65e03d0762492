/*
 * Drives the main window the way a user would, through the place list, the grid, the selectors and
 * the menu, and checks what each of them shows afterwards. A change to the place list rebuilds
 * grid and selectors, and the rebuild fills the distance cells from the remembered pairs in merke.
 * A distance typed into a cell goes the other way: it is copied to the mirrored cell and, if it is
 * a number, stored in merke under the two place names. Many tests therefore type first and then
 * call SetPlaces, because only a rebuild shows what was really remembered. The last test needs no
 * window and checks how a thrown error becomes a message box.
 */
#include "WidgetTestSupport.h"

#include "app/ErrorReport.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"

#include <QMenu>

namespace {

using MainForm = MainFormFixture;

// One string per grid row with the cells joined by "|". The diagonal holds 0 and an unknown
// distance is empty. It also serves as the expected grid after the place list is emptied, since
// that leaves the old grid standing.
const QStringList kStartGrid{
    "Entfernung|Ort 1|Ort 2|Ort 3|Ort 4", "Ort 1|0|||", "Ort 2||0||", "Ort 3|||0|", "Ort 4||||0",
};
// "Beliebig" takes index 0, so the index of a place in a selector equals its column and row in the
// grid.
const QStringList kStartItems{"Beliebig", "Ort 1", "Ort 2", "Ort 3", "Ort 4"};

QStringList MenuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

TEST_F(MainForm, StartsWithTheDesignTimePlaces)
{
    EXPECT_EQ(form->windowTitle(), "Zelkaro Trassilo 1.0");
    EXPECT_EQ(GridRows(*form), kStartGrid);
    EXPECT_EQ(ComboItems(ui().ComboBox1), kStartItems);
    EXPECT_EQ(ComboItems(ui().ComboBox2), kStartItems);
    // Index 1 is "Ort 1"; the window does not start on "Beliebig".
    EXPECT_EQ(ui().ComboBox1->currentIndex(), 1);
    EXPECT_EQ(ui().ComboBox2->currentIndex(), 1);
    EXPECT_TRUE(ui().BerechnenBtn->isEnabled());
    EXPECT_FALSE(ui().BitBtn1->isEnabled());
    EXPECT_EQ(ui().BerechnenBtn->text(), "Weg berechnen");
    EXPECT_EQ(ui().BitBtn1->text(), "Berechnung abbrechen");
    // The text ends with a line break, yet the grid has four places: a final line break ends the
    // last place and does not begin a fifth.
    EXPECT_EQ(ui().Memo1->toPlainText(), "Ort 1\nOrt 2\nOrt 3\nOrt 4\n");
    EXPECT_TRUE(ui().Memo2->toPlainText().isEmpty());
    EXPECT_EQ(MenuTexts(ui().Datei1),
              (QStringList{"Neu", "-", "Öffnen...", "Speichern", "Speichern unter...",
                           "Tabelle importieren...", "Tabelle exportieren...", "-", "Drucker einrichten...",
                           "Drucken...", "Wegliste...", "-", "Beenden"}));
    EXPECT_EQ(ui().ber1->text(), "Über...");
    EXPECT_TRUE(form->progpath.endsWith(u'/'));
    EXPECT_FALSE(form->progpath.endsWith(QStringLiteral("//")));
    EXPECT_EQ(form->merke->size, sizeof(TMerkeRec));
    // Headings are fixed; distance cells are editable.
    const TStringGrid *grid = ui().StringGrid1;
    // The model takes row before column, while cell() takes column before row. So index(0, 2) is a
    // heading in the top row and index(2, 0) a heading in the left column.
    const QAbstractItemModel *cells = grid->model();
    EXPECT_FALSE(cells->flags(cells->index(0, 2)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(cells->flags(cells->index(2, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(cells->flags(cells->index(2, 1)).testFlag(Qt::ItemIsEditable));
}

struct RebuildCase {
    const char *name;
    const char *places;
    QStringList grid;
};

class Rebuild : public MainFormFixture, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(Rebuild, FollowsThePlaceList)
{
    SetPlaces(QString::fromUtf8(GetParam().places));
    EXPECT_EQ(GridRows(*form), GetParam().grid);
    // The expected items are built from the grid's own heading row, which was checked just before.
    // This ties the selectors to the grid in the emptied case too, where both keep the old places.
    QStringList items{"Beliebig"};
    for (int c = 1; c < ui().StringGrid1->columnCount(); ++c)
        items << ui().StringGrid1->cell(c, 0);
    EXPECT_EQ(ComboItems(ui().ComboBox1), items);
    EXPECT_EQ(ComboItems(ui().ComboBox2), items);
}

// Every line counts as a place, even an empty one: "A\n\nB\n" gives three places with a nameless
// one in the middle, and "\n" alone gives one nameless place. Only a wholly empty text gives no
// place, and then no rebuild happens.
INSTANTIATE_TEST_SUITE_P(
    PlaceLists, Rebuild,
    ::testing::Values(RebuildCase{"OnePlace", "Rom", {"Entfernung|Rom", "Rom|0"}},
                      RebuildCase{"NoFinalLineBreak", "A\nB", {"Entfernung|A|B", "A|0|", "B||0"}},
                      RebuildCase{
                          "EmptyLineIsAPlace", "A\n\nB\n", {"Entfernung|A||B", "A|0||", "||0|", "B|||0"}},
                      RebuildCase{"OnlyALineBreak", "\n", {"Entfernung|", "|0"}},
                      RebuildCase{"NamesAreNotTrimmed", " A \nA", {"Entfernung| A |A", " A |0|", "A||0"}},
                      RebuildCase{"EmptiedListKeepsTheOldGrid", "", kStartGrid}),
    CaseName());

TEST_F(MainForm, LongNamesStayOnePlaceWhenWrapped)
{
    // 200 characters are meant to wrap in the memo. Places must be counted by line breaks and not
    // by displayed lines, so three columns are expected: the headings, the long name and B.
    const QString longName(200, u'x');
    SetPlaces(longName + "\nB");
    EXPECT_EQ(ui().StringGrid1->columnCount(), 3);
    EXPECT_EQ(ui().StringGrid1->cell(1, 0), longName);
}

TEST_F(MainForm, TypedDistanceIsMirroredAndRemembered)
{
    // Column 2, row 3: the cell where the row of "Ort 3" meets the column of "Ort 2".
    TypeIntoCell(*form, 2, 3, "7");
    EXPECT_EQ(ui().StringGrid1->cell(2, 3), "7");
    EXPECT_EQ(ui().StringGrid1->cell(3, 2), "7");
    ASSERT_EQ(form->merke->count, 1u);
    auto *rec = static_cast<TMerkeRec *>(form->merke->GetObject(0));
    EXPECT_EQ(NameOf(rec->str1), u"Ort 3"); // the row's place first
    EXPECT_EQ(NameOf(rec->str2), u"Ort 2");
    EXPECT_EQ(rec->ent, 7.0);

    // The next rebuild writes it back with two decimals, into both cells.
    SetPlaces("Ort 2\nOrt 3\n");
    EXPECT_EQ(GridRows(*form), (QStringList{"Entfernung|Ort 2|Ort 3", "Ort 2|0|7,00", "Ort 3|7,00|0"}));
}

TEST_F(MainForm, EveryKeystrokeUpdatesTheSamePair)
{
    // The decimal comma is read as such, so "12,5" is stored as 12.5. Column 1, row 2 makes "Ort
    // 2" the first name of the record, and the later entry in the mirrored cell must find this
    // record instead of adding a second one.
    TypeIntoCell(*form, 1, 2, "12,5");
    ASSERT_EQ(form->merke->count, 1u);
    EXPECT_EQ(static_cast<TMerkeRec *>(form->merke->GetObject(0))->ent, 12.5);
    TypeIntoCell(*form, 2, 1, "3");
    ASSERT_EQ(form->merke->count, 1u); // (Ort 1, Ort 2) answers for (Ort 2, Ort 1)
    auto *rec = static_cast<TMerkeRec *>(form->merke->GetObject(0));
    EXPECT_EQ(rec->ent, 3.0);
    EXPECT_EQ(NameOf(rec->str1), u"Ort 2"); // names keep their first order
    EXPECT_EQ(ui().StringGrid1->cell(1, 2), "3");
}

// What a cell holds on the way is mirrored at once but not remembered: "1"
// on the way to "1.5" (not a distance with a decimal comma) must not come back
// as "1,00" at the next rebuild.
TEST_F(MainForm, OnlyTheFinishedEditIsRemembered)
{
    TypeIntoCell(*form, 2, 1, "1.5");
    EXPECT_EQ(ui().StringGrid1->cell(1, 2), "1.5");
    EXPECT_EQ(form->merke->count, 0u);
    // The rebuild fills cells from merke alone, so a text that was never remembered disappears
    // here.
    SetPlaces("Ort 1\nOrt 2\n");
    EXPECT_EQ(ui().StringGrid1->cell(2, 1), "");

    // Esc closes the editor; the text it leaves in the cell is the finished edit.
    TStringGrid *grid = ui().StringGrid1;
    // The editor is opened by hand so that the memory can be checked while the edit is still
    // unfinished.
    grid->editCell(2, 1);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2,5");
    EXPECT_EQ(form->merke->count, 0u);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->cell(1, 2), "2,5");
    ASSERT_EQ(form->merke->count, 1u);
    EXPECT_EQ(static_cast<TMerkeRec *>(form->merke->GetObject(0))->ent, 2.5);
}

TEST_F(MainForm, DiagonalNonNumbersAndEmptyTextLeaveTheMemory)
{
    // A place's distance to itself is fixed: the typed 5 gives way to 0 and no record is made.
    TypeIntoCell(*form, 2, 2, "5");
    EXPECT_EQ(ui().StringGrid1->cell(2, 2), "0");
    TypeIntoCell(*form, 3, 1, "weit");
    EXPECT_EQ(ui().StringGrid1->cell(3, 1), "weit");
    EXPECT_EQ(ui().StringGrid1->cell(1, 3), "weit");
    EXPECT_EQ(form->merke->count, 0u);
    EXPECT_TRUE(TMessageBox::shown().empty());

    // Emptying a cell clears both mirrored cells but does not delete the record, so the 4 returns
    // at the next rebuild.
    TypeIntoCell(*form, 3, 1, "4");
    TypeIntoCell(*form, 3, 1, "");
    EXPECT_EQ(ui().StringGrid1->cell(3, 1), "");
    EXPECT_EQ(ui().StringGrid1->cell(1, 3), "");
    SetPlaces("Ort 1\nOrt 2\nOrt 3\n");
    EXPECT_EQ(ui().StringGrid1->cell(3, 1), "4,00"); // still remembered
}

// A name whose buffer cannot be had (here: far beyond any memory) adds no
// record; a half-made record would answer for the empty name with 0.
TEST_F(MainForm, ANameThatCannotBeStoredAddsNoRecord)
{
    static const char16_t unit = u'x';
    const QStringView huge(&unit, qsizetype{1} << 60); // never read: the buffer is refused first
    // The huge name is tried in both positions, because the failure must leave no record behind
    // even when the other name is an ordinary one.
    EXPECT_THROW(form->MerkeDir(u"Ort 1", huge, 5), std::bad_alloc);
    EXPECT_THROW(form->MerkeDir(huge, u"Ort 1", 5), std::bad_alloc);
    EXPECT_EQ(form->merke->count, 0u);
    double ent = -1;
    EXPECT_FALSE(form->WeistDu(u"Ort 1", u"", ent));
}

TEST_F(MainForm, RememberedPairsFollowTheirNames)
{
    TypeIntoCell(*form, 1, 2, "1");     // Ort 2 - Ort 1
    TypeIntoCell(*form, 1, 3, "2");     // Ort 3 - Ort 1
    // Names are compared with their case, so "ort 2" finds nothing. The record for "Ort 2" stays
    // in merke meanwhile, which is why renaming the place back brings its 1,00 back.
    SetPlaces("Ort 3\nOrt 1\nort 2\n"); // reordered, one renamed in lower case
    EXPECT_EQ(GridRows(*form),
              (QStringList{"Entfernung|Ort 3|Ort 1|ort 2", "Ort 3|0|2,00|", "Ort 1|2,00|0|", "ort 2|||0"}));
    SetPlaces("Ort 3\nOrt 1\nOrt 2\n"); // renamed back
    EXPECT_EQ(ui().StringGrid1->cell(3, 2), "1,00");

    // Two places of the same name share the pair (A, A).
    SetPlaces("A\nA\nB\n");
    // Column 1, row 2 joins the two places named A. In the next list they stand at positions 1 and
    // 3, so the 9 must turn up in cells (1, 3) and (3, 1).
    TypeIntoCell(*form, 1, 2, "9");
    SetPlaces("A\nB\nA\n");
    EXPECT_EQ(ui().StringGrid1->cell(1, 3), "9,00");
    EXPECT_EQ(ui().StringGrid1->cell(3, 1), "9,00");
}

TEST_F(MainForm, SelectorsKeepTheirPosition)
{
    // A selector keeps its index, not its place: with "Neu" inserted in front, index 2 now means
    // "Ort 1".
    ui().ComboBox1->setCurrentIndex(2); // Ort 2
    ui().ComboBox2->setCurrentIndex(0); // Beliebig
    SetPlaces("Neu\nOrt 1\nOrt 2\nOrt 3\nOrt 4\n");
    EXPECT_EQ(ui().ComboBox1->currentText(), "Ort 1");
    EXPECT_EQ(ui().ComboBox2->currentIndex(), 0);

    // Index 5 is "Ort 4", the last of six items. The list A, B leaves only indexes 0 to 2, so the
    // selection is lost.
    ui().ComboBox1->setCurrentIndex(5);
    SetPlaces("A\nB\n"); // position 5 no longer exists
    EXPECT_EQ(ui().ComboBox1->currentIndex(), -1);
    SetPlaces("A\nB\nC\n"); // nothing selected becomes the first place
    EXPECT_EQ(ui().ComboBox1->currentIndex(), 1);
}

TEST_F(MainForm, TypingAPlaceRebuildsAtEveryKeystroke)
{
    // Clearing the memo leaves the old grid in place; the first letter typed then starts the
    // rebuilds.
    ui().Memo1->clear();
    ui().Memo1->setFocus();
    QTest::keyClicks(ui().Memo1, "Bonn");
    EXPECT_EQ(GridRows(*form), (QStringList{"Entfernung|Bonn", "Bonn|0"}));
    EXPECT_EQ(form->merke->count, 0u); // lookups never add records
}

struct NeuCase {
    const char *name;
    QMessageBox::StandardButton answer;
    bool clears;
};

class Neu : public MainFormFixture, public ::testing::WithParamInterface<NeuCase> {};

TEST_P(Neu, AsksAndClearsThePlaceListOnlyOnYes)
{
    TypeIntoCell(*form, 1, 2, "5");
    ui().Memo2->setPlainText("Ergebnis");
    // The answer has to be set before the menu item is triggered, because the question is asked
    // and answered within that call.
    TMessageBox::clearShown();
    TMessageBox::setNextAnswer(GetParam().answer);
    ui().Neu1->trigger();

    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    const auto &box = TMessageBox::shown().front();
    EXPECT_EQ(box.text, "Alle nicht gespeicherten Daten gehen verloren! Trotzdem fortsetzen?");
    EXPECT_EQ(box.caption, "Datei/Neu");
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.icon, QMessageBox::Critical);

    EXPECT_EQ(ui().Memo1->toPlainText().isEmpty(), GetParam().clears);
    // Grid, selectors, result and memory stay until the first place is typed.
    EXPECT_EQ(ui().StringGrid1->columnCount(), 5);
    EXPECT_EQ(ui().StringGrid1->cell(1, 2), "5");
    EXPECT_EQ(ui().ComboBox1->count(), 5);
    EXPECT_EQ(ui().Memo2->toPlainText(), "Ergebnis");
    EXPECT_EQ(form->merke->count, 1u);
}

// Cancel must act just like No; Yes alone clears the list.
INSTANTIATE_TEST_SUITE_P(Answers, Neu,
                         ::testing::Values(NeuCase{"Yes", QMessageBox::Yes, true},
                                           NeuCase{"No", QMessageBox::No, false},
                                           NeuCase{"Cancel", QMessageBox::Cancel, false}),
                         CaseName());

TEST_F(MainForm, NeuThenOnePlaceGivesATwoByTwoGrid)
{
    TMessageBox::setNextAnswer(QMessageBox::Yes);
    ui().Neu1->trigger();
    // The grid still has its five columns after Neu, so this one letter must shrink it to a single
    // place.
    QTest::keyClicks(ui().Memo1, "X");
    EXPECT_EQ(GridRows(*form), (QStringList{"Entfernung|X", "X|0"}));
}

// The last character decides: after a letter, a digit or a question mark a full stop is added,
// while an exclamation mark, a full stop, a closing bracket or a space leaves the text as it is.
TEST(GeneralErrorReport, ShowsWhatAHandlerThrowsWithTheFullStopRule)
{
    struct Case {
        const char *thrown;
        const char *shown;
    };
    for (const Case c :
         {Case{"Disk full", "Disk full."}, Case{"I/O error 5", "I/O error 5."}, Case{"Warum?", "Warum?."},
          Case{"Fehler!", "Fehler!"}, Case{"Ende.", "Ende."}, Case{"(x)", "(x)"}, Case{"Raum ", "Raum "}}) {
        // Each round counts exactly one box, so the box of the round before has to go first.
        TMessageBox::clearShown();
        Guarded([&] { throw std::runtime_error(c.thrown); });
        ASSERT_EQ(TMessageBox::shown().size(), 1u);
        const auto &box = TMessageBox::shown().front();
        EXPECT_EQ(box.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(box.caption, "Trassilo");
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
    }
    TMessageBox::clearShown();
}

} // namespace

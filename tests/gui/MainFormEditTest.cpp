// "Bearbeiten", the table files and a project named on the command line, in the
// real window through the real clipboard and the real menu actions.
#include "FileTestSupport.h"
#include "WidgetTestSupport.h"

#include "app/CommandLine.h"
#include "app/FileDialog.h"
#include "util/DynaArray.h"

#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <ostream>

namespace {

// Separators become "-", so one list comparison checks the entries, their order and their
// grouping.
QStringList ActionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QString Clipboard() { return QGuiApplication::clipboard()->text(); }
void SetClipboard(const QString &text) { QGuiApplication::clipboard()->setText(text); }

class Edit : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TFileDialog::clearShown();
        // The clipboard belongs to the application, not to the fixture, so text left by an earlier
        // test has to be removed.
        SetClipboard(QString());
    }
    void TearDown() override
    {
        TFileDialog::clearShown();
        MainFormFixture::TearDown();
    }

    TStringGrid *grid() { return ui().StringGrid1; }
    // Takes columns and rows of the grid, headings counted as 0 and both corners included: (2, 1,
    // 3, 2) selects four cells. The model wants the row first, hence the swapped arguments below.
    // The focus is set too, because the edit actions work on the focused widget.
    void selectCells(int left, int top, int right, int bottom)
    {
        grid()->setFocus();
        const QAbstractItemModel *cells = grid()->model();
        // Moves only the current cell and leaves the selection to the next call; the top left cell
        // becomes current, which is where a block is pasted.
        grid()->selectionModel()->setCurrentIndex(cells->index(top, left), QItemSelectionModel::NoUpdate);
        grid()->selectionModel()->select(QItemSelection(cells->index(top, left), cells->index(bottom, right)),
                                         QItemSelectionModel::ClearAndSelect);
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &shown : TMessageBox::shown())
            texts << shown.text;
        return texts;
    }
    // The remembered distance of a pair, or -1.
    double remembered(const QString &a, const QString &b)
    {
        // The result of WeistDu is not looked at: -1 is what remains when it sets no distance, and
        // it cannot be mistaken for one of the distances used here.
        double ent = -1;
        form->WeistDu(a, b, ent);
        return ent;
    }
    QString path(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // Each test gets its own directory, which is deleted with the fixture, so files of one test
    // are not found by the next.
    QTemporaryDir dir_;
};

TEST_F(Edit, MenuBetweenDateiAndUeberAndInTheGridsContextMenu)
{
    EXPECT_EQ(ActionTexts(ui().MainMenu1->actions()), (QStringList{"Datei", "Bearbeiten", "Über..."}));
    EXPECT_EQ(ActionTexts(ui().Bearbeiten1->actions()),
              (QStringList{"Rückgängig", "Wiederholen", "-", "Ausschneiden", "Kopieren", "Einfügen", "-",
                           "Alles markieren"}));
    EXPECT_EQ(ui().Ausschneiden1->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(ui().Kopieren1->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(ui().Einfgen1->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(ui().Allesmarkieren1->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    // With this policy Qt builds the context menu from the grid's own actions, so the comparison
    // below shows that both menus share the same QAction objects, including their enabled state
    // and shortcuts.
    EXPECT_EQ(grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(grid()->actions(), ui().Bearbeiten1->actions());
}

TEST_F(Edit, SelectionCopiesAsTabSeparatedRowsAsShown)
{
    // Typed before the places are set, because the new grid is then filled from the memory. The
    // copy must hold the text the grid shows, 7,00, and not the 7 that was typed.
    TypeIntoCell(*form, 2, 1, "7");
    SetPlaces("Ort 1\nOrt 2\nOrt 3\n"); // the memory writes 7,00 back
    // A tab inside a cell would read as a column break, so the copied text must put this cell in
    // quotes.
    grid()->setCell(3, 2, QStringLiteral("Halle\tSaale"));
    selectCells(2, 1, 3, 2);
    ui().Kopieren1->trigger();
    // Row 1 gives 7,00 and an empty cell, which still gets its tab; row 2 gives the diagonal's 0
    // and the quoted name. Each row ends with a line feed, the last one too.
    EXPECT_EQ(Clipboard(), "7,00\t\n0\t\"Halle\tSaale\"\n");
}

TEST_F(Edit, WholeGridCopiesWithHeadingsAndPastesBackIntoAnEmptyWindow)
{
    SetPlaces(QStringLiteral("Köln\nBad Tölz\nHalle; Saale\n"));
    TypeIntoCell(*form, 2, 1, "575,5");
    TypeIntoCell(*form, 3, 1, "weit");
    // Typing mirrors a value into the opposite cell, while setCell writes just the one. That is
    // how this pair gets two different distances, 489,75 and 490, which the copy has to keep
    // apart.
    grid()->setCell(3, 2, QStringLiteral("489,75")); // one way
    grid()->setCell(2, 3, QStringLiteral("490"));    // and the other
    grid()->setFocus();
    ui().Allesmarkieren1->trigger();
    ui().Kopieren1->trigger();
    // Columns are separated by tabs here, so the semicolon in a name needs no quotes.
    EXPECT_EQ(Clipboard(), QStringLiteral("Entfernung\tKöln\tBad Tölz\tHalle; Saale\n"
                                          "Köln\t0\t575,5\tweit\n"
                                          "Bad Tölz\t575,5\t0\t489,75\n"
                                          "Halle; Saale\tweit\t490\t0\n"));
    const QStringList rows = GridRows(*form);

    TMainForm empty;
    empty.show();
    // The answer has to be in place before Neu1 is triggered, since the question comes up and is
    // answered within that call.
    TMessageBox::setNextAnswer(QMessageBox::Yes);
    empty.ui()->Neu1->trigger();
    empty.ui()->StringGrid1->setFocus();
    // The copied text starts with headings, so it is pasted as a whole table: it brings its own
    // places and fills the list, the combo boxes and the grid, whatever cell is current.
    empty.ui()->Einfgen1->trigger();
    EXPECT_EQ(GridRows(empty), rows);
    EXPECT_EQ(empty.ui()->Memo1->toPlainText(), QStringLiteral("Köln\nBad Tölz\nHalle; Saale\n"));
    EXPECT_EQ(ComboItems(empty.ui()->ComboBox1),
              (QStringList{"Beliebig", "Köln", "Bad Tölz", "Halle; Saale"}));
    double ent = 0;
    EXPECT_TRUE(empty.WeistDu(u"Bad Tölz", u"Halle; Saale", ent));
    EXPECT_EQ(ent, 490.0); // both directions pasted: the later row is remembered, as typing them would
    EXPECT_FALSE(empty.WeistDu(u"Köln", u"Halle; Saale", ent)); // "weit" is no distance
}

TEST_F(Edit, BlockPastesAtTheCurrentCellMirroredAndRemembered)
{
    // Two rows of two cells, pasted from column 3, row 1: 5 and 6 land in row 1, 7 and 8 in row 2,
    // each in columns 3 and 4. Every value also appears mirrored, such as the 6 in column 1, row
    // 4.
    SetClipboard("5\t6\r\n7\t8\r\n");
    selectCells(3, 1, 3, 1);
    ui().Einfgen1->trigger();
    EXPECT_EQ(GridRows(*form), (QStringList{"Entfernung|Ort 1|Ort 2|Ort 3|Ort 4", "Ort 1|0||5|6",
                                            "Ort 2||0|7|8", "Ort 3|5|7|0|", "Ort 4|6|8||0"}));
    EXPECT_EQ(remembered("Ort 1", "Ort 3"), 5.0);
    // Asked in the opposite order to the pasted cell, which lies in the row of Ort 2; a pair is
    // remembered without a direction.
    EXPECT_EQ(remembered("Ort 4", "Ort 2"), 8.0);
    const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 4); // the pasted block, as spreadsheets show it
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Edit, TrianglePastedFillsTheOtherTriangleAndTheDiagonalStaysZero)
{
    // Just the lower triangle holds values. An empty cell above the diagonal must not erase what
    // its mirror cell supplies: the 3 from row 2, column 1 also stands in row 1, column 2. The x
    // marks fall on the diagonal, which keeps its 0.
    SetClipboard("x\t\t\n3\tx\t\n5\t6,5\tx\n");
    selectCells(1, 1, 4, 4); // a paste starts at the selection's first cell
    ui().Einfgen1->trigger();
    EXPECT_EQ(GridRows(*form), (QStringList{"Entfernung|Ort 1|Ort 2|Ort 3|Ort 4", "Ort 1|0|3|5|",
                                            "Ort 2|3|0|6,5|", "Ort 3|5|6,5|0|", "Ort 4||||0"}));
    EXPECT_EQ(remembered("Ort 2", "Ort 3"), 6.5);
}

TEST_F(Edit, TextThatIsNoNumberIsPastedAsText)
{
    // Without a tab in the text, the semicolon separates the cells. The quotes hold 12;5 together
    // as one cell; it is no number, so like "weit" it stays in the grid as text and out of the
    // memory.
    SetClipboard("weit;\"12;5\"\n");
    selectCells(2, 1, 2, 1);
    ui().Einfgen1->trigger();
    EXPECT_EQ(grid()->cell(2, 1), "weit");
    EXPECT_EQ(grid()->cell(1, 2), "weit");
    EXPECT_EQ(grid()->cell(3, 1), "12;5");
    EXPECT_EQ(form->merke->count, 0u);
}

TEST_F(Edit, BlockThatDoesNotFitChangesNothing)
{
    // This value and its mirror in column 3, row 4 lie in the area the block would cover, so even
    // a partial paste would show.
    TypeIntoCell(*form, 4, 3, "1");
    const QStringList rows = GridRows(*form);
    // Three rows of two cells. The grid has columns and rows 0 to 4, so from column 3, row 3 only
    // two of each are left and the third row does not fit.
    SetClipboard("1\t2\n3\t4\n5\t6\n");
    selectCells(3, 3, 3, 3);
    TMessageBox::clearShown();
    ui().Einfgen1->trigger();
    EXPECT_EQ(messages(), QStringList{"Die Zwischenablage enthält 3 × 2 Zellen (Zeilen × Spalten); ab der "
                                      "gewählten Zelle ist nur Platz für 2 × 2 Zellen. Es wurde nichts "
                                      "eingefügt."});
    EXPECT_EQ(GridRows(*form), rows);
    EXPECT_EQ(form->merke->count, 1u);
}

TEST_F(Edit, CutCopiesAndEmptiesTheCellsButNotTheDiagonalOrTheMemory)
{
    // The cut covers both values and the diagonal cell between them. The copy includes that cell's
    // 0, but the grid keeps it; the mirror cells outside the selection are emptied along with the
    // cut ones.
    TypeIntoCell(*form, 2, 1, "4");
    TypeIntoCell(*form, 3, 2, "5");
    selectCells(2, 1, 3, 2);
    ui().Ausschneiden1->trigger();
    EXPECT_EQ(Clipboard(), "4\t\n0\t5\n");
    EXPECT_EQ(GridRows(*form), (QStringList{"Entfernung|Ort 1|Ort 2|Ort 3|Ort 4", "Ort 1|0|||", "Ort 2||0||",
                                            "Ort 3|||0|", "Ort 4||||0"}));
    // Cutting clears what the grid shows, not what is remembered, so both distances are still
    // known for these places.
    EXPECT_EQ(form->merke->count, 2u);
}

TEST_F(Edit, TextBoxesCutCopyAndPasteAsUsual)
{
    // The same menu actions serve the text boxes: the widget with the focus decides where they
    // act, so it has to be set before each trigger.
    ui().Memo1->setFocus();
    ui().Allesmarkieren1->trigger();
    ui().Kopieren1->trigger();
    EXPECT_EQ(Clipboard(), "Ort 1\nOrt 2\nOrt 3\nOrt 4\n");

    ui().Memo2->setPlainText(QStringLiteral("Ergebnis"));
    ui().Memo2->setFocus();
    ui().Allesmarkieren1->trigger();
    ui().Ausschneiden1->trigger();
    EXPECT_EQ(ui().Memo2->toPlainText(), "");
    EXPECT_EQ(Clipboard(), "Ergebnis");

    SetClipboard("Bonn\nBerlin");
    ui().Memo1->setFocus();
    ui().Allesmarkieren1->trigger();
    ui().Einfgen1->trigger();
    // The paste replaced the list of places, and the grid followed with the two new names.
    EXPECT_EQ(GridRows(*form), (QStringList{"Entfernung|Bonn|Berlin", "Bonn|0|", "Berlin||0"}));

    // An open cell editor takes the clipboard as text.
    SetClipboard("\"1\";2");
    grid()->editCell(2, 1);
    // Read as cells, this text would be split at the semicolon and lose its quotes. The open
    // editor must receive it unchanged.
    ui().Einfgen1->trigger();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "\"1\";2");
}

TEST_F(Edit, KeysOfTheMenuReachTheGrid)
{
    // Qt delivers shortcuts only in the active window, so key presses sent earlier could go
    // unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TypeIntoCell(*form, 2, 1, "9");
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Clipboard().startsWith("Entfernung\tOrt 1\t")) << Clipboard().toStdString();

    SetClipboard("3");
    selectCells(4, 1, 4, 1);
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid()->cell(4, 1), "3");
    EXPECT_EQ(grid()->cell(1, 4), "3");
}

// --- Table files -----------------------------------------------------------------------

struct ImportCase {
    const char *name;
    const char *file;
    // In force while the file is read; it may differ from the mark the file was written with.
    const char *decimalSeparator;
    QString places;
    QStringList rows;
    int pairs;       // remembered pairs
    QString message; // what the user is told, if anything
};
// gtest finds this by its name and prints the case's name in messages instead of the bytes of the
// struct.
void PrintTo(const ImportCase &c, std::ostream *os) { *os << c.name; }

class Import : public Edit, public ::testing::WithParamInterface<ImportCase> {};

// The names hold a semicolon and quotation marks, so the files must quote them and the reader must
// undo that.
const QString kGermanPlaces = QStringLiteral("Köln\nBad Tölz\nHalle; Saale\nOrt \"Nord\"\n");
const QStringList kGermanRows{
    QStringLiteral("Entfernung|Köln|Bad Tölz|Halle; Saale|Ort \"Nord\""),
    QStringLiteral("Köln|0|575,5|447|12,25"),
    QStringLiteral("Bad Tölz|575,5|0|489,75|560"),
    QStringLiteral("Halle; Saale|447|489,75|0|430"),
    QStringLiteral("Ort \"Nord\"|12,25|560|430|0"),
};
// The two directions differ here, 447.5 one way and 450.25 the other, to show that an import keeps
// both cells as the file has them.
const QString kEnglishPlaces = QStringLiteral("Köln\nHalle, Saale\nOrt \"Nord\"\n");
const QStringList kEnglishRows{
    QStringLiteral("Entfernung|Köln|Halle, Saale|Ort \"Nord\""),
    QStringLiteral("Köln|0|447.5|12"),
    QStringLiteral("Halle, Saale|450.25|0|430"),
    QStringLiteral("Ort \"Nord\"|13|431|0"),
};
// The same table read with German settings: the distances take the German mark.
const QStringList kEnglishRowsAsGerman{
    QStringLiteral("Entfernung|Köln|Halle, Saale|Ort \"Nord\""),
    QStringLiteral("Köln|0|447,5|12"),
    QStringLiteral("Halle, Saale|450,25|0|430"),
    QStringLiteral("Ort \"Nord\"|13|431|0"),
};

TEST_P(Import, ReadsTablesThatASpreadsheetWrote)
{
    const ImportCase &c = GetParam();
    // Must exist before the import starts, and stays in force until the test ends.
    const DistanceText::TSeparatorOverride separator(QString::fromUtf8(c.decimalSeparator));
    // Answers the file dialog in advance, so the import runs through without waiting for a user.
    TFileDialog::setNextFileName(TestData(QStringLiteral("table/") + QString::fromUtf8(c.file)));
    ui().Tabelleimportieren1->trigger();
    EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(ui().Memo1->toPlainText(), c.places);
    EXPECT_EQ(GridRows(*form), c.rows);
    // A pair counts once, even if its two directions differ: four places make 4 × 3 / 2 = 6 pairs,
    // three places make 3.
    EXPECT_EQ(form->merke->count, static_cast<std::uint32_t>(c.pairs));
}

// en-comma.csv is read twice, once with each decimal mark. With "." its 447.5 stays as written and
// nothing is said; with "," it is shown as 447,5 and the user is told.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Import,
    ::testing::Values(
        ImportCase{"SemicolonsUtf8", "de-semicolon.csv", ",", kGermanPlaces, kGermanRows, 6, {}},
        ImportCase{"SemicolonsBomCrLf", "de-semicolon-bom-crlf.csv", ",", kGermanPlaces, kGermanRows, 6, {}},
        ImportCase{"SemicolonsWindows1252", "de-windows1252.csv", ",", kGermanPlaces, kGermanRows, 6,
                   "Die Datei ist nicht in UTF-8 geschrieben und wurde als Windows-1252 gelesen."},
        ImportCase{"CommasStayAsymmetric", "en-comma.csv", ".", kEnglishPlaces, kEnglishRows, 3, {}},
        ImportCase{"TrailingEmptyColumnFromEnglishSettings", "en-trailing-column.csv", ",", kEnglishPlaces,
                   kEnglishRowsAsGerman, 3,
                   "Die Entfernungen sind mit „.“ als Dezimalzeichen geschrieben; sie wurden so gelesen und "
                   "werden mit „,“ gezeigt."},
        ImportCase{"DecimalPointsAreReadAsMeantForAComma", "en-comma.csv", ",", kEnglishPlaces,
                   kEnglishRowsAsGerman, 3,
                   "Die Entfernungen sind mit „.“ als Dezimalzeichen geschrieben; sie wurden so gelesen und "
                   "werden mit „,“ gezeigt."},
        ImportCase{
            "TriangleInUtf16FillsTheOtherHalf",
            "triangle-tab-utf16.txt",
            ",",
            "Aachen\nBonn\nCelle\n",
            {"Entfernung|Aachen|Bonn|Celle", "Aachen|0|91|420,5", "Bonn|91|0|356", "Celle|420,5|356|0"},
            3,
            {}}),
    CaseName());

TEST_F(Edit, ExportWritesTheTableWithHeadingsThatImportReadsBack)
{
    TypeIntoCell(*form, 2, 1, "12,5");
    TypeIntoCell(*form, 4, 1, "Ort \"A\"; B");
    TFileDialog::setNextFileName(path("tabelle.csv"));
    ui().Tabelleexportieren1->trigger();
    EXPECT_TRUE(messages().isEmpty());
    // The expected file starts with the UTF-8 byte order mark and ends its rows with CR LF. Quotes
    // inside a cell are doubled and the cell is quoted. The literal is split after \xBF because
    // the E that follows is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(ReadAll(path("tabelle.csv")), QByteArray("\xEF\xBB\xBF"
                                                       "Entfernung;Ort 1;Ort 2;Ort 3;Ort 4\r\n"
                                                       "Ort 1;0;12,5;;\"Ort \"\"A\"\"; B\"\r\n"
                                                       "Ort 2;12,5;0;;\r\n"
                                                       "Ort 3;;;0;\r\n"
                                                       "Ort 4;\"Ort \"\"A\"\"; B\";;;0\r\n"));
    {
        // With a point as the decimal mark, the comma is free to separate the columns, so the same
        // export writes commas instead of semicolons. The block ends the override before the
        // import below.
        const DistanceText::TSeparatorOverride point(QStringLiteral("."));
        TFileDialog::setNextFileName(path("tabelle.csv"));
        ui().Tabelleexportieren1->trigger();
        EXPECT_TRUE(ReadAll(path("tabelle.csv"))
                        .startsWith("\xEF\xBB\xBF"
                                    "Entfernung,Ort 1,Ort 2"));
    }
    // Stops the test here if a dialog is missing, since the next lines index both entries.
    ASSERT_EQ(TFileDialog::shown().size(), 2u);
    EXPECT_EQ(TFileDialog::shown()[0].title, "Tabelle exportieren");
    // The second dialog starts from the file chosen in the first.
    EXPECT_EQ(TFileDialog::shown()[1].startName, path("tabelle.csv"));

    const QStringList rows = GridRows(*form);
    TMainForm other;
    // The second export has replaced the file, so this window reads the one with commas and must
    // still arrive at the same grid.
    TFileDialog::setNextFileName(path("tabelle.csv"));
    other.ui()->Tabelleimportieren1->trigger();
    EXPECT_EQ(GridRows(other), rows);
    EXPECT_EQ(TFileDialog::shown().back().title, "Tabelle importieren");
}

TEST_F(Edit, ImportOfAFileThatIsNoTableChangesNothing)
{
    WriteAll(path("block.csv"), "1;2\n3;4\n");
    // The literal is split because the e after \x9f would otherwise count as another hexadecimal
    // digit.
    WriteAll(path("adressen.csv"), "Name;Stra\xc3\x9f"
                                   "e;PLZ;Ort\r\nM\xc3\xbcller;Hauptstr. 1;50667;K\xc3\xb6ln\r\n");
    WriteAll(path("leer.csv"), "");
    TypeIntoCell(*form, 2, 1, "5");
    // Both boxes are moved to known entries, so an import that rebuilt the list of places before
    // failing would be noticed by a changed choice.
    ui().ComboBox1->setCurrentIndex(2);
    ui().ComboBox2->setCurrentIndex(3);
    const QStringList rows = GridRows(*form);
    // fehlt.csv is not written above, so opening it fails. It has to stay last, because the check
    // after the loop sees only the messages of the final pass.
    for (const char *name : {"block.csv", "adressen.csv", "leer.csv", "fehlt.csv"}) {
        SCOPED_TRACE(name);
        TMessageBox::clearShown();
        TFileDialog::setNextFileName(path(name));
        ui().Tabelleimportieren1->trigger();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(TMessageBox::shown().front().caption, "Trassilo");
        EXPECT_EQ(GridRows(*form), rows);
        EXPECT_EQ(ui().Memo1->toPlainText(), "Ort 1\nOrt 2\nOrt 3\nOrt 4\n");
        EXPECT_EQ(ui().ComboBox1->currentIndex(), 2);
        EXPECT_EQ(ui().ComboBox2->currentIndex(), 3);
        EXPECT_EQ(form->merke->count, 1u);
        EXPECT_EQ(remembered("Ort 1", "Ort 2"), 5);
    }
    EXPECT_EQ(messages(), QStringList{"I/O error 2."});
}

TEST_F(Edit, ImportOfAnAddressListSaysWhyItIsNoTable)
{
    WriteAll(path("adressen.csv"), "Name;Stra\xc3\x9f"
                                   "e;PLZ;Ort\r\nM\xc3\xbcller;Hauptstr. 1;50667;K\xc3\xb6ln\r\n");
    TFileDialog::setNextFileName(path("adressen.csv"));
    ui().Tabelleimportieren1->trigger();
    ASSERT_EQ(messages().size(), 1u);
    // The first of the four headings is the corner cell, which leaves three places across; the
    // single row below gives one place down. A table of distances needs as many rows as columns.
    EXPECT_TRUE(messages().front().contains(
        QStringLiteral("nicht quadratisch: Ihre erste Zeile nennt 3 Orte, ihre erste Spalte einen Ort.")))
        << messages().front().toStdString();
}

TEST_F(Edit, PastedTableWithARowTooLongIsRefusedWhole)
{
    TypeIntoCell(*form, 2, 1, "5");
    const QStringList rows = GridRows(*form);
    // The second row has four cells under three headings, so the 99 in column 4 belongs to no
    // place. The good cells beside it are not taken over either.
    SetClipboard("Entfernung\tA\tB\nA\t0\t1\t99\nB\t1\t0\n");
    grid()->setFocus();
    ui().Einfgen1->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages().front().startsWith(QStringLiteral("Zeile 2, Spalte 4: Die Zeile ist länger")));
    EXPECT_EQ(GridRows(*form), rows);
    EXPECT_EQ(form->merke->count, 1u);
}

TEST_F(Edit, ImportIsOffWhileOpeningIs)
{
    // Only the action for opening a project is switched; the import must follow it in both
    // directions.
    ui().ffnen1->setEnabled(false); // as during a run
    EXPECT_FALSE(ui().Tabelleimportieren1->isEnabled());
    ui().ffnen1->setEnabled(true);
    EXPECT_TRUE(ui().Tabelleimportieren1->isEnabled());
}

// --- A project named on the command line -------------------------------------------------

TEST_F(Edit, ProjectOnTheCommandLineOpensOnceTheWindowRuns)
{
    const QString solved = TestData(QStringLiteral("project/solved.weg"));
    // This call only arranges the opening. The project is loaded once events are processed, so the
    // grid is checked after that.
    TCommandLine::Parse(QStringList{solved}).OpenAfterStart(*form);
    EXPECT_EQ(ui().Memo1->toPlainText(), "Ort 1\nOrt 2\nOrt 3\nOrt 4\n"); // not before the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(GridRows(*form).at(1), QStringLiteral("Berlin|0|12,50|7"));
    // The path is entered in the open dialog's FileName, as if the project had been chosen there.
    EXPECT_EQ(form->OpenDialog1.FileName, solved);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Edit, ProjectOnTheCommandLineThatFailsIsReportedAndTheWindowStays)
{
    const QStringList rows = GridRows(*form);
    // The file does not exist in the fresh directory, so the opening fails. The error must come up
    // as a message, with the old table kept and the window still open.
    TCommandLine::Parse(QStringList{path("fehlt.weg")}).OpenAfterStart(*form);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"I/O error 2."});
    EXPECT_EQ(GridRows(*form), rows);
    EXPECT_TRUE(form->isVisible());
}

} // namespace

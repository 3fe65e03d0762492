// Undo and redo, "Speichern" and the question at closing, in the real window
// through its menus and keys.
#include "FileTestSupport.h"
#include "WidgetTestSupport.h"

#include "app/FileDialog.h"

#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test gets a data folder of its own for the settings file.
class Undo : public MainFormFixture {
protected:
    // The data folder is redirected before the base set-up runs, so whatever that set-up starts
    // already works with the temporary folder.
    void SetUp() override
    {
        oldHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        TFileDialog::clearShown();
        MainFormFixture::SetUp();
        // The clipboard outlives a single test, so text left by an earlier one could otherwise be
        // pasted here.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The base goes first, while XDG_DATA_HOME still names the temporary folder; only then is
        // the old value put back.
        MainFormFixture::TearDown();
        TFileDialog::clearShown();
        qputenv("XDG_DATA_HOME", oldHome_);
    }

    TStringGrid *grid() { return ui().StringGrid1; }
    // The closing tests read the outcome from this file: it exists after a close that went through
    // and is absent after a refused one.
    QString settings() const { return home_.path() + QStringLiteral("/Zelkaro/Trassilo/options.dat"); }
    QString path(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // The remembered distance of a pair, or -1.
    double remembered(const QString &a, const QString &b)
    {
        // The result of the call is ignored. With -1 preset, a pair for which no distance is
        // filled in reads as -1.
        double ent = -1;
        form->WeistDu(a, b, ent);
        return ent;
    }
    // What the user sees of the project.
    QStringList shown()
    {
        // Flattened into one list so that a single comparison covers the place list, both
        // selectors and the cells. The memory of distances is not part of it, which is why tests
        // check remembered() separately.
        return QStringList{ui().Memo1->toPlainText(), QString::number(ui().ComboBox1->currentIndex()),
                           QString::number(ui().ComboBox2->currentIndex())} +
               ComboItems(ui().ComboBox1) + GridRows(*form);
    }
    void key(QWidget *target, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Events are processed before returning so that work queued by the key is done when the
        // caller checks the result.
        QTest::keyClick(target, k, modifiers);
        QCoreApplication::processEvents();
    }

    QTemporaryDir home_;
    QTemporaryDir dir_;
    QByteArray oldHome_;
};

// Makes three changes, then a paste that replaces the place list, and walks back and forth over
// them. Comparing shown() before and after each step proves that places, selectors and cells
// return together, while remembered() covers the memory.
TEST_F(Undo, CtrlZAfterAHeadedPasteBringsBackPlacesCellsAndMemory)
{
    EXPECT_FALSE(ui().Rckgngig1->isEnabled()) << "nothing to undo at start";
    EXPECT_EQ(ui().Rckgngig1->text(), "Rückgängig");
    TypeIntoCell(*form, 2, 1, "7");
    // Since the memory cannot supply this text, it can only reappear after the undo if the step
    // kept the cells themselves.
    grid()->setCell(4, 3, QStringLiteral("weit")); // a text the memory does not know
    ui().ComboBox2->setCurrentIndex(3);
    const QStringList before = shown();

    // The first row and column are headings, so the block brings its own places, A and Ort 1,
    // along with their distance of 3.
    QApplication::clipboard()->setText(QStringLiteral("Entfernung\tA\tOrt 1\nA\t0\t3\nOrt 1\t3\t0\n"));
    grid()->setFocus();
    key(grid(), Qt::Key_V);
    const QStringList after = shown();
    ASSERT_EQ(ui().Memo1->toPlainText(), "A\nOrt 1\n");
    EXPECT_EQ(remembered("A", "Ort 1"), 3);
    EXPECT_EQ(ui().Rckgngig1->text(), "Rückgängig: Einfügen");

    key(grid(), Qt::Key_Z);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(remembered("A", "Ort 1"), -1) << "the pair the paste added is forgotten";
    // Only the paste's own pair is taken out of the memory; the 7 typed before it must survive.
    EXPECT_EQ(remembered("Ort 1", "Ort 2"), 7);
    EXPECT_EQ(ui().Wiederholen1->text(), "Wiederholen: Einfügen");

    key(grid(), Qt::Key_Y);
    EXPECT_EQ(shown(), after);
    key(grid(), Qt::Key_Z);
    // The second way to redo has to end in the same state as Ctrl+Y did above.
    key(grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown(), after);
    EXPECT_EQ(remembered("A", "Ort 1"), 3);

    // Back to the start: the selector, the typed text, the edit.
    for (int i = 0; i < 4; ++i)
        ui().Rckgngig1->trigger();
    // Four undos were needed: the paste, which was just redone, and then the three changes made
    // before it.
    EXPECT_EQ(remembered("Ort 1", "Ort 2"), -1) << "the undone edit is forgotten";
    EXPECT_EQ(GridRows(*form).at(1), "Ort 1|0|||");
    EXPECT_FALSE(ui().Rckgngig1->isEnabled());
}

// Typing a place name rebuilds the grid while the word grows, so one undo has to bring back both
// the text and the cells lost on the way.
TEST_F(Undo, CtrlZInThePlaceListTakesBackTheTypingAndTheCellsItEmptied)
{
    // Keys and focus only reach the intended control once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid()->setCell(2, 1, QStringLiteral("12")); // opened, not remembered: a rebuild empties it
    grid()->setCell(1, 2, QStringLiteral("12"));
    const QStringList before = shown();
    ui().Memo1->setFocus();
    ui().Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui().Memo1, QStringLiteral("Ulm"));
    EXPECT_EQ(ui().Memo1->toPlainText(), "Ort 1\nOrt 2\nOrt 3\nOrt 4\nUlm");
    // The row now has a fifth place column, and the 12 in column 2 is gone.
    EXPECT_EQ(GridRows(*form).at(1), "Ort 1|0||||");
    EXPECT_EQ(ui().Rckgngig1->text(), "Rückgängig: Ortsliste");

    key(ui().Memo1, Qt::Key_Z);
    // The comparison includes both cells holding 12, so restoring the text alone would not pass.
    EXPECT_EQ(shown(), before) << "one run of typing is one step, as the text box groups it";
    key(ui().Memo1, Qt::Key_Y);
    EXPECT_EQ(ui().Memo1->toPlainText(), "Ort 1\nOrt 2\nOrt 3\nOrt 4\nUlm");
}

TEST_F(Undo, ClosingAsksOnlyAfterAChange)
{
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(TMessageBox::shown().empty()) << "nothing changed, nothing to ask";
    EXPECT_TRUE(QFileInfo::exists(settings())) << "the memory is written as always";
}

// Cancel has to leave no trace: the window stays open, the project and its undo steps remain, and
// the settings file is not written.
TEST_F(Undo, CancelAtClosingKeepsEverything)
{
    TypeIntoCell(*form, 2, 1, "7");
    const QStringList before = shown();
    TMessageBox::setNextAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(form->close());
    // An assertion, because front() on an empty list is undefined.
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    const TMessageBox::Shown &box = TMessageBox::shown().front();
    EXPECT_EQ(box.text, "Die Änderungen am Projekt wurden nicht gespeichert. Vor dem Beenden speichern?");
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(QFileInfo::exists(settings()));
    EXPECT_TRUE(ui().Rckgngig1->isEnabled());
}

// Moving a selector is enough to count as a change. No drops the project change without a file
// dialog but still writes the settings file.
TEST_F(Undo, NoAtClosingWritesTheMemoryAndEnds)
{
    ui().ComboBox1->setCurrentIndex(2);
    TMessageBox::setNextAnswer(QMessageBox::No);
    EXPECT_TRUE(ui().Beenden1->isEnabled());
    ui().Beenden1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(TMessageBox::shown().size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(settings()));
    EXPECT_TRUE(TFileDialog::shown().empty());
}

TEST_F(Undo, YesAtClosingSavesAsSaveAsDoesWhenThereIsNoFile)
{
    TypeIntoCell(*form, 2, 1, "7");
    TMessageBox::setNextAnswer(QMessageBox::Yes);
    // No file name was prepared, so the save dialog counts as cancelled, and that in turn stops
    // the closing.
    EXPECT_FALSE(form->close()) << "the save dialog was cancelled";
    ASSERT_EQ(TFileDialog::shown().size(), 1u);
    EXPECT_EQ(TFileDialog::shown().front().title, "Speichern unter");
    EXPECT_FALSE(QFileInfo::exists(settings()));

    TMessageBox::setNextAnswer(QMessageBox::Yes);
    TFileDialog::setNextFileName(path("a.weg"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFileInfo::exists(path("a.weg")));
    EXPECT_TRUE(QFileInfo::exists(settings()));
}

TEST_F(Undo, CtrlSWritesTheFileLastSavedAndAnUndoneChangeNeedsNoQuestion)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid()->setFocus();
    key(grid(), Qt::Key_S);
    // The dialog is recorded even though it yields no name, so the counts below include this
    // attempt.
    ASSERT_EQ(TFileDialog::shown().size(), 1u) << "no file yet: asks for one";
    TFileDialog::setNextFileName(path("a.weg"));
    key(grid(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(TFileDialog::shown().size(), 2u);
    // Kept to show that the later Ctrl+S really rewrites this file, as no dialog appears then to
    // prove it.
    const QByteArray first = ReadAll(path("a.weg"));

    TypeIntoCell(*form, 2, 1, "7");
    grid()->setFocus();
    key(grid(), Qt::Key_S);
    EXPECT_EQ(TFileDialog::shown().size(), 2u) << "no dialog";
    const QByteArray second = ReadAll(path("a.weg"));
    EXPECT_NE(second, first);
    EXPECT_TRUE(form->close()) << "saved: no question";
    EXPECT_TRUE(TMessageBox::shown().empty());

    TMainForm other;
    other.LoadOptionsFile(path("a.weg"));
    // The closed form still exists as an object, so its grid can be compared with the reloaded
    // one.
    EXPECT_EQ(GridRows(other), GridRows(*form));
    other.ui()->ComboBox1->setCurrentIndex(3);
    // Undoing the only change returns to the opened state, so the window must count as unchanged
    // although something was done in it.
    other.ui()->Rckgngig1->trigger();
    EXPECT_TRUE(other.close()) << "back as it was opened";
    EXPECT_TRUE(TMessageBox::shown().empty());
}

TEST_F(Undo, ABlockPastedIntoAnOpenEditorLandsInTheGrid)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid()->setFocus();
    // With everything selected, a paste that went by the selection would start at column 1, row 1
    // instead of at the open cell.
    ui().Allesmarkieren1->trigger();
    grid()->editCell(2, 1);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n"));
    key(editor, Qt::Key_V);
    EXPECT_EQ(grid()->openEditor(), nullptr) << "the editor closed";
    // The block starts at column 2, row 1. Its 3 falls on the diagonal, which stays 0, and the 1
    // is mirrored to column 1 of row 2.
    EXPECT_EQ(GridRows(*form).mid(1, 2), (QStringList{"Ort 1|0|1|2|", "Ort 2|1|0|4|"}));
    EXPECT_EQ(ui().Rckgngig1->text(), "Rückgängig: Einfügen");

    // One value goes into the editor as text.
    grid()->editCell(4, 1);
    // Fetched again, since the first editor closed with the block paste.
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("8,5"));
    key(editor, Qt::Key_V);
    EXPECT_EQ(editor->text(), "8,5");
    // The grid has the value while the editor is still open, without Enter or a change of focus.
    EXPECT_EQ(grid()->cell(4, 1), "8,5");
}

TEST_F(Undo, MenuCommandsHaveShortcutsAndHeadingsShowTheirNames)
{
    const std::pair<QAction *, const char *> keys[] = {{ui().Neu1, "Ctrl+N"},
                                                       {ui().ffnen1, "Ctrl+O"},
                                                       {ui().Speichern1, "Ctrl+S"},
                                                       {ui().Speichernunter1, "Ctrl+Shift+S"},
                                                       {ui().Drucken1, "Ctrl+P"},
                                                       {ui().Beenden1, "Ctrl+Q"},
                                                       {ui().ber1, "F1"},
                                                       {ui().Rckgngig1, "Ctrl+Z"},
                                                       {ui().Wiederholen1, "Ctrl+Y"}};
    for (const auto &[action, shortcut] : keys)
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(shortcut)))
            << action->objectName().toStdString();
    // shortcut() gives only the first key sequence, so the second one for redo is looked up in the
    // full list.
    EXPECT_TRUE(ui().Wiederholen1->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));

    SetPlaces(QStringLiteral("Kempten (Allgäu)\nRegensburg\n"));
    const QAbstractItemModel *cells = grid()->model();
    // Section 1 belongs to the first place, so section 2 below is Regensburg.
    EXPECT_EQ(cells->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Kempten (Allgäu)");
    EXPECT_EQ(cells->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString(), "Regensburg");
}

} // namespace

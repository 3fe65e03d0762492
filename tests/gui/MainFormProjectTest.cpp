#include "FileTestSupport.h"
#include "WidgetTestSupport.h"

#include "app/FileDialog.h"
#include "store/ProjectData.h"
#include "store/ProjectFile.h"
#include "table/DistanceText.h"
#include "util/DynaArray.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kStartupRows{
    QStringLiteral("Entfernung|Ort 1|Ort 2|Ort 3|Ort 4"),
    QStringLiteral("Ort 1|0|||"),
    QStringLiteral("Ort 2||0||"),
    QStringLiteral("Ort 3|||0|"),
    QStringLiteral("Ort 4||||0"),
};

class MainFormProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        TMessageBox::clearShown();
        TFileDialog::clearShown();
    }
    void TearDown() override
    {
        TMessageBox::clearShown();
        TFileDialog::clearShown();
    }

    QString path(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }

    void saveAs(const QString &fname)
    {
        TFileDialog::setNextFileName(fname);
        form_.ui()->Speichernunter1->trigger();
    }
    void open(const QString &fname)
    {
        TFileDialog::setNextFileName(fname);
        form_.ui()->ffnen1->trigger();
    }
    // Some other work in the window, to see what a load replaces.
    void changeTheWindow()
    {
        form_.ui()->Memo1->setPlainText(QStringLiteral("X\nY"));
        form_.ui()->Memo2->setPlainText(QStringLiteral("alt"));
        form_.ui()->ComboBox1->setCurrentIndex(2);
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &shown : TMessageBox::shown()) {
            EXPECT_EQ(shown.caption, QStringLiteral("Trassilo"));
            texts << shown.text;
        }
        return texts;
    }

    QTemporaryDir dir_;
    TMainForm form_;
};

} // namespace

TEST_F(MainFormProject, StartupStateSavesAsTheExampleAndOpensAgain)
{
    saveAs(path("start.weg"));
    EXPECT_EQ(ReadAll(path("start.weg")), ReadAll(TestData(QStringLiteral("project/startup.weg"))));

    changeTheWindow();
    open(path("start.weg"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(form_.ui()->Memo1->toPlainText(), QStringLiteral("Ort 1\nOrt 2\nOrt 3\nOrt 4\n"));
    EXPECT_EQ(form_.ui()->Memo2->toPlainText(), QString());
    EXPECT_EQ(GridRows(form_), kStartupRows);
    EXPECT_EQ(form_.ui()->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form_.ui()->ComboBox2->currentIndex(), 1);
}

TEST_F(MainFormProject, ForeignProjectOpensAndSavesBackUnchanged)
{
    const DistanceText::TSeparatorOverride comma(QStringLiteral(","));
    const QString foreign = TestData(QStringLiteral("project/solved.weg"));
    open(foreign);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(form_.ui()->Memo1->toPlainText(), QString::fromUtf8("Berlin\nMünchen\n\xF0\x9F\x98\x80 Ort"));
    EXPECT_EQ(form_.ui()->Memo2->toPlainText(),
              QString::fromUtf8("Minimale Entfernung: 10,25 km\nBerlin - \xF0\x9F\x98\x80 Ort - München"));
    EXPECT_EQ(GridRows(form_).at(1), QStringLiteral("Berlin|0|12,50|7"));
    EXPECT_EQ(form_.ui()->ComboBox1->currentIndex(), 2);
    EXPECT_EQ(form_.ui()->ComboBox2->currentIndex(), 0);
    // Loaded cells are not remembered as distances.
    EXPECT_EQ(form_.merke->count, 0u);

    saveAs(path("again.weg"));
    EXPECT_EQ(ReadAll(path("again.weg")), ReadAll(foreign));
}

TEST_F(MainFormProject, EnglishProjectOpensInAGermanWindowAndRunsToTheSameRoute)
{
    QString english;
    {
        // An English window: the German fixture's distances are taken with the point, and saved so.
        const DistanceText::TSeparatorOverride point(QStringLiteral("."));
        open(TestData(QStringLiteral("project/solved.weg")));
        EXPECT_EQ(messages(),
                  QStringList{"Die Entfernungen sind mit „,“ als Dezimalzeichen geschrieben; sie wurden so "
                              "gelesen und werden mit „.“ gezeigt."});
        form_.ui()->BerechnenBtn->click();
        english = form_.ui()->Memo2->toPlainText();
        saveAs(path("english.weg"));
    }
    const DistanceText::TSeparatorOverride comma(QStringLiteral(","));
    TMessageBox::clearShown();
    open(path("english.weg"));
    EXPECT_EQ(messages(),
              QStringList{"Die Entfernungen sind mit „.“ als Dezimalzeichen geschrieben; sie wurden so "
                          "gelesen und werden mit „,“ gezeigt."});
    EXPECT_EQ(GridRows(form_).at(1), QStringLiteral("Berlin|0|12,50|7"));
    form_.ui()->BerechnenBtn->click();
    EXPECT_EQ(english,
              QString::fromUtf8("Minimale Entfernung: 10.25 km\nMünchen - \xF0\x9F\x98\x80 Ort - Berlin"));
    EXPECT_EQ(form_.ui()->Memo2->toPlainText(), QString(english).replace(u'.', u','));
}

TEST_F(MainFormProject, StoredSelectorsOutsideTheItemsSelectNothing)
{
    TProjectData project;
    project.places = QStringLiteral("A\nB");
    project.start = 99;
    project.dest = -1;
    SaveFile(path("odd.weg"), [&](TFieldWriter &out) { WriteProject(out, project); });
    open(path("odd.weg"));
    EXPECT_EQ(form_.ui()->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form_.ui()->ComboBox2->currentIndex(), -1);
}

// Saved while the place list was empty: the grid keeps its size, cells beyond it are dropped.
TEST_F(MainFormProject, CellsBeyondTheGridAreIgnored)
{
    TProjectData project;
    project.lastRow = project.lastCol = 6;
    for (int c = 0; c <= 6; ++c)
        for (int r = 0; r <= 6; ++r)
            project.cells << QStringLiteral("%1%2").arg(c).arg(r);
    SaveFile(path("wide.weg"), [&](TFieldWriter &out) { WriteProject(out, project); });
    open(path("wide.weg"));
    EXPECT_TRUE(messages().isEmpty());
    const QStringList rows = GridRows(form_);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[4], QStringLiteral("04|14|24|34|44"));
}

TEST_F(MainFormProject, EachDialogStartsWithItsOwnLastName)
{
    saveAs(path("saved.weg"));
    open(TestData(QStringLiteral("project/solved.weg")));
    form_.Speichernunter1Click(); // cancelled: no name queued
    form_.ffnen1Click();
    const auto &shown = TFileDialog::shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Speichern unter"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Öffnen"));
    EXPECT_EQ(shown[2].startName, path("saved.weg"));
    EXPECT_EQ(shown[3].startName, TestData(QStringLiteral("project/solved.weg")));
}

TEST_F(MainFormProject, CancelledDialogsChangeNothing)
{
    changeTheWindow();
    const QStringList rows = GridRows(form_);
    form_.ffnen1Click();
    form_.Speichernunter1Click();
    EXPECT_EQ(GridRows(form_), rows);
    EXPECT_EQ(form_.ui()->Memo2->toPlainText(), QStringLiteral("alt"));
    EXPECT_TRUE(FilesIn(dir_.path()).isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MainFormProject, FailedOpenIsReportedAndChangesNothing)
{
    changeTheWindow();
    const QStringList rows = GridRows(form_);
    open(path("missing.weg"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("I/O error 2.")});
    EXPECT_EQ(GridRows(form_), rows);
}

TEST_F(MainFormProject, FailedSaveIsReportedAndKeepsTheOldFile)
{
    const QByteArray old = ReadAll(TestData(QStringLiteral("project/solved.weg")));
    WriteAll(path("kept.weg"), old);
    {
        TFaultScope faults({.syncError = ENOSPC}); // the disk fills up while the file is flushed
        saveAs(path("kept.weg"));
    }
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Disk full.")});
    EXPECT_EQ(ReadAll(path("kept.weg")), old);
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("kept.weg")});
}

TEST_F(MainFormProject, ProjectCutShortKeepsWhatWasReadBeforeTheEnd)
{
    const QByteArray whole = ReadAll(TestData(QStringLiteral("project/solved.weg")));
    WriteAll(path("cut.weg"), whole.left(whole.size() - 20)); // inside the last column
    changeTheWindow();
    open(path("cut.weg"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Read beyond end of file.")});
    EXPECT_EQ(form_.ui()->ComboBox1->currentIndex(), 2);
    // The cells read are in; the last column keeps what the rebuild put there.
    EXPECT_EQ(GridRows(form_).at(1), QStringLiteral("Berlin|0|12,50|"));
}

TEST_F(MainFormProject, ReadOnlyProjectOpens)
{
    WriteAll(path("ro.weg"), ReadAll(TestData(QStringLiteral("project/startup.weg"))));
    ASSERT_TRUE(QFile::setPermissions(path("ro.weg"), QFile::ReadOwner | QFile::ReadGroup));
    changeTheWindow();
    open(path("ro.weg"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(GridRows(form_), kStartupRows);
}

TEST(FileDialog, GermanDialogsForProjects)
{
    for (const auto kind : {TFileDialog::Kind::Open, TFileDialog::Kind::Save}) {
        TFileDialog dialog(kind);
        dialog.FileName = QStringLiteral("/tmp/last.weg");
        QFileDialog shown;
        dialog.Configure(shown);
        const bool save = kind == TFileDialog::Kind::Save;
        EXPECT_EQ(shown.windowTitle(), save ? QStringLiteral("Speichern unter") : QStringLiteral("Öffnen"));
        EXPECT_EQ(shown.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(shown.nameFilters(), QStringList{QStringLiteral("Wegeprojekt (*.weg)")});
        EXPECT_EQ(shown.defaultSuffix(), QStringLiteral("weg"));
        EXPECT_FALSE(shown.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(shown.labelText(QFileDialog::Reject), QStringLiteral("Abbrechen"));
        EXPECT_EQ(shown.directory().absolutePath(), QStringLiteral("/tmp"));
    }
}

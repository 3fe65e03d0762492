#include "FileTestSupport.h"
#include "WidgetTestSupport.h"

#include "table/DistanceText.h"
#include "util/DynaArray.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test gets a data folder of its own, so no settings file leaks between tests.
class SettingsUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        TMessageBox::clearShown();
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", oldHome_);
        TMessageBox::clearShown();
    }

    QString folder() const { return home_.path() + QStringLiteral("/Zelkaro/Trassilo"); }
    QString settings() const { return folder() + QStringLiteral("/options.dat"); }
    void putSettings(const QByteArray &bytes)
    {
        QDir().mkpath(folder());
        WriteAll(settings(), bytes);
    }

    QTemporaryDir home_;
    QByteArray oldHome_;
};

} // namespace

TEST_F(SettingsUnit, FirstStartIsSilentAndClosingWritesTheEmptyMemory)
{
    TMainForm form;
    EXPECT_TRUE(TMessageBox::shown().empty());
    EXPECT_EQ(form.GetProgramDir(false), folder() + u'/');
    EXPECT_FALSE(QDir(folder()).exists()); // not created for reading
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ReadAll(settings()).toHex(), QByteArray("00000000"));
}

TEST_F(SettingsUnit, DistanceComesBackAtTheNextStart)
{
    {
        TMainForm form;
        form.StringGrid1SetEditText(2, 1, DistanceText::Format(12.5, 1)); // row "Ort 1", column "Ort 2"
        EXPECT_TRUE(form.close());
    }
    EXPECT_EQ(ReadAll(settings()), ReadAll(TestData(QStringLiteral("settings/one-record.dat"))));
    TMainForm next;
    const QString shown = DistanceText::Format(12.5);
    EXPECT_EQ(GridRows(next).at(1), QStringLiteral("Ort 1|0|%1||").arg(shown));
    EXPECT_EQ(GridRows(next).at(2), QStringLiteral("Ort 2|%1|0||").arg(shown));
}

TEST_F(SettingsUnit, ReadOnlySettingsFileLoads)
{
    putSettings(ReadAll(TestData(QStringLiteral("settings/one-record.dat"))));
    ASSERT_TRUE(QFile::setPermissions(settings(), QFile::ReadOwner | QFile::ReadGroup));
    TMainForm form;
    EXPECT_TRUE(TMessageBox::shown().empty());
    EXPECT_EQ(form.merke->count, 1u);
}

// Cut inside the third record: one message, two records, and the first grid is built.
TEST_F(SettingsUnit, BrokenSettingsAreReportedOnceAndTheWindowStillComesUp)
{
    const QByteArray three = ReadAll(TestData(QStringLiteral("settings/three-records.dat")));
    putSettings(three.left(three.size() - 3));
    TMainForm form;
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    EXPECT_EQ(TMessageBox::shown()[0].text, QStringLiteral("Read beyond end of file."));
    EXPECT_EQ(TMessageBox::shown()[0].caption, QStringLiteral("Trassilo"));
    EXPECT_EQ(form.merke->count, 2u);
    EXPECT_EQ(GridRows(form).at(0), QStringLiteral("Entfernung|Ort 1|Ort 2|Ort 3|Ort 4"));
    EXPECT_EQ(form.ui()->ComboBox1->count(), 5);
}

TEST_F(SettingsUnit, UnreadableSettingsAreReportedOnce)
{
    putSettings(ReadAll(TestData(QStringLiteral("settings/one-record.dat"))));
    std::optional<TMainForm> form;
    {
        TFaultScope faults({.openError = EACCES}); // root reads any file; the refusal is injected
        form.emplace();
    }
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    EXPECT_EQ(TMessageBox::shown()[0].text, QStringLiteral("File access denied."));
    EXPECT_EQ(form->merke->count, 0u);
    EXPECT_EQ(form->ui()->StringGrid1->rowCount(), 5);
}

// The save fails; Yes closes all the same, No keeps the window open. The old file stays either way.
TEST_F(SettingsUnit, UnwritableSettingsAskBeforeClosing)
{
    const QByteArray old = ReadAll(TestData(QStringLiteral("settings/one-record.dat")));
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        putSettings(old);
        TMainForm form;
        form.MerkeDir(QStringLiteral("A"), QStringLiteral("B"), 3);
        TMessageBox::setNextAnswer(answer);
        {
            TFaultScope faults({.writeBudget = 20});
            EXPECT_EQ(form.close(), answer == QMessageBox::Yes);
        }
        ASSERT_EQ(TMessageBox::shown().size(), 1u);
        const auto &asked = TMessageBox::shown()[0];
        EXPECT_TRUE(asked.text.contains(QStringLiteral("Disk full.")));
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral("Trotzdem beenden?")));
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(ReadAll(settings()), old);
        EXPECT_EQ(FilesIn(folder()), QStringList{QStringLiteral("options.dat")});
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(form.close()); // closing again tries the save again
            EXPECT_EQ(ReadAll(settings()).left(4).toHex(), QByteArray("02000000"));
        }
        TMessageBox::clearShown();
    }
}

TEST_F(SettingsUnit, DataFolderThatCannotBeWrittenAsksBeforeClosing)
{
    TMainForm form;
    QDir().mkpath(folder());
    std::optional<TFaultScope> faults;
    if (RunningAsRoot()) // root passes any permission check
        faults.emplace(TUntypedFile::Faults{.openError = EACCES});
    else
        ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    TMessageBox::setNextAnswer(QMessageBox::No);
    EXPECT_FALSE(form.close());
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    EXPECT_TRUE(TMessageBox::shown()[0].text.contains(QStringLiteral("File access denied.")));
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

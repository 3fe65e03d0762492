#include "FileTestSupport.h"
#include "WidgetTestSupport.h"

#include "table/DistanceText.h"
#include "util/DynaArray.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test gets a data folder of its own, so no settings file leaks between tests.
class MainFormSettings : public ::testing::Test {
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

TEST_F(MainFormSettings, FirstStartIsSilentAndClosingWritesTheEmptyMemory)
{
    TMainForm form;
    EXPECT_TRUE(TMessageBox::shown().empty());
    EXPECT_EQ(form.GetProgramDir(false), folder() + u'/');
    EXPECT_FALSE(QDir(folder()).exists()); // not created for reading
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ReadAll(settings()).toHex(), QByteArray("00000000"));
}

TEST_F(MainFormSettings, DistanceComesBackAtTheNextStart)
{
    {
        TMainForm form;
        form.StringGrid1SetEditText(2, 1, DistanceText::Format(12.5, 1)); // row "Ort 1", column "Ort 2"
        TMessageBox::setNextAnswer(QMessageBox::No);                      // the project need not be saved
        EXPECT_TRUE(form.close());
    }
    EXPECT_EQ(ReadAll(settings()), ReadAll(TestData(QStringLiteral("settings/one-record.dat"))));
    TMainForm next;
    const QString shown = DistanceText::Format(12.5);
    EXPECT_EQ(GridRows(next).at(1), QStringLiteral("Ort 1|0|%1||").arg(shown));
    EXPECT_EQ(GridRows(next).at(2), QStringLiteral("Ort 2|%1|0||").arg(shown));
}

TEST_F(MainFormSettings, ReadOnlySettingsFileLoads)
{
    putSettings(ReadAll(TestData(QStringLiteral("settings/one-record.dat"))));
    ASSERT_TRUE(QFile::setPermissions(settings(), QFile::ReadOwner | QFile::ReadGroup));
    TMainForm form;
    EXPECT_TRUE(TMessageBox::shown().empty());
    EXPECT_EQ(form.merke->count, 1u);
}

namespace {

// A settings file of `count` records, "Ort 0000" - "Ort 0001" and so on, 48 bytes each.
QByteArray SettingsOf(int count)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<std::int32_t>(count, bytes.data());
    for (int i = 0; i < count; ++i) {
        for (const int n : {i, i + 1}) {
            const QString name = QStringLiteral("Ort %1").arg(n, 4, 10, QChar(u'0'));
            QByteArray field(4, '\0');
            qToLittleEndian<std::int32_t>(8, field.data());
            bytes += field + QByteArray(reinterpret_cast<const char *>(name.utf16()), 16);
        }
        QByteArray ent(8, '\0');
        qToLittleEndian(static_cast<double>(i), ent.data());
        bytes += ent;
    }
    return bytes;
}

QString BackedUpMessage(const QString &backup)
{
    return QStringLiteral(
               "Die gemerkten Entfernungen konnten nicht vollständig gelesen werden (Read beyond end "
               "of file). Die Datei wurde unverändert als „%1“ gesichert.")
        .arg(backup);
}

} // namespace

// Read in part: one message that says where the file was kept, the records before
// the damage, the first grid; closing writes those records and keeps the backup.
TEST_F(MainFormSettings, SettingsReadInPartAreBackedUpBeforeAnythingReplacesThem)
{
    const QByteArray thousand = SettingsOf(1000);
    QByteArray damaged = thousand;
    qToLittleEndian<std::int32_t>(0x7fff0000, damaged.data() + 4 + 499 * 48); // the 500th record's first name
    const struct {
        const char *name;
        QByteArray bytes;
        std::uint32_t kept;
    } cases[] = {
        {"cut short", thousand.left(thousand.size() - 3), 999},
        {"damaged in the middle", damaged, 499},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        putSettings(c.bytes);
        QFile::remove(settings() + QStringLiteral(".bak"));
        TMessageBox::clearShown();
        TMainForm form;
        ASSERT_EQ(TMessageBox::shown().size(), 1u);
        const auto &shown = TMessageBox::shown()[0];
        EXPECT_EQ(shown.text, BackedUpMessage(settings() + QStringLiteral(".bak")));
        EXPECT_EQ(shown.caption, QStringLiteral("Trassilo"));
        EXPECT_EQ(shown.buttons, QMessageBox::Ok);
        EXPECT_EQ(ReadAll(settings() + QStringLiteral(".bak")), c.bytes);
        EXPECT_EQ(form.merke->count, c.kept);
        EXPECT_EQ(GridRows(form).at(0), QStringLiteral("Entfernung|Ort 1|Ort 2|Ort 3|Ort 4"));
        EXPECT_EQ(form.ui()->ComboBox1->count(), 5);

        EXPECT_TRUE(form.close());
        EXPECT_EQ(TMessageBox::shown().size(), 1u); // no question at closing
        EXPECT_EQ(ReadAll(settings()), SettingsOf(static_cast<int>(c.kept)));
        EXPECT_EQ(ReadAll(settings() + QStringLiteral(".bak")), c.bytes);
    }
}

TEST_F(MainFormSettings, NextBackupNeverReplacesAnEarlierOne)
{
    const QByteArray earlier = QByteArrayLiteral("an earlier backup");
    putSettings(SettingsOf(3).left(50));
    WriteAll(settings() + QStringLiteral(".bak"), earlier);
    TMainForm form;
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    EXPECT_EQ(TMessageBox::shown()[0].text, BackedUpMessage(settings() + QStringLiteral(".bak2")));
    EXPECT_EQ(ReadAll(settings() + QStringLiteral(".bak")), earlier);
    EXPECT_EQ(ReadAll(settings() + QStringLiteral(".bak2")), SettingsOf(3).left(50));
}

// A settings file that cannot be read stays unless the user agrees at closing;
// either answer closes the program.
TEST_F(MainFormSettings, UnreadableSettingsAreReplacedOnlyWhenTheUserAgrees)
{
    const QByteArray three = SettingsOf(3);
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        putSettings(three);
        std::optional<TMainForm> form;
        {
            std::optional<TFaultScope> faults;
            if (RunningAsRoot()) // root reads any file; the refusal is injected
                faults.emplace(TUntypedFile::Faults{.openError = EACCES});
            else
                ASSERT_TRUE(QFile::setPermissions(settings(), QFile::WriteOwner));
            form.emplace();
        }
        ASSERT_EQ(TMessageBox::shown().size(), 1u);
        EXPECT_EQ(
            TMessageBox::shown()[0].text,
            QStringLiteral("Die gemerkten Entfernungen konnten nicht gelesen werden (File access denied). "
                           "Die Datei „%1“ wird beim Beenden nur ersetzt, wenn Sie zustimmen.")
                .arg(settings()));
        EXPECT_EQ(form->merke->count, 0u);
        EXPECT_EQ(form->ui()->StringGrid1->rowCount(), 5);

        form->MerkeDir(QStringLiteral("A"), QStringLiteral("B"), 3);
        TMessageBox::setNextAnswer(answer);
        EXPECT_TRUE(form->close());
        ASSERT_EQ(TMessageBox::shown().size(), 2u);
        const auto &asked = TMessageBox::shown()[1];
        EXPECT_EQ(asked.text,
                  QStringLiteral("Die Datei der gemerkten Entfernungen „%1“ war beim Start nicht "
                                 "lesbar. Soll sie durch die jetzt gemerkten Entfernungen ersetzt "
                                 "werden?\n\nBei „Nein“ bleibt die Datei unverändert, und die "
                                 "Entfernungen dieser Sitzung werden nicht gespeichert.")
                      .arg(settings()));
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(asked.defaultButton, QMessageBox::No); // Enter keeps the file
        QFile::setPermissions(settings(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(ReadAll(settings()).left(4).toHex(), answer == QMessageBox::Yes ? "01000000" : "03000000");
        EXPECT_EQ(FilesIn(folder()), QStringList{QStringLiteral("options.dat")});
        TMessageBox::clearShown();
    }
}

TEST_F(MainFormSettings, FolderInPlaceOfTheSettingsStaysWhenTheUserSaysNo)
{
    QDir().mkpath(settings());
    TMainForm form;
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    EXPECT_TRUE(TMessageBox::shown()[0].text.contains(QStringLiteral("(I/O error 21)")));
    TMessageBox::setNextAnswer(QMessageBox::No);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(TMessageBox::shown().size(), 2u);
    EXPECT_TRUE(QFileInfo(settings()).isDir());
}

// The save fails; Yes closes all the same, No keeps the window open. The old file stays either way.
TEST_F(MainFormSettings, UnwritableSettingsAskBeforeClosing)
{
    const QByteArray old = ReadAll(TestData(QStringLiteral("settings/one-record.dat")));
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        putSettings(old);
        TMainForm form;
        form.MerkeDir(QStringLiteral("A"), QStringLiteral("B"), 3);
        TMessageBox::setNextAnswer(answer);
        {
            TFaultScope faults({.syncError = ENOSPC}); // the disk fills up while the file is flushed
            EXPECT_EQ(form.close(), answer == QMessageBox::Yes);
        }
        ASSERT_EQ(TMessageBox::shown().size(), 1u);
        const auto &asked = TMessageBox::shown()[0];
        EXPECT_TRUE(asked.text.contains(QStringLiteral("Disk full.")));
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral("Trotzdem beenden?")));
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(asked.defaultButton, QMessageBox::No); // Enter keeps the window open
        EXPECT_EQ(ReadAll(settings()), old);
        EXPECT_EQ(FilesIn(folder()), QStringList{QStringLiteral("options.dat")});
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(form.close()); // closing again tries the save again
            EXPECT_EQ(ReadAll(settings()).left(4).toHex(), QByteArray("02000000"));
        }
        TMessageBox::clearShown();
    }
}

TEST_F(MainFormSettings, DataFolderThatCannotBeWrittenAsksBeforeClosing)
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

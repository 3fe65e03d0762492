#include "FileTestSupport.h"
#include "WidgetTestSupport.h"

#include "table/DistanceText.h"
#include "util/DynaArray.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <cstdio>
#include <functional>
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
        EXPECT_EQ(FilesIn(folder()),
                  (QStringList{QStringLiteral("options.dat"), QStringLiteral("options.dat.lock")}));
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
        EXPECT_EQ(FilesIn(folder()),
                  (QStringList{QStringLiteral("options.dat"), QStringLiteral("options.dat.lock")}));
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

namespace {

// Lets the window's timers run until `done` holds or `seconds` have passed.
bool WaitFor(const std::function<bool()> &done, int seconds = 10)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

std::uint32_t RecordsIn(const QString &path)
{
    if (!QFileInfo::exists(path))
        return 0;
    const QByteArray bytes = ReadAll(path);
    return bytes.size() < 4 ? 0 : qFromLittleEndian<std::uint32_t>(bytes.constData());
}

} // namespace

// Distances typed one after another are written together a moment later, without closing.
TEST_F(MainFormSettings, TypedDistancesReachTheDiskWithoutClosing)
{
    TMainForm form;
    form.StringGrid1SetEditText(2, 1, QStringLiteral("12"));
    form.StringGrid1SetEditText(3, 1, QStringLiteral("13"));
    form.StringGrid1SetEditText(3, 2, QStringLiteral("23"));
    EXPECT_FALSE(QFileInfo::exists(settings())); // not at each keystroke
    ASSERT_TRUE(WaitFor([&] { return RecordsIn(settings()) == 3; }));
    TMainForm next;
    EXPECT_EQ(GridRows(next).at(2),
              QStringLiteral("Ort 2|%1|0|%2|").arg(DistanceText::Format(12), DistanceText::Format(23)));
}

// Two windows on one settings file, closed in either order: both windows'
// distances are in it, the pair both changed has the distance of the window
// that wrote last, and nothing is there twice.
TEST_F(MainFormSettings, TwoWindowsKeepEachOthersDistances)
{
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first closes first" : "second closes first");
        putSettings(ReadAll(TestData(QStringLiteral("settings/one-record.dat")))); // Ort 1 - Ort 2: 12.5
        {
            TMainForm first, second;
            first.MerkeDir(u"Rom", u"Paris", 1400);
            second.MerkeDir(u"Wien", u"Prag", 330);
            first.MerkeDir(u"Ort 1", u"Ort 2", 11);
            second.MerkeDir(u"Ort 2", u"Ort 1", 22);
            TMainForm &closesFirst = firstClosesFirst ? first : second;
            TMainForm &closesLast = firstClosesFirst ? second : first;
            ASSERT_TRUE(closesFirst.close());
            ASSERT_TRUE(closesLast.close());
            EXPECT_EQ(closesLast.merke->count, 3u); // took in the other's pair
        }
        TMainForm next;
        EXPECT_EQ(next.merke->count, 3u);
        double ent = 0;
        EXPECT_TRUE(next.WeistDu(u"Rom", u"Paris", ent) && ent == 1400);
        EXPECT_TRUE(next.WeistDu(u"Wien", u"Prag", ent) && ent == 330);
        EXPECT_TRUE(next.WeistDu(u"Ort 1", u"Ort 2", ent));
        EXPECT_EQ(ent, firstClosesFirst ? 22 : 11);
        EXPECT_TRUE(next.close());
    }
}

// The child of the test below: a program that is killed, not closed.
TEST(MainFormKilled, TypesAndWaits)
{
    if (!qEnvironmentVariableIsSet("TRASSILO_TYPE_AND_WAIT"))
        GTEST_SKIP() << "the program that the kill test starts and kills";
    qputenv("XDG_DATA_HOME",
            qgetenv("TRASSILO_TYPE_AND_WAIT")); // the data folder of the test that started it
    TMainForm form;
    form.show();
    form.StringGrid1SetEditText(2, 1, QStringLiteral("12"));
    form.StringGrid1SetEditText(3, 2, QStringLiteral("23"));
    std::fputs("typed\n", stdout);
    std::fflush(stdout);
    QEventLoop().exec(); // until killed
}

// A killed program (SIGKILL: no closing at all) has its distances on the disk,
// in a settings file that reads in full.
TEST_F(MainFormSettings, KilledProgramKeepsItsDistances)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRASSILO_TYPE_AND_WAIT"), home_.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MainFormKilled.TypesAndWaits")});
    QByteArray said; // the test framework's own lines come first
    ASSERT_TRUE(WaitFor(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains("typed\n") || child.state() == QProcess::NotRunning;
        },
        60));
    ASSERT_TRUE(said.contains("typed\n")) << said.toStdString();
    const bool written = WaitFor([&] { return RecordsIn(settings()) == 2; });
    EXPECT_EQ(child.state(), QProcess::Running); // written by the running program
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished();
    ASSERT_TRUE(written);
    TMainForm next;
    EXPECT_TRUE(TMessageBox::shown().empty()); // read in full
    EXPECT_EQ(next.merke->count, 2u);
}

// A write a moment after a change that fails (a full disk) tells the user once;
// the distances stay and the next write that works saves them.
TEST_F(MainFormSettings, FailedWriteAfterAChangeIsToldOnce)
{
    TMainForm form;
    {
        TFaultScope faults({.syncError = ENOSPC});
        form.MerkeDir(u"A", u"B", 1);
        form.saveMemoryNow();
        form.MerkeDir(u"A", u"C", 2);
        form.saveMemoryNow();
    }
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    EXPECT_TRUE(TMessageBox::shown()[0].text.contains(QStringLiteral("Disk full.")));
    EXPECT_FALSE(QFileInfo::exists(settings()));
    form.MerkeDir(u"B", u"C", 3);
    form.saveMemoryNow();
    EXPECT_EQ(RecordsIn(settings()), 3u);
    EXPECT_EQ(TMessageBox::shown().size(), 1u);
}

/*
 * Checks TUntypedFile, and SaveFile on top of it, against real files in a temporary folder. Every
 * fixture starts with a target file holding the old bytes; a test opens it or a neighbour, writes
 * or reads, and then looks at the contents, folder listing or permissions on disk. Open returns 0
 * or an errno value. New content takes its place only at Commit, and closing or destroying the
 * object before that drops it. Failures that are hard to provoke on a real disk are injected
 * through TFaultScope.
 */
#include "FileTestSupport.h"

#include "util/FileFields.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QByteArray kOld = QByteArrayLiteral("the old file");
const QByteArray kNew = QByteArrayLiteral("the new file, a little longer");

// GoogleTest builds a new fixture for each test, so each has its own folder, which QTemporaryDir
// removes at the end.
class UntypedFile : public ::testing::Test {
protected:
    void SetUp() override { WriteAll(target(), kOld); }
    QString target() const { return dir_.filePath(QStringLiteral("target.weg")); }

    // Writes kNew through the file.
    static void WriteNew(TUntypedFile &file)
    {
        // A failed ASSERT leaves only this helper: the test is marked as failed, but its caller
        // carries on.
        ASSERT_EQ(file.Write(kNew.constData(), kNew.size()), kNew.size());
    }

    QTemporaryDir dir_;
};

mode_t PermissionsOf(const QString &path)
{
    // The word struct is needed because stat also names the function. Zeroed, so a failed call
    // yields permissions of 0 rather than garbage.
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Keeps the nine permission bits and drops the file type, so results compare with octal values
    // such as 0640.
    return st.st_mode & 0777;
}

} // namespace

TEST_F(UntypedFile, SaveReplacesTheFileOnlyAtCommit)
{
    TUntypedFile file;
    ASSERT_EQ(file.Open(target(), TUntypedFile::Mode::Write), 0);
    WriteNew(file);
    // The new bytes are written by now, yet a reader of the target still sees the old file.
    EXPECT_EQ(ReadAll(target()), kOld);
    file.Commit();
    EXPECT_EQ(ReadAll(target()), kNew);
    // The listing shows that no helper file stays behind after the commit.
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("target.weg")});
}

TEST_F(UntypedFile, SaveClosedWithoutCommitLeavesNoTrace)
{
    {
        // The inner block ends the object's life, so its destructor has done the closing before
        // the checks below.
        TUntypedFile file;
        ASSERT_EQ(file.Open(target(), TUntypedFile::Mode::Write), 0);
        WriteNew(file);
    }
    EXPECT_EQ(ReadAll(target()), kOld);
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("target.weg")});
}

// A failed write (the fields raise) or a failed step of the commit keeps the old
// file and leaves no new one behind.
TEST_F(UntypedFile, FailedSaveKeepsTheOldFile)
{
    // The first case fails inside the writing callback, the others in the injected step. A full
    // disk gets the same text whether it shows up during the write or only at fsync, while EIO is
    // reported by its number, 5.
    const struct {
        const char *name;
        TUntypedFile::Faults faults;
        bool writeFails;
        std::string error;
    } cases[] = {
        {"write", {}, true, "Disk full"},
        {"fsync", {.syncError = EIO}, false, "I/O error 5"},
        {"fsync on a full disk", {.syncError = ENOSPC}, false, "Disk full"},
        {"close", {.closeError = EIO}, false, "I/O error 5"},
        {"rename", {.renameError = EACCES}, false, "File access denied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case has a scope of its own and faults do not add up.
        TFaultScope faults(c.faults);
        EXPECT_EQ(IoErrorOf([&] {
                      SaveFile(target(), [&](TFieldWriter &out) {
                          out.Write(kNew.constData(), static_cast<std::size_t>(kNew.size()));
                          if (c.writeFails)
                              throw EInOutError::DiskFull();
                      });
                  }),
                  c.error);
        EXPECT_EQ(ReadAll(target()), kOld);
        EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("target.weg")});
    }
}

TEST_F(UntypedFile, ReplacedFileKeepsItsPermissionsAndLinks)
{
    // Read and write for the owner plus read for the group is the 0640 expected at the end. A
    // replacement file has permissions of its own, so the old ones must be carried over.
    ASSERT_TRUE(QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir_.filePath(QStringLiteral("link.weg"));
    ASSERT_TRUE(QFile::link(target(), link));
    TUntypedFile file;
    // Saving through the link must replace the file it points to. A rename onto the link's own
    // path would turn the link into a regular file and leave the target old.
    ASSERT_EQ(file.Open(link, TUntypedFile::Mode::Write), 0);
    WriteNew(file);
    file.Commit();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(target()), kNew);
    EXPECT_EQ(PermissionsOf(target()), 0640u);
}

// A new file never takes the place of another; one not committed goes again.
TEST_F(UntypedFile, CreatingNeverReplaces)
{
    TUntypedFile file;
    EXPECT_EQ(file.Open(target(), TUntypedFile::Mode::CreateNew), EEXIST);
    EXPECT_EQ(ReadAll(target()), kOld);

    const QString fresh = dir_.filePath(QStringLiteral("fresh"));
    ASSERT_EQ(file.Open(fresh, TUntypedFile::Mode::CreateNew), 0);
    WriteNew(file);
    // Close without Commit must remove the new file, which also frees the name for the second
    // CreateNew below.
    file.Close();
    EXPECT_FALSE(QFile::exists(fresh));

    ASSERT_EQ(file.Open(fresh, TUntypedFile::Mode::CreateNew), 0);
    WriteNew(file);
    file.Commit();
    EXPECT_EQ(ReadAll(fresh), kNew);
    // A file made with CreateNew is open to its owner only; there is no earlier file to take
    // permissions from.
    EXPECT_EQ(PermissionsOf(fresh), 0600u);
}

TEST_F(UntypedFile, ReadTakesTheFileAsItWasOpened)
{
    TUntypedFile file;
    ASSERT_EQ(file.Open(target(), TUntypedFile::Mode::Read), 0);
    // The file grows after Open but before the first read. The reader is expected to end at the
    // size found on opening, so the appended bytes are not returned and TookAll still holds.
    QFile grown(target()); // another program appends meanwhile
    ASSERT_TRUE(grown.open(QIODevice::Append));
    grown.write(kNew);
    grown.close();
    TCountingStream counted(file);
    TFieldReader in(counted);
    EXPECT_EQ(in.Bytes(), kOld);
    EXPECT_TRUE(in.TookAll());
    // The whole content has to arrive in a single read of the stream below the reader.
    EXPECT_EQ(counted.reads, 1);
}

TEST_F(UntypedFile, ReadOnlyFileOpensForReadingButIsNotReplaced)
{
    // A rename needs write permission on the folder, not on the file it replaces. The refusal must
    // therefore come from a check of the file itself, or the save would go through.
    ASSERT_TRUE(QFile::setPermissions(target(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TUntypedFile file;
    EXPECT_EQ(file.Open(target(), TUntypedFile::Mode::Read), 0);
    EXPECT_EQ(file.Size(), kOld.size());
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write a read-only file";
    EXPECT_EQ(file.Open(target(), TUntypedFile::Mode::Write), EACCES);
    EXPECT_EQ(ReadAll(target()), kOld);
}

TEST_F(UntypedFile, FolderIsNeitherReadNorReplaced)
{
    TUntypedFile file;
    // On Linux a plain open for reading succeeds on a folder, so EISDIR has to be produced on
    // purpose.
    EXPECT_EQ(file.Open(dir_.path(), TUntypedFile::Mode::Read), EISDIR);
    EXPECT_EQ(file.Open(dir_.path(), TUntypedFile::Mode::Write), EISDIR);
}

TEST_F(UntypedFile, FolderWithoutWritePermissionRefusesTheSave)
{
    const QString folder = dir_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/new.weg");
    TUntypedFile file;
    {
        // Root passes any permission check; the refusal is injected the same for everybody.
        TFaultScope faults({.openError = EACCES});
        EXPECT_EQ(file.Open(path, TUntypedFile::Mode::Write), EACCES);
    }
    // Root still runs the injected half above; the skip leaves the test before the folder is
    // locked.
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write a locked folder";
    // Without write permission on the folder no file can be created in it, so Open itself has to
    // fail and not just the commit.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(file.Open(path, TUntypedFile::Mode::Write), EACCES);
    EXPECT_TRUE(FilesIn(folder).isEmpty());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A named pipe in place of a file: no writer ever comes, so opening it must not
// wait for one, and it reads as empty.
TEST_F(UntypedFile, NamedPipeOpensWithoutWaitingAndReadsAsEmpty)
{
    const QString pipe = dir_.filePath(QStringLiteral("pipe.weg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, so it runs in a thread of
    // its own. The async policy is needed: a deferred call would not start during wait_for, which
    // would then never report ready.
    auto opened = std::async(std::launch::async, [&] {
        TUntypedFile file;
        if (file.Open(pipe, TUntypedFile::Mode::Read) != 0)
            return QStringLiteral("not opened");
        TFieldReader in(file);
        QString text;
        try {
            ReadWString(in, text);
        } catch (const EInOutError &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("read");
    });
    // The future's destructor waits for the thread, so merely reporting the timeout would leave
    // the test hanging.
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        QFile writer(pipe); // lets the waiting open return, so the test can end
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.close();
        ADD_FAILURE() << "opening a named pipe waited for a writer";
    }
    // Only this message shows that the pipe was opened and gave no data; the other outcomes return
    // different texts.
    EXPECT_EQ(opened.get(), QStringLiteral("Read beyond end of file"));
}

#include "FileTestSupport.h"

#include "util/FileFields.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <sys/stat.h>

namespace {

const QByteArray kOld = QByteArrayLiteral("the old file");

// A save that ends with plain fields, so a failure there shows only at Commit().
void WriteSample(TUntypedFile &file)
{
    WriteWString(file, QStringLiteral("Ort 1"));
    WriteWString(file, QStringLiteral("Ort 2"));
    WriteInt32(file, 7);
    WriteDouble(file, 1.5);
}
constexpr int kSampleSize = 14 + 14 + 4 + 8;

class UntypedFile : public ::testing::Test {
protected:
    void SetUp() override { WriteAll(target(), kOld); }
    QString target() const { return dir_.filePath(QStringLiteral("target.weg")); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(UntypedFile, SaveReplacesTheFileOnlyAtCommit)
{
    TUntypedFile file;
    ASSERT_EQ(file.Open(target(), TUntypedFile::Mode::Write), 0);
    WriteSample(file);
    EXPECT_EQ(ReadAll(target()), kOld);
    file.Commit();
    EXPECT_EQ(ReadAll(target()).size(), kSampleSize);
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("target.weg")});
}

TEST_F(UntypedFile, SaveClosedWithoutCommitLeavesNoTrace)
{
    {
        TUntypedFile file;
        ASSERT_EQ(file.Open(target(), TUntypedFile::Mode::Write), 0);
        WriteSample(file);
    }
    EXPECT_EQ(ReadAll(target()), kOld);
    EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("target.weg")});
}

// The disk refuses the n-th byte: short (0) or with a system error.
TEST_F(UntypedFile, WriteFailingAtEveryByteKeepsTheOldFile)
{
    for (const int writeError : {0, ENOSPC, EIO}) {
        for (int budget = 0; budget < kSampleSize; ++budget) {
            SCOPED_TRACE(testing::Message() << "error " << writeError << " after " << budget << " bytes");
            TFaultScope faults({.writeBudget = budget, .writeError = writeError});
            TUntypedFile file;
            ASSERT_EQ(file.Open(target(), TUntypedFile::Mode::Write), 0);
            const std::string error = IoErrorOf([&] {
                WriteSample(file);
                file.Commit();
            });
            EXPECT_EQ(error, writeError == EIO ? "I/O error 5" : "Disk full");
            file.Close();
            EXPECT_EQ(ReadAll(target()), kOld);
            EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("target.weg")});
        }
    }
}

TEST_F(UntypedFile, ReplacedFileKeepsItsPermissionsAndLinks)
{
    ASSERT_TRUE(QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir_.filePath(QStringLiteral("link.weg"));
    ASSERT_TRUE(QFile::link(target(), link));
    TUntypedFile file;
    ASSERT_EQ(file.Open(link, TUntypedFile::Mode::Write), 0);
    WriteSample(file);
    file.Commit();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(target()).size(), kSampleSize);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(UntypedFile, ReadOnlyFileOpensForReadingButIsNotReplaced)
{
    ASSERT_TRUE(QFile::setPermissions(target(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TUntypedFile file;
    EXPECT_EQ(file.Open(target(), TUntypedFile::Mode::Read), 0);
    EXPECT_EQ(file.Remaining(), kOld.size());
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write a read-only file";
    EXPECT_EQ(file.Open(target(), TUntypedFile::Mode::Write), EACCES);
    EXPECT_EQ(ReadAll(target()), kOld);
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
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write a locked folder";
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(file.Open(path, TUntypedFile::Mode::Write), EACCES);
    EXPECT_TRUE(FilesIn(folder).isEmpty());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A named pipe in place of a file: no writer ever comes, so opening it must not
// wait for one, and reading it finds the end at once.
TEST_F(UntypedFile, NamedPipeOpensWithoutWaitingAndReadsAsEmpty)
{
    const QString pipe = dir_.filePath(QStringLiteral("pipe.weg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto opened = std::async(std::launch::async, [&] {
        TUntypedFile file;
        if (file.Open(pipe, TUntypedFile::Mode::Read) != 0)
            return QStringLiteral("not opened");
        QString text;
        try {
            ReadWString(file, text);
        } catch (const EInOutError &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("read");
    });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        QFile writer(pipe); // lets the waiting open return, so the test can end
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.close();
        ADD_FAILURE() << "opening a named pipe waited for a writer";
    }
    EXPECT_EQ(opened.get(), QStringLiteral("Read beyond end of file"));
}

#include "FileTestSupport.h"

#include "util/FileFields.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <climits>
#include <gtest/gtest.h>

namespace {

class FileFields : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("fields")); }

    template <class F>
    QByteArray written(F &&writeFields)
    {
        TUntypedFile file;
        EXPECT_EQ(file.Open(path(), TUntypedFile::Mode::Write), 0);
        writeFields(file);
        file.Commit();
        return ReadAll(path());
    }

    // Opens `bytes` for reading as a file of their own.
    TUntypedFile &reading(const QByteArray &bytes)
    {
        WriteAll(path(), bytes);
        EXPECT_EQ(file_.Open(path(), TUntypedFile::Mode::Read), 0);
        return file_;
    }

    QTemporaryDir dir_;
    TUntypedFile file_;
};

struct WideStringCase {
    const char *name;
    QString text;
    QByteArray bytes;
};

} // namespace

TEST_F(FileFields, WideStringBytesAndBack)
{
    const WideStringCase cases[] = {
        {"empty", QString(), QByteArray::fromHex("00000000")},
        {"plain", QStringLiteral("Ort 1"), QByteArray::fromHex("050000004f007200740020003100")},
        {"beyond the BMP counts two", QString::fromUtf8("A\xF0\x9F\x98\x80"),
         QByteArray::fromHex("0300000041003dd800de")},
        {"NUL and CR LF as they stand", QString::fromUtf16(u"a\0\r\n", 4),
         QByteArray::fromHex("04000000610000000d000a00")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written([&](TUntypedFile &f) { WriteWString(f, c.text); }).toHex(), c.bytes.toHex());
        TUntypedFile &file = reading(c.bytes);
        QString text = QStringLiteral("before");
        ReadWString(file, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(file.Remaining(), 0);
    }
}

TEST_F(FileFields, NumbersAreLittleEndian)
{
    const QByteArray bytes = written([](TUntypedFile &f) {
        WriteInt32(f, -2);
        WriteDouble(f, 12.5);
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("feffffff0000000000002940"));
    TUntypedFile &file = reading(bytes);
    EXPECT_EQ(ReadInt32(file), -2);
    EXPECT_EQ(ReadDouble(file), 12.5);
    EXPECT_NO_THROW(file.Check());
}

TEST_F(FileFields, WideStringCutAtEveryOffsetLeavesTheTarget)
{
    const QByteArray field = QByteArray::fromHex("050000004f007200740020003100");
    for (int cut = 0; cut < 14; ++cut) {
        SCOPED_TRACE(cut);
        TUntypedFile &file = reading(field.left(cut));
        QString text = QStringLiteral("before");
        EXPECT_EQ(IoErrorOf([&] { ReadWString(file, text); }), "Read beyond end of file");
        EXPECT_EQ(text, QStringLiteral("before"));
    }
}

TEST_F(FileFields, ImpossibleCountsFailBeforeAnyTextIsMade)
{
    const std::int32_t counts[] = {-1, INT32_MIN, 3, INT32_MAX};
    for (const std::int32_t count : counts) {
        SCOPED_TRACE(count);
        QByteArray bytes(4, '\0');
        qToLittleEndian(count, bytes.data());
        TUntypedFile &file = reading(bytes + QByteArray(4, 'x')); // two code units left
        QString text;
        try {
            ReadWString(file, text);
            ADD_FAILURE() << "no I/O error";
        } catch (const EInOutError &e) {
            EXPECT_EQ(e.ErrorCode(), EInOutError::kReadBeyondEnd);
        }
        EXPECT_EQ(file.Remaining(), 4); // the code units were not even read
    }
}

// A plain field that comes up short is reported by the next wide-string field,
// or not at all when the file is closed first.
TEST_F(FileFields, PendingErrorFlow)
{
    TUntypedFile &file = reading(QByteArray::fromHex("0102"));
    EXPECT_EQ(ReadInt32(file), 0x0201); // the bytes that arrived, the rest zero
    QString text;
    EXPECT_EQ(IoErrorOf([&] { ReadWString(file, text); }), "Read beyond end of file");
    EXPECT_NO_THROW(file.Check()); // raised once, then cleared

    TUntypedFile &again = reading(QByteArray::fromHex("0102"));
    ReadDouble(again);
    again.Close();
    EXPECT_EQ(again.Open(path(), TUntypedFile::Mode::Read), 0);
    EXPECT_NO_THROW(again.Check());
}

TEST(InOutError, MessagesBySystemError)
{
    const struct {
        int systemError;
        int code;
        const char *message;
    } cases[] = {
        {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {ENOSPC, 101, "Disk full"},
        {EDQUOT, 101, "Disk full"},
        {ENOENT, ENOENT, "I/O error 2"},
        {EIO, EIO, "I/O error 5"},
        {ENETDOWN, ENETDOWN, "I/O error 100"},
    };
    for (const auto &c : cases) {
        const EInOutError e = EInOutError::FromSystem(c.systemError);
        EXPECT_EQ(e.ErrorCode(), c.code) << c.message;
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_STREQ(EInOutError::ReadBeyondEnd().what(), "Read beyond end of file");
    EXPECT_EQ(EInOutError::ReadBeyondEnd().ErrorCode(), 100);
    EXPECT_STREQ(EInOutError::DiskFull().what(), "Disk full");
    EXPECT_EQ(EInOutError::DiskFull().ErrorCode(), 101);
}

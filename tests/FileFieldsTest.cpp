#include "FileTestSupport.h"

#include "util/FileFields.h"

#include <QtEndian>
#include <climits>
#include <gtest/gtest.h>

namespace {

class FileFields : public FileTest {};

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
        EXPECT_EQ(saved([&](TUntypedFile &f) { WriteWString(f, c.text); }).toHex(), c.bytes.toHex());
        QString text = QStringLiteral("before");
        EXPECT_EQ(loaded(c.bytes,
                         [&](TUntypedFile &f) {
                             ReadWString(f, text);
                             EXPECT_EQ(f.Remaining(), 0);
                         }),
                  "");
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(FileFields, NumbersAreLittleEndian)
{
    const QByteArray bytes = saved([](TUntypedFile &f) {
        WriteInt32(f, -2);
        WriteDouble(f, 12.5);
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("feffffff0000000000002940"));
    EXPECT_EQ(loaded(bytes,
                     [](TUntypedFile &f) {
                         EXPECT_EQ(ReadInt32(f), -2);
                         EXPECT_EQ(ReadDouble(f), 12.5);
                         f.Check();
                     }),
              "");
}

TEST_F(FileFields, WideStringCutAtEveryOffsetLeavesTheTarget)
{
    const QByteArray field = QByteArray::fromHex("050000004f007200740020003100");
    for (int cut = 0; cut < 14; ++cut) {
        SCOPED_TRACE(cut);
        QString text = QStringLiteral("before");
        EXPECT_EQ(loaded(field.left(cut), [&](TUntypedFile &f) { ReadWString(f, text); }),
                  "Read beyond end of file");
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
        QString text;
        EXPECT_EQ(loaded(bytes + QByteArray(4, 'x'), // two code units left
                         [&](TUntypedFile &f) {
                             try {
                                 ReadWString(f, text);
                             } catch (const EInOutError &) {
                                 EXPECT_EQ(f.Remaining(), 4); // the code units were not even read
                                 throw;
                             }
                         }),
                  "Read beyond end of file");
    }
}

// A plain field that comes up short is reported by the next wide-string field,
// or not at all when the file is closed first.
TEST_F(FileFields, PendingErrorFlow)
{
    QString text;
    EXPECT_EQ(loaded(QByteArray::fromHex("0102"),
                     [&](TUntypedFile &f) {
                         EXPECT_EQ(ReadInt32(f), 0x0201); // the bytes that arrived, the rest zero
                         EXPECT_EQ(IoErrorOf([&] { ReadWString(f, text); }), "Read beyond end of file");
                         f.Check(); // raised once, then cleared
                         ReadDouble(f);
                         f.Close();
                         EXPECT_EQ(f.Open(path(), TUntypedFile::Mode::Read), 0);
                         f.Check();
                     }),
              "");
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

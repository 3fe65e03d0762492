/*
 * Checks how integers, doubles and counted wide strings are laid out as bytes, and how reading and
 * writing them fails. The fixture's saved() runs a lambda against a writer over memory and returns
 * the bytes. Its loaded() runs one against a reader and returns the message of the I/O error
 * raised, or "" for none. Number reads raise nothing themselves, so a test must end with Check()
 * or a wide-string read to see a short read. Streams with a byte budget cut transfers off at a
 * chosen offset.
 */
#include "FileTestSupport.h"

#include "util/FileFields.h"

#include <QtEndian>
#include <climits>
#include <gtest/gtest.h>

namespace {

class FileFields : public FileTest {};

// The bytes are the whole field: a 32-bit little-endian count of UTF-16 code units, then the
// units, two bytes each. "Ort 1" has 5 units, so 4 + 10 = 14 bytes.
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
        EXPECT_EQ(saved([&](TFieldWriter &f) { WriteWString(f, c.text); }).toHex(), c.bytes.toHex());
        // Starting from other text shows that even an empty field replaces the target.
        QString text = QStringLiteral("before");
        EXPECT_EQ(loaded(c.bytes,
                         [&](TFieldReader &f) {
                             ReadWString(f, text);
                             EXPECT_EQ(f.Remaining(), 0);
                         }),
                  "");
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(FileFields, NumbersAreLittleEndian)
{
    const QByteArray bytes = saved([](TFieldWriter &f) {
        WriteInt32(f, -2);
        WriteDouble(f, 12.5);
    });
    // -2 is FFFFFFFE and 12.5 is 4029000000000000, each stored lowest byte first.
    EXPECT_EQ(bytes.toHex(), QByteArray("feffffff0000000000002940"));
    EXPECT_EQ(loaded(bytes,
                     [](TFieldReader &f) {
                         EXPECT_EQ(ReadInt32(f), -2);
                         EXPECT_EQ(ReadDouble(f), 12.5);
                         f.Check();
                     }),
              "");
}

TEST_F(FileFields, WideStringStoppedAtEveryOffsetLeavesTheTarget)
{
    const QByteArray field = QByteArray::fromHex("050000004f007200740020003100");
    // Offsets below 4 stop inside the count, later ones inside the text. At 14 the field would be
    // complete and no error due.
    for (int at = 0; at < 14; ++at) {
        for (auto &stopped : StoppedReads(field, at)) {
            SCOPED_TRACE(testing::Message() << stopped.how << " at " << at);
            QString text = QStringLiteral("before");
            EXPECT_EQ(loaded(stopped.stream, [&](TFieldReader &f) { ReadWString(f, text); }), stopped.error);
            EXPECT_EQ(text, QStringLiteral("before"));
        }
    }
}

// Fields written to a disk that takes only so many bytes: short, full, or failing.
TEST_F(FileFields, WriteFailingAtEveryByteRaisesTheDisksError)
{
    const auto writeSample = [](TFieldWriter &f) {
        WriteWString(f, QStringLiteral("Ort 1"));
        WriteInt32(f, 7);
        WriteDouble(f, 1.5);
        f.Flush();
    };
    const QByteArray whole = saved(writeSample);
    ASSERT_EQ(whole.size(), 14 + 4 + 8);
    const struct {
        int error;
        std::string message;
    } disks[] = {{0, "Disk full"}, {ENOSPC, "Disk full"}, {EIO, "I/O error 5"}};
    for (const auto &disk : disks) {
        // A budget of all 26 bytes would let the write succeed, so the loop ends one short.
        for (int budget = 0; budget < whole.size(); ++budget) {
            SCOPED_TRACE(testing::Message() << "error " << disk.error << " after " << budget << " bytes");
            TFailStream out({}, budget, disk.error);
            TFieldWriter writer(out);
            // The writer holds bytes back, so the error may not appear until the Flush() that ends
            // writeSample.
            EXPECT_EQ(IoErrorOf([&] { writeSample(writer); }), disk.message);
            // What the disk took must be an exact prefix, with nothing repeated or skipped after a
            // partial write.
            EXPECT_EQ(out.written, whole.left(budget));
        }
    }
}

// A file is taken in one read and written in blocks, not a call per field.
TEST_F(FileFields, OneReadAndLargeBlocks)
{
    const QString name(40'000, QChar(u'x'));
    TFailStream out;
    {
        TFieldWriter writer(out);
        for (int i = 0; i < 10; ++i)
            WriteWString(writer, name);
        for (int i = 0; i < 10'000; ++i)
            WriteInt32(writer, i);
        writer.Flush();
    }
    // Each string takes 4 + 2 * 40,000 bytes, and the integers 4 bytes each.
    EXPECT_EQ(out.written.size(), 10 * 80'004 + 40'000);
    EXPECT_LE(out.writes, 14); // 840,040 bytes in blocks of 64 KiB

    TFailStream in(out.written);
    EXPECT_EQ(loaded(in,
                     [&](TFieldReader &f) {
                         QString text;
                         for (int i = 0; i < 10; ++i)
                             ReadWString(f, text);
                         EXPECT_EQ(text, name);
                         EXPECT_EQ(ReadInt32(f), 0);
                         f.Check();
                     }),
              "");
    // One call even though most of the integers are never asked for.
    EXPECT_EQ(in.reads, 1);
}

TEST_F(FileFields, ImpossibleCountsFailBeforeAnyTextIsMade)
{
    // Four bytes hold two units, so 3 is the smallest count that is too large. Doubled in 32 bits,
    // INT32_MIN would wrap to 0 and seem to fit.
    const std::int32_t counts[] = {-1, INT32_MIN, 3, INT32_MAX};
    for (const std::int32_t count : counts) {
        SCOPED_TRACE(count);
        QByteArray bytes(4, '\0');
        qToLittleEndian(count, bytes.data());
        QString text;
        EXPECT_EQ(loaded(bytes + QByteArray(4, 'x'), // two code units left
                         [&](TFieldReader &f) {
                             try {
                                 ReadWString(f, text);
                             } catch (const EInOutError &) {
                                 // Remaining() has to be looked at here, while the reader still
                                 // exists. The rethrow then lets loaded() report the message.
                                 EXPECT_EQ(f.Remaining(), 4); // the code units were not even read
                                 throw;
                             }
                         }),
                  "Read beyond end of file");
    }
}

// A plain field that comes up short is reported by the next wide-string field,
// once; the bytes that arrived make its value, the rest zero.
TEST_F(FileFields, PendingErrorFlow)
{
    QString text;
    EXPECT_EQ(loaded(QByteArray::fromHex("0102"),
                     [&](TFieldReader &f) {
                         // The bytes 01 02 are followed by two zeros, giving 0x00000201.
                         EXPECT_EQ(ReadInt32(f), 0x0201);
                         EXPECT_EQ(IoErrorOf([&] { ReadWString(f, text); }), "Read beyond end of file");
                         f.Check(); // raised once, then cleared
                         // Nothing is left, so the value is all zeros, and loaded() still returns
                         // "" because a plain field does not raise.
                         EXPECT_EQ(ReadDouble(f), 0.0);
                     }),
              "");
}

TEST(InOutError, MessagesBySystemError)
{
    // Errors without a code of their own keep the system's number. ENETDOWN therefore shares code
    // 100 with ReadBeyondEnd(), and only the message tells them apart.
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

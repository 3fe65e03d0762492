/*
 * Converts between values in memory and little-endian fields in a byte stream. A reader takes the
 * stream's bytes in its constructor, and parsing then just moves a position through them.
 * Fixed-size reads leave a failure pending until Check, which the string routines call through
 * ReadWStringCount, so a caller that ends on plain fields must call Check itself. A writer gathers
 * fields into blocks and has no flush on destruction, so Flush must follow the last field, as
 * SaveFile does before Commit.
 */
#include "util/FileFields.h"

#include "util/ByteStream.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

static_assert(sizeof(char16_t) == 2 && sizeof(double) == 8);

TFieldReader::TFieldReader(TByteStream &in)
{
    if (in.Size() == TByteStream::kUntilEnd) {
        TakeToEnd(in);
        return;
    }
    bytes_.resize(static_cast<qsizetype>(in.Size()));
    qsizetype got = 0;
    // One read may deliver less than asked, so the loop asks again for the rest.
    while (got < bytes_.size()) {
        const std::int64_t moved =
            in.Read(bytes_.data() + got, static_cast<std::size_t>(bytes_.size() - got));
        if (moved < 0)
            takeError_ = EInOutError::FromSystem(static_cast<int>(-moved));
        if (moved <= 0)
            break; // an early end: the file was cut while it was read
        got += static_cast<qsizetype>(moved);
    }
    bytes_.truncate(got);
}

void TFieldReader::TakeToEnd(TByteStream &in)
{
    constexpr qsizetype kChunk = 64 * 1024;
    while (true) {
        const qsizetype got = bytes_.size();
        if (got >= kMostUntilEnd) {
            takeError_ = EInOutError::FromSystem(EFBIG);
            return;
        }
        if (bytes_.capacity() < got + kChunk)
            bytes_.reserve(std::max(2 * bytes_.capacity(), got + kChunk)); // doubling: no copy per chunk
        bytes_.resize(got + kChunk);
        const std::int64_t moved = in.Read(bytes_.data() + got, static_cast<std::size_t>(kChunk));
        // Cuts the chunk back to what arrived; a failed read counts as 0 bytes, which keeps
        // everything taken before it.
        bytes_.truncate(got + static_cast<qsizetype>(std::max<std::int64_t>(moved, 0)));
        if (moved < 0)
            takeError_ = EInOutError::FromSystem(static_cast<int>(-moved));
        if (moved <= 0)
            return;
    }
}

// Asked for 4 bytes with 3 left, it copies 3, moves to the end and leaves EndError pending. A
// later short read does not replace that first error.
void TFieldReader::Read(void *buffer, std::size_t bytes)
{
    const auto available = static_cast<std::size_t>(Remaining());
    const std::size_t taken = std::min(bytes, available);
    if (taken > 0)
        std::memcpy(buffer, bytes_.constData() + position_, taken);
    position_ += static_cast<qsizetype>(taken);
    if (taken < bytes && !pending_)
        pending_ = EndError();
}

void TFieldReader::Check()
{
    if (!pending_)
        return;
    const EInOutError error = *pending_;
    // Cleared before the throw, so the next Check reports later failures only.
    pending_.reset();
    throw error;
}

void TFieldWriter::Write(const void *buffer, std::size_t bytes)
{
    const auto *from = static_cast<const char *>(buffer);
    // Fields keep their order because a started block is filled and handed over before anything
    // else. With 65000 of 65536 bytes buffered, a field of 1000 gives 536 to the block, and the
    // other 464 start the next one.
    if (!buffer_.isEmpty() || bytes < kBlock) {
        const std::size_t taken = std::min(bytes, kBlock - static_cast<std::size_t>(buffer_.size()));
        buffer_.append(from, static_cast<qsizetype>(taken));
        if (static_cast<std::size_t>(buffer_.size()) < kBlock)
            return;
        Flush();
        from += taken;
        bytes -= taken;
    }
    if (bytes >= kBlock)
        return Hand(from, bytes); // a long field goes straight through
    buffer_.append(from, static_cast<qsizetype>(bytes));
}

void TFieldWriter::Flush()
{
    Hand(buffer_.constData(), static_cast<std::size_t>(buffer_.size()));
    buffer_.resize(0); // keeps the block for the next fields
}

void TFieldWriter::Hand(const char *from, std::size_t bytes)
{
    while (bytes > 0) {
        const std::int64_t moved = out_.Write(from, bytes);
        if (moved < 0)
            throw EInOutError::FromSystem(static_cast<int>(-moved));
        // Repeating a write that moves 0 bytes could loop forever, so it counts as a full disk.
        if (moved == 0)
            throw EInOutError::DiskFull();
        from += moved;
        bytes -= static_cast<std::size_t>(moved);
    }
}

void WriteWString(TFieldWriter &file, QStringView text)
{
    if (text.size() > INT32_MAX)
        throw EInOutError::FromSystem(EFBIG);
    const auto count = static_cast<std::int32_t>(text.size());
    // The count is in code units, not bytes: "abc" takes 4 + 2 * 3 = 10 bytes.
    WriteInt32(file, count);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        file.Write(text.utf16(), static_cast<std::size_t>(count) * 2);
    } else {
        QByteArray units(static_cast<qsizetype>(count) * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.utf16(), count, units.data());
        file.Write(units.constData(), static_cast<std::size_t>(units.size()));
    }
}

namespace {

// A wide-string field's count, checked against the bytes left before any text is made.
std::int32_t ReadWStringCount(TFieldReader &file)
{
    const std::int32_t count = ReadInt32(file);
    // Raises a count that was cut short as well as a failure left by earlier fields, before the
    // count is used.
    file.Check();
    if (count < 0)
        throw EInOutError::ReadBeyondEnd();
    // Widened first, since doubling a count of 2^30 would overflow 32 bits. Skip checks nothing
    // itself and relies on this test.
    if (static_cast<std::int64_t>(count) * 2 > file.Remaining())
        throw file.EndError();
    return count;
}

} // namespace

QStringView ReadWStringView(TFieldReader &file, QString &buffer)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        const std::int32_t count = ReadWStringCount(file);
        // Every field is a whole number of code units long, so a text starts at an even offset.
        const char *at = file.Skip(static_cast<std::size_t>(count) * 2);
        return QStringView(reinterpret_cast<const char16_t *>(at), count);
    }
    ReadWString(file, buffer);
    return buffer;
}

void ReadWString(TFieldReader &file, QString &text)
{
    const std::int32_t count = ReadWStringCount(file);
    QString read(count, Qt::Uninitialized);
    file.Read(read.data(), static_cast<std::size_t>(count) * 2);
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        qFromLittleEndian<char16_t>(read.utf16(), count, read.data());
    // Assigned last, so a throw above leaves the caller's text as it was.
    text = std::move(read);
}

void WriteInt32(TFieldWriter &file, std::int32_t value)
{
    const auto le = qToLittleEndian(value);
    file.Write(&le, sizeof le);
}

void WriteDouble(TFieldWriter &file, double value)
{
    const auto le = qToLittleEndian(std::bit_cast<std::uint64_t>(value));
    file.Write(&le, sizeof le);
}

// Starting from zero matters for a short read: if only the bytes 05 01 are left, the result is 261
// and the failure stays pending.
std::int32_t ReadInt32(TFieldReader &file)
{
    std::int32_t le = 0;
    file.Read(&le, sizeof le);
    return qFromLittleEndian(le);
}

double ReadDouble(TFieldReader &file)
{
    std::uint64_t le = 0;
    file.Read(&le, sizeof le);
    return std::bit_cast<double>(qFromLittleEndian(le));
}

// The reader holds its own copy of the bytes, so the file can close on return. Only a failed open
// throws here; a failed read is kept in the reader, where TookAll and EndError show it.
TFieldReader TakeFile(const QString &path, TUntypedFile::Mode mode)
{
    TUntypedFile file;
    if (const int error = file.Open(path, mode))
        throw EInOutError::FromSystem(error);
    return TFieldReader(file);
}

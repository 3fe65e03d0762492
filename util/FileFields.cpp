#include "util/FileFields.h"

#include "util/UntypedFile.h"

#include <QtEndian>
#include <bit>
#include <cerrno>
#include <climits>

static_assert(sizeof(char16_t) == 2 && sizeof(double) == 8);

void WriteWString(TUntypedFile &file, QStringView text)
{
    if (text.size() > INT32_MAX)
        throw EInOutError::FromSystem(EFBIG);
    const auto count = static_cast<std::int32_t>(text.size());
    WriteInt32(file, count);
    file.Check();
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        file.BlockWrite(text.utf16(), static_cast<std::size_t>(count) * 2);
    } else {
        QByteArray units(static_cast<qsizetype>(count) * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.utf16(), count, units.data());
        file.BlockWrite(units.constData(), static_cast<std::size_t>(units.size()));
    }
    file.Check();
}

void ReadWString(TUntypedFile &file, QString &text)
{
    const std::int32_t count = ReadInt32(file);
    file.Check();
    if (count < 0 || static_cast<std::int64_t>(count) * 2 > file.Remaining())
        throw EInOutError::ReadBeyondEnd();
    QString read(count, QChar(u' '));
    file.BlockRead(read.data(), static_cast<std::size_t>(count) * 2);
    file.Check();
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        qFromLittleEndian<char16_t>(read.utf16(), count, read.data());
    text = std::move(read);
}

void WriteInt32(TUntypedFile &file, std::int32_t value)
{
    const auto le = qToLittleEndian(value);
    file.BlockWrite(&le, sizeof le);
}

void WriteDouble(TUntypedFile &file, double value)
{
    const auto le = qToLittleEndian(std::bit_cast<std::uint64_t>(value));
    file.BlockWrite(&le, sizeof le);
}

std::int32_t ReadInt32(TUntypedFile &file)
{
    std::int32_t le = 0;
    file.BlockRead(&le, sizeof le);
    return qFromLittleEndian(le);
}

double ReadDouble(TUntypedFile &file)
{
    std::uint64_t le = 0;
    file.BlockRead(&le, sizeof le);
    return std::bit_cast<double>(qFromLittleEndian(le));
}

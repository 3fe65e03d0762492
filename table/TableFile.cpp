#include "table/TableFile.h"

#include "table/TableText.h"
#include "util/UntypedFile.h"

#include <QByteArray>
#include <stdexcept>

namespace TableFile {

namespace {

void OpenOrRaise(TUntypedFile &file, const QString &path, TUntypedFile::Mode mode)
{
    if (const int error = file.Open(path, mode))
        throw EInOutError::FromSystem(error);
}

} // namespace

QString Read(const QString &path)
{
    TUntypedFile file;
    OpenOrRaise(file, path, TUntypedFile::Mode::Read);
    const std::int64_t size = file.Remaining();
    if (size > kMaxBytes)
        throw std::length_error(
            QStringLiteral("Die Datei ist mit %1 MB zu groß für eine Entfernungstabelle; Trassilo liest "
                           "Tabellen bis %2 MB")
                .arg(size >> 20)
                .arg(kMaxBytes >> 20)
                .toStdString());
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    file.BlockRead(bytes.data(), static_cast<std::size_t>(size));
    file.Check();
    return TableText::Decode(bytes);
}

void Write(const QString &path, const QString &text)
{
    const QByteArray bytes = TableText::EncodeWithBom(text);
    TUntypedFile file;
    OpenOrRaise(file, path, TUntypedFile::Mode::Write);
    file.BlockWrite(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    file.Commit();
}

} // namespace TableFile

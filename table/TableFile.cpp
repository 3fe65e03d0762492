#include "table/TableFile.h"

#include "table/TableText.h"
#include "util/FileFields.h"
#include "util/UntypedFile.h"

#include <QByteArray>
#include <stdexcept>

namespace TableFile {

QString Read(const QString &path)
{
    TUntypedFile file;
    if (const int error = file.Open(path, TUntypedFile::Mode::Read))
        throw EInOutError::FromSystem(error);
    if (file.Size() > kMaxBytes)
        throw std::length_error(
            QStringLiteral("Die Datei ist mit %1 MB zu groß für eine Entfernungstabelle; Trassilo liest "
                           "Tabellen bis %2 MB")
                .arg(file.Size() >> 20)
                .arg(kMaxBytes >> 20)
                .toStdString());
    const TFieldReader in(file);
    if (!in.TookAll())
        throw in.EndError();
    return TableText::Decode(in.Bytes());
}

TDistanceTable ReadTable(const QString &path)
{
    return GridTable::Table(TableText::Read(Read(path), TableText::kFileSeparators));
}

void Write(const QString &path, const QString &text)
{
    const QByteArray bytes = TableText::EncodeWithBom(text);
    SaveFile(path, [&bytes](TFieldWriter &out) {
        out.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
}

} // namespace TableFile

/*
 * Turns table files into checked tables and rows into files. On reading, the size is checked
 * first, then all bytes are taken, decoded, split into fields and unguarded before GridTable
 * interprets them; writing guards, joins and encodes.
 */
#include "table/TableFile.h"

#include "table/TableText.h"
#include "util/FileFields.h"
#include "util/UntypedFile.h"

#include <QByteArray>
#include <stdexcept>

namespace TableFile {

QString Read(const QString &path, QString *assumed)
{
    TUntypedFile file;
    if (const int error = file.Open(path, TUntypedFile::Mode::Read))
        throw EInOutError::FromSystem(error);
    // A file of exactly kMaxBytes is still read. Shifting by 20 turns bytes into whole MB, so the
    // limit shows as 256.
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
    return TableText::Decode(in.Bytes(), assumed);
}

TDistanceTable ReadTable(const QString &path, QStringView decimalSeparator)
{
    QString assumed;
    const QString text = Read(path, &assumed);
    TDistanceTable table = GridTable::TableAsMeant(
        TableText::UnguardFormulas(TableText::Read(text, TableText::kFileSeparators)), decimalSeparator);
    // The decoding note goes before those on the distances.
    if (!assumed.isEmpty())
        table.notes.prepend(assumed);
    return table;
}

void Write(const QString &path, const TTableRows &rows, QChar separator)
{
    // The bytes are complete before SaveFile is called.
    const QByteArray bytes =
        TableText::EncodeWithBom(TableText::Write(TableText::GuardFormulas(rows), separator, u"\r\n"));
    SaveFile(path, [&bytes](TFieldWriter &out) {
        out.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
}

} // namespace TableFile

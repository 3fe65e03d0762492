// TableFile: a table file read and written whole, through the program's file
// access, so its failures are the I/O errors the project file reports.
//
// Read gives the decoded text (TableText::Decode); ReadTable the checked table
// with headings that the file must hold (GridTable::Table), the whole way an
// import takes: fields guarded against formulas are unguarded, and the
// distances are taken as meant (GridTable::TakeAsMeant), with notes on what
// was assumed. Write guards such fields (TableText::GuardFormulas). A file larger than any
// table of the most places the program takes is refused with a German message
// before it is read. Write puts the text as UTF-8 with a byte-order mark in the
// file's place only when all of it was written; a failure keeps the old file.
#pragma once

#include "table/GridTable.h"

#include <QString>
#include <cstdint>

namespace TableFile {

// Room for the largest grid with long names and distances.
inline constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

// `assumed` gets what decoding had to guess (TableText::Decode).
QString Read(const QString &path, QString *assumed = nullptr);
TDistanceTable ReadTable(const QString &path, QStringView decimalSeparator);
void Write(const QString &path, const TTableRows &rows, QChar separator);

} // namespace TableFile

// DecimalMark: distances written under other regional settings, read as their
// maker meant them.
//
// A table or a project made where the decimal mark is the other one ("." where
// the user's is ",", else ",") holds texts such as "80.3" that do not read with
// the user's mark. A set of texts is taken with the other mark only when that
// cannot change what any of them means:
// - every text that is not empty reads with the other mark, and some do not
//   read with the user's (so a file that mixes both marks stays as it is);
// - a text such as "1.000" under German settings (or "1,000" under English
//   ones) could be a whole number with a thousands separator, as its maker's
//   settings write it; such texts are taken with the other mark only when
//   another text proves that mark a decimal mark ("80.3", "12.50"), else
//   nothing is converted.
// Taken texts get the user's mark in place of the other ("80.3" becomes
// "80,3"); nothing else in them changes. A text that reads with both marks
// (one without a mark, "12" or "1e3") means the same either way.
#pragma once

#include "table/CellTexts.h"
#include "table/TableText.h"

#include <QString>
#include <QStringView>

namespace DecimalMark {

// The mark that is not `current`.
QString Other(QStringView current);

// Reads the distance texts of a table (every field) or of a grid (the cells
// off the diagonal, headings excluded) as meant. True when they were taken
// with the other mark and rewritten.
bool ReadAsMeant(TTableRows &rows, QStringView current);
bool ReadAsMeant(TCellTexts &cells, QStringView current);

// What the user is told once when texts were taken with the other mark.
QString Note(QStringView current);

// A table's distance without its unit: "112,4 km" gives "112,4", where the
// rest reads as a number with either mark. Any other text stays as it is.
QString WithoutUnit(const QString &text);

} // namespace DecimalMark

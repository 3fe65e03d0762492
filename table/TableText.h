// TableText: tables as text, the way spreadsheets hand them over on the
// clipboard and in CSV files.
//
// A table is a list of rows, each a list of fields. Reading takes what
// spreadsheets write: rows end with CR LF, LF or CR, and the line break after
// the last row adds no row; a field that begins with a double quote runs to the
// next lone double quote and may hold separators, line breaks and doubled
// quotes ("" for one); a quote inside a field that does not begin with one is
// an ordinary character. Writing ends every row with the line end and quotes a
// field only where needed: when it holds the separator, a quote or a line break.
//
// The separator of a text is found among a few candidates: the first that cuts
// every row into the same number of fields (more than one); failing that, the
// first that occurs outside quotes; failing that, the first candidate. So
// "12,5" in a table separated by semicolons stays one field, and a name with a
// semicolon in a table separated by commas does not split its row.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

using TTableRows = QList<QStringList>;

namespace TableText {

// What the clipboard may be separated by: tabs (spreadsheets) or semicolons.
// Not commas: they are the decimal separator of many users' numbers.
inline constexpr QStringView kClipboardSeparators = u"\t;";
// What a table file may be separated by.
inline constexpr QStringView kFileSeparators = u"\t;,";
inline constexpr QChar kTab = u'\t';

QChar DetectSeparator(QStringView text, QStringView candidates);
TTableRows Parse(QStringView text, QChar separator);
// Parse with the separator that DetectSeparator finds.
TTableRows Read(QStringView text, QStringView candidates);

QString Write(const TTableRows &rows, QChar separator, QStringView lineEnd);

// True when `text` holds more than one cell: a tab or a line break.
inline bool IsBlock(QStringView text)
{
    return text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r');
}

// Spreadsheets run a field that begins with "=", "+", "-", "@", a tab or a
// carriage return as a formula. A table file written for them puts an
// apostrophe before such a field (and before a field that begins with one
// and such a character, so that reading gives back exactly what was written),
// unless it reads as a distance; reading takes the apostrophe off again.
TTableRows GuardFormulas(TTableRows rows);
TTableRows UnguardFormulas(TTableRows rows);

// The separator of the files the program writes: ";" where the decimal
// separator is ",", else ",", so that a number never needs quotes.
QChar FileSeparator(QStringView decimalSeparator);

// A file's bytes as text. A byte-order mark names the encoding (UTF-8, UTF-16,
// UTF-32) and is dropped. Without one, valid UTF-8 is read as UTF-8. Otherwise
// the file is decided as a whole, as spreadsheets do: where its valid UTF-8
// sequences outnumber the bytes that are no UTF-8, it is UTF-8 with a few
// stray bytes (each shown as U+FFFD); else it is Windows-1252, the encoding in
// which many spreadsheets still write their plain CSV files. Either guess is
// put into `assumed` as a German sentence for the user; it stays untouched
// when nothing had to be guessed.
QString Decode(const QByteArray &bytes, QString *assumed = nullptr);
// UTF-8 with a byte-order mark, by which spreadsheets recognise UTF-8.
QByteArray EncodeWithBom(const QString &text);

} // namespace TableText

#include "table/TableText.h"

#include "table/DistanceText.h"
#include "table/PlaceList.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace TableText {

namespace {

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// The rows of `text`, at most `maxRows` of them (-1: all).
// Beyond the rows and fields of the largest grid with its headings, only
// whether anything more comes matters (the table is refused then): one more
// non-empty row or field is kept to show it, the rest is not held. So a
// file of blank lines or of separators takes no more memory than a grid.
constexpr qsizetype kMostKept = PlaceList::kMaxPlaces + 2;

bool IsBlank(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &field) { return field.isEmpty(); });
}

TTableRows ParseRows(QStringView text, QChar separator, qsizetype maxRows)
{
    TTableRows rows;
    if (text.isEmpty())
        return rows;
    const qsizetype n = text.size();
    qsizetype i = 0;
    QStringList row;
    while (true) {
        QString field;
        if (i < n && text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] != u'"') {
                    const qsizetype start = i;
                    while (i < n && text[i] != u'"')
                        ++i;
                    field += text.sliced(start, i - start);
                } else if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    i += 2;
                } else {
                    ++i; // the closing quote
                    break;
                }
            }
        }
        // An unquoted field, or what follows a closing quote: up to the separator or the line end.
        const qsizetype start = i;
        while (i < n && text[i] != separator && !IsLineBreak(text[i]))
            ++i;
        field += text.sliced(start, i - start);
        if (row.size() < kMostKept || (row.size() == kMostKept && !field.isEmpty()))
            row << field;
        if (i < n && text[i] == separator) {
            ++i;
            continue;
        }
        if (rows.size() < kMostKept || !IsBlank(row))
            rows << row;
        if (rows.size() > kMostKept)
            return rows;
        row.clear();
        if (i < n)
            i += (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        if (i >= n || rows.size() == maxRows)
            return rows;
    }
}

// Whether `separator` occurs in `text` outside quoted fields.
bool OccursOutsideQuotes(QStringView text, QChar separator)
{
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted; // a doubled quote toggles twice
        else if (c == separator && !quoted)
            return true;
    }
    return false;
}

// The first rows are enough to tell the separator, and a large file is not read three times over.
constexpr qsizetype kRowsToDetect = 100;

bool SplitsEvenly(const TTableRows &rows)
{
    if (rows.isEmpty() || rows.front().size() < 2)
        return false;
    for (const QStringList &row : rows)
        if (row.size() != rows.front().size())
            return false;
    return true;
}

bool NeedsQuotes(QStringView field, QChar separator)
{
    for (const QChar c : field)
        if (c == separator || c == u'"' || IsLineBreak(c))
            return true;
    return false;
}

// Windows-1252 where it differs from Latin-1: bytes 0x80 to 0x9F (0 where undefined).
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char16_t unit = byte;
        if (byte >= 0x80 && byte <= 0x9F && kWindows1252High[byte - 0x80] != 0)
            unit = kWindows1252High[byte - 0x80];
        text[i] = QChar(unit);
    }
    return text;
}

// Valid multi-byte UTF-8 sequences and bytes that belong to none, in `bytes`.
struct TUtf8Census {
    qsizetype sequences = 0;
    qsizetype strays = 0;
};

TUtf8Census CountUtf8(const QByteArray &bytes)
{
    TUtf8Census census;
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char lead = at(i);
        const int length = lead < 0x80                    ? 1
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        bool whole = length > 0 && i + length <= bytes.size();
        for (int k = 1; whole && k < length; ++k)
            whole = (at(i + k) & 0xC0) == 0x80;
        if (!whole) {
            ++census.strays;
            ++i;
            continue;
        }
        if (length > 1)
            ++census.sequences;
        i += length;
    }
    return census;
}

bool IsFormulaStart(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether a spreadsheet would run `field` as a formula, or it is such a field
// behind apostrophes: those get one more, so that reading takes off only ours.
bool NeedsGuard(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == u'\'')
        ++i;
    const QStringView rest = field.sliced(i);
    return !rest.isEmpty() && IsFormulaStart(rest.front()) && !DistanceText::Parse(rest, u".").has_value() &&
           !DistanceText::Parse(rest, u",").has_value();
}

template <class Change>
TTableRows EachField(TTableRows rows, Change change)
{
    for (QStringList &row : rows)
        for (QString &field : row)
            change(field);
    return rows;
}

} // namespace

QChar DetectSeparator(QStringView text, QStringView candidates)
{
    for (const QChar candidate : candidates)
        if (SplitsEvenly(ParseRows(text, candidate, kRowsToDetect)))
            return candidate;
    for (const QChar candidate : candidates)
        if (OccursOutsideQuotes(text, candidate))
            return candidate;
    return candidates.isEmpty() ? kTab : candidates.front();
}

TTableRows Parse(QStringView text, QChar separator) { return ParseRows(text, separator, -1); }

TTableRows Read(QStringView text, QStringView candidates)
{
    return Parse(text, DetectSeparator(text, candidates));
}

QString Write(const TTableRows &rows, QChar separator, QStringView lineEnd)
{
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype f = 0; f < row.size(); ++f) {
            if (f > 0)
                text += separator;
            const QString &field = row[f];
            if (NeedsQuotes(field, separator)) {
                text += u'"';
                text += QString(field).replace(u'"', QStringLiteral("\"\""));
                text += u'"';
            } else {
                text += field;
            }
        }
        text += lineEnd;
    }
    return text;
}

QChar FileSeparator(QStringView decimalSeparator) { return decimalSeparator == u"," ? u';' : u','; }

QString Decode(const QByteArray &bytes, QString *assumed)
{
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked); // drops the byte-order mark
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless); // a cut last sequence is an error too
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    const TUtf8Census census = CountUtf8(bytes);
    if (census.sequences > census.strays) {
        if (assumed)
            *assumed = QStringLiteral("Die Datei wurde als UTF-8 gelesen; %1 Byte darin %2 kein UTF-8 und "
                                      "%3 als „\uFFFD“ angezeigt.")
                           .arg(census.strays)
                           .arg(census.strays == 1 ? QStringLiteral("ist") : QStringLiteral("sind"))
                           .arg(census.strays == 1 ? QStringLiteral("wird") : QStringLiteral("werden"));
        return text;
    }
    if (assumed)
        *assumed =
            QStringLiteral("Die Datei ist nicht in UTF-8 geschrieben und wurde als Windows-1252 gelesen.");
    return DecodeWindows1252(bytes);
}

TTableRows GuardFormulas(TTableRows rows)
{
    return EachField(std::move(rows), [](QString &field) {
        if (NeedsGuard(field))
            field.prepend(u'\'');
    });
}

TTableRows UnguardFormulas(TTableRows rows)
{
    return EachField(std::move(rows), [](QString &field) {
        if (field.startsWith(u'\'') && NeedsGuard(QStringView(field).sliced(1)))
            field.remove(0, 1);
    });
}

QByteArray EncodeWithBom(const QString &text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

} // namespace TableText

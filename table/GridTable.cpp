#include "table/GridTable.h"

#include "table/DistanceText.h"
#include "table/PlaceList.h"

#include <algorithm>
#include <stdexcept>

namespace GridTable {

namespace {

bool IsEmptyRow(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &field) { return field.isEmpty(); });
}

// The rows up to the last one that holds a text.
qsizetype UsedRows(const TTableRows &rows)
{
    qsizetype used = rows.size();
    while (used > 0 && IsEmptyRow(rows[used - 1]))
        --used;
    return used;
}

// The fields of `row` up to the last one that holds a text.
qsizetype UsedFields(const QStringList &row)
{
    qsizetype used = row.size();
    while (used > 0 && row[used - 1].isEmpty())
        --used;
    return used;
}

bool HoldsLineBreak(const QString &name)
{
    return name.contains(u'\n') || name.contains(u'\r') || name.contains(QChar::ParagraphSeparator);
}

// A heading that only a table with headings has: a text that is not a distance.
bool IsLabel(const QString &heading)
{
    return !heading.trimmed().isEmpty() && !DistanceText::Parse(heading).has_value();
}

// A name as a message quotes it; a long one cut, so that the message stays readable.
QString Quoted(const QString &name)
{
    constexpr qsizetype kShown = 40;
    return QStringLiteral("„%1“").arg(name.size() > kShown ? name.left(kShown) + u'…' : name);
}

QString Places(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("keinen Ort");
    return count == 1 ? QStringLiteral("einen Ort") : QStringLiteral("%1 Orte").arg(count);
}

const QString kNothingChanged = QStringLiteral(" Es wurde nichts geändert.");

// The places of the table with headings that `rows` are, or nothing, with the
// reason in `fault` when asked for. Reads only what it has checked to be there.
std::optional<QStringList> Inspect(const TTableRows &rows, QString *fault)
{
    const auto refuse = [fault](const QString &why) -> std::optional<QStringList> {
        if (fault)
            *fault = QStringLiteral("Keine Entfernungstabelle: ") + why +
                     QStringLiteral(" Eine Entfernungstabelle nennt ihre Orte nach dem ersten Feld der "
                                    "ersten Zeile und der ersten Spalte, in derselben Reihenfolge.") +
                     kNothingChanged;
        return std::nullopt;
    };
    const qsizetype usedRows = UsedRows(rows);
    if (usedRows == 0)
        return refuse(QStringLiteral("Die Tabelle ist leer."));
    const QStringList &first = rows.front();
    if (first.size() < 2)
        return refuse(QStringLiteral("Ihre erste Zeile hat nur ein Feld."));
    const qsizetype places = first.size() - 1;
    // Empty rows after the last place are what some spreadsheets leave at the end.
    if (rows.size() - 1 < places || usedRows - 1 > places)
        return refuse(QStringLiteral("Die Tabelle ist nicht quadratisch: Ihre erste Zeile nennt %1, "
                                     "ihre erste Spalte %2.")
                          .arg(Places(places), Places(usedRows - 1)));
    for (qsizetype i = 0; i < places; ++i) {
        const QString &name = first[i + 1];
        if (HoldsLineBreak(name))
            return refuse(
                QStringLiteral("Der %1. Ortsname der ersten Zeile enthält einen Zeilenumbruch.").arg(i + 1));
        if (rows[i + 1].value(0) != name)
            return refuse(
                QStringLiteral("Zeile %1 beginnt mit %2, die erste Zeile nennt an dieser Stelle %3.")
                    .arg(i + 2)
                    .arg(Quoted(rows[i + 1].value(0)), Quoted(name)));
    }
    if (!IsLabel(first.front()) && std::none_of(first.begin() + 1, first.end(), IsLabel))
        return refuse(QStringLiteral("Ihre Ecke und ihre Ortsnamen sind Zahlen oder leer, wie in einem Block "
                                     "von Entfernungen."));
    return first.mid(1);
}

} // namespace

TCellRange CopyRange(const TCellRange &selected, int size)
{
    const TCellRange distances{1, 1, size - 1, size - 1};
    if (!distances.IsEmpty() && selected.Contains(distances.left, distances.top) &&
        selected.Contains(distances.right, distances.bottom))
        return Whole(size);
    return selected;
}

TTableRows Rows(const TCellTexts &cells, const TCellRange &range)
{
    TTableRows rows;
    rows.reserve(std::max(range.Height(), 0));
    for (int r = range.top; r <= range.bottom; ++r) {
        QStringList row;
        row.reserve(range.Width());
        for (int c = range.left; c <= range.right; ++c)
            row << cells.Cell(c, r);
        rows << row;
    }
    return rows;
}

std::optional<QStringList> Headings(const TTableRows &rows) { return Inspect(rows, nullptr); }

TDistanceTable Table(const TTableRows &rows)
{
    QString fault;
    std::optional<QStringList> names = Inspect(rows, &fault);
    if (!names)
        throw std::invalid_argument(fault.toStdString());
    const qsizetype places = names->size();
    if (places > PlaceList::kMaxPlaces)
        throw std::length_error(QStringLiteral("Die Tabelle hat %1 Orte; Trassilo kann höchstens %2 Orte "
                                               "verarbeiten.")
                                    .arg(places)
                                    .arg(PlaceList::kMaxPlaces)
                                    .append(kNothingChanged)
                                    .toStdString());
    for (qsizetype r = 1; r <= places; ++r)
        if (const qsizetype fields = UsedFields(rows[r]); fields > places + 1)
            throw std::invalid_argument(
                QStringLiteral("Zeile %1 der Tabelle hat %2 Felder, ihre erste Zeile nur %3.")
                    .arg(r + 1)
                    .arg(fields)
                    .arg(places + 1)
                    .append(kNothingChanged)
                    .toStdString());
    TDistanceTable table{std::move(*names), {}};
    table.distances.reserve(places);
    for (qsizetype r = 1; r <= places; ++r)
        table.distances << rows[r].mid(1, places);
    return table;
}

} // namespace GridTable

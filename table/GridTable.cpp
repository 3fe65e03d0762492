/*
 * Turns grid cells into rows of text for copying, and checks pasted rows before making places and
 * distances of them. Inspect does the recognising both for Headings, which wants only the answer,
 * and for Table, which throws the reason. Table then adds the place limit and the row lengths,
 * which Inspect leaves alone. Messages count rows and columns from 1, while the indexes here start
 * at 0.
 */
#include "table/GridTable.h"

#include "table/DecimalMark.h"
#include "table/DistanceText.h"
#include "table/PlaceList.h"

#include <algorithm>
#include <stdexcept>

namespace GridTable {

namespace {

bool IsEmptyRow(const QStringList &row)
{
    // A row without any fields counts as empty too.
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

// The fields of the heading row that count: without the trailing empty ones
// whose columns are empty in every row, which spreadsheets leave after a
// stray formatted column.
qsizetype Width(const TTableRows &rows)
{
    // A heading row "", "A", "B", "", "" above rows that end at the third field gives max(3,
    // min(5, 3)) = 3. A text in the fourth field of some row would make it 4, and the fourth
    // column a place with an empty name. The min keeps the result within the heading row, which
    // Inspect indexes up to this width.
    qsizetype widest = 0;
    for (qsizetype r = 1; r < rows.size(); ++r)
        widest = std::max(widest, UsedFields(rows[r]));
    const QStringList &first = rows.front();
    return std::max(UsedFields(first), std::min(first.size(), widest));
}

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
    // This check comes first because rows.front(), here and in Width, needs a row to exist.
    const qsizetype usedRows = UsedRows(rows);
    if (usedRows == 0)
        return refuse(QStringLiteral("Die Tabelle ist leer."));
    const QStringList &first = rows.front();
    const qsizetype width = Width(rows);
    if (width < 2)
        return refuse(QStringLiteral("Die Tabelle hat nur eine Spalte."));
    // The places take rows 2 to places + 1 as messages count them, so the first surplus row is
    // places + 2: row 5 for three places.
    const qsizetype places = width - 1;
    const QString notSquare = QStringLiteral(" Die Tabelle ist nicht quadratisch: Ihre erste Zeile nennt %1, "
                                             "ihre erste Spalte %2.")
                                  .arg(Places(places), Places(usedRows - 1));
    // Empty rows after the last place are what some spreadsheets leave at the end.
    if (usedRows - 1 > places)
        return refuse(QStringLiteral("Zeile %1 gehört zu keinem Ort der ersten Zeile.").arg(places + 2) +
                      notSquare);
    // Counts all rows, not just the used ones, as an empty row can stand for a place with an empty
    // name. Inside the branch first[rows.size()] is the first name without a row: with 3 rows and
    // width 4 that is first[3], in column 4.
    if (rows.size() - 1 < places)
        return refuse(QStringLiteral("Zeile 1, Spalte %1: Für %2 fehlt die Zeile.")
                          .arg(rows.size() + 1)
                          .arg(Quoted(first[rows.size()])) +
                      notSquare);
    for (qsizetype i = 0; i < places; ++i) {
        const QString &name = first[i + 1];
        if (HoldsLineBreak(name))
            return refuse(
                QStringLiteral("Zeile 1, Spalte %1: Der Ortsname enthält einen Zeilenumbruch.").arg(i + 2));
        // value(0) gives an empty text for a row without fields, which matches only an empty name.
        // Both names go into one arg call, so that a "%3" inside the first is not replaced by the
        // second.
        if (rows[i + 1].value(0) != name)
            return refuse(QStringLiteral("Zeile %1, Spalte 1: Dort steht %2, die erste Zeile nennt an dieser "
                                         "Stelle %3.")
                              .arg(i + 2)
                              .arg(Quoted(rows[i + 1].value(0)), Quoted(name)));
    }
    if (!IsLabel(first.front()) && std::none_of(first.begin() + 1, first.begin() + width, IsLabel))
        return refuse(QStringLiteral("Ihre Ecke und ihre Ortsnamen sind Zahlen oder leer, wie in einem Block "
                                     "von Entfernungen."));
    return first.mid(1, places);
}

} // namespace

TCellRange CopyRange(const TCellRange &selected, int size)
{
    // Two opposite corners suffice, as the selection is a rectangle. At size 1 there are no
    // distance cells: {1, 1, 0, 0} is empty and the selection comes back unchanged.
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
    // Inspect has made sure that rows[1] to rows[places] exist. Trailing empty fields do not
    // count, so fields is also the column of the row's last text: with 3 places, a text in column
    // 5 is refused.
    for (qsizetype r = 1; r <= places; ++r)
        if (const qsizetype fields = UsedFields(rows[r]); fields > places + 1)
            throw std::invalid_argument(
                QStringLiteral("Zeile %1, Spalte %2: Die Zeile ist länger als die erste Zeile der Tabelle.")
                    .arg(r + 1)
                    .arg(fields)
                    .append(kNothingChanged)
                    .toStdString());
    TDistanceTable table{std::move(*names), {}, {}};
    table.distances.reserve(places);
    // mid stops at the end of a short row, so a row of distances may hold fewer fields than there
    // are places.
    for (qsizetype r = 1; r <= places; ++r)
        table.distances << rows[r].mid(1, places);
    return table;
}

QString TakeAsMeant(TTableRows &distances, QStringView current)
{
    // Units go first, so that ReadAsMeant gets the texts without them, the whole table at once.
    for (QStringList &row : distances)
        for (QString &text : row)
            text = DecimalMark::WithoutUnit(text);
    return DecimalMark::ReadAsMeant(distances, current) ? DecimalMark::Note(current) : QString();
}

TDistanceTable TableAsMeant(const TTableRows &rows, QStringView current)
{
    TDistanceTable table = Table(rows);
    if (const QString note = TakeAsMeant(table.distances, current); !note.isEmpty())
        table.notes << note;
    return table;
}

} // namespace GridTable

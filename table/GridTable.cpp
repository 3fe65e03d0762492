#include "table/GridTable.h"

#include "table/DistanceText.h"

#include <algorithm>
#include <stdexcept>

namespace GridTable {

namespace {

bool IsEmptyRow(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &field) { return field.isEmpty(); });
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

std::optional<QStringList> Headings(const TTableRows &rows)
{
    if (rows.size() < 2 || rows.front().size() < 2)
        return std::nullopt;
    const QStringList names = rows.front().mid(1);
    if (rows.size() - 1 < names.size())
        return std::nullopt;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (rows[i + 1].value(0) != names[i] || HoldsLineBreak(names[i]))
            return std::nullopt;
    // Empty rows after the last place are what some spreadsheets leave at the end.
    if (!std::all_of(rows.begin() + 1 + names.size(), rows.end(), IsEmptyRow))
        return std::nullopt;
    if (!IsLabel(rows.front().front()) && std::none_of(names.begin(), names.end(), IsLabel))
        return std::nullopt;
    return names;
}

QStringList RequiredHeadings(const TTableRows &rows)
{
    if (const auto names = Headings(rows))
        return *names;
    throw std::invalid_argument(
        QStringLiteral("Die Datei enthält keine Entfernungstabelle mit Überschriften: Ihre erste Zeile muss "
                       "nach dem ersten Feld dieselben Ortsnamen in derselben Reihenfolge enthalten wie ihre "
                       "erste Spalte nach dem ersten Feld. Es wurde nichts geändert.")
            .toStdString());
}

TTableRows Distances(const TTableRows &rows)
{
    const qsizetype places = rows.front().size() - 1;
    TTableRows distances;
    distances.reserve(places);
    for (qsizetype r = 1; r <= places; ++r)
        distances << rows[r].mid(1, places); // fields beyond the last place are no distances
    return distances;
}

} // namespace GridTable

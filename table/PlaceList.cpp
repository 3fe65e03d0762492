#include "table/PlaceList.h"

#include <stdexcept>

QStringList PlaceList::FromText(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringView lines(text);
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    CheckCount(lines.count(u'\n') + 1); // before a name is made: a text may hold millions of lines
    QStringList places;
    for (const QStringView line : lines.split(u'\n')) {
        places << line.toString();
        // The memory and the settings file keep a name up to a zero: no name holds one.
        if (line.contains(QChar(0)))
            places.last().remove(QChar(0));
    }
    return places;
}

QString PlaceList::ToText(const QStringList &names)
{
    QString text;
    for (const QString &name : names)
        text += name + u'\n';
    return text;
}

void PlaceList::CheckCount(qsizetype count)
{
    if (count <= kMaxPlaces)
        return;
    throw std::length_error(
        QStringLiteral("Die Ortsliste hat %1 Orte; Trassilo kann höchstens %2 Orte verarbeiten")
            .arg(count)
            .arg(kMaxPlaces)
            .toStdString());
}

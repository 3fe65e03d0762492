#include "table/PlaceList.h"

#include <stdexcept>

QStringList PlaceList::FromText(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringView lines(text);
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    QStringList places;
    for (const QStringView line : lines.split(u'\n'))
        places << line.toString();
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

#include "table/PlaceList.h"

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

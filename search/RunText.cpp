#include "search/RunText.h"

#include "table/DistanceText.h"

QString RunText::progress(double percent)
{
    return DistanceText::format(percent, 4) + QStringLiteral("% fertig");
}

QString RunText::result(double distance)
{
    return QStringLiteral("Minimale Entfernung: ") + DistanceText::format(distance, 2) +
           QStringLiteral(" km");
}

QString RunText::route(const QStringList &names, const std::vector<std::int32_t> &places)
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(places.size()));
    for (const std::int32_t place : places)
        parts << names.at(place);
    return parts.join(QStringLiteral(" - "));
}

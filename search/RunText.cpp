#include "search/RunText.h"

#include "table/DistanceText.h"

QString RunText::Progress(double percent)
{
    return DistanceText::Format(percent, 4) + QStringLiteral("% fertig");
}

QString RunText::Result(double distance)
{
    return QStringLiteral("Minimale Entfernung: ") + DistanceText::Format(distance, 2) +
           QStringLiteral(" km");
}

QString RunText::Route(const QStringList &names, const std::vector<std::int32_t> &places)
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(places.size()));
    for (const std::int32_t place : places)
        parts << names.at(place);
    return parts.join(QStringLiteral(" - "));
}

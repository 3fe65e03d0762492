#include "search/RunText.h"

#include "table/DistanceText.h"

#include <cmath>

namespace {

// The results of one operation rounded to nearest, moved up where they fell
// below the exact value (the error terms of a difference, product and quotient
// are exact doubles), so the chain never ends below the exact figure and an
// exact one stays as it is.
double DifferenceUp(double a, double b)
{
    const double s = a - b;
    const double bb = a - s; // two-sum: s + error == a - b exactly
    const double error = (a - (s + bb)) + (bb - b);
    return error > 0 ? std::nextafter(s, INFINITY) : s;
}

double ProductUp(double a, double b)
{
    const double p = a * b;
    return std::fma(a, b, -p) > 0 ? std::nextafter(p, INFINITY) : p;
}

double QuotientUp(double a, double b) // b > 0
{
    const double q = a / b;
    return std::fma(q, b, -a) < 0 ? std::nextafter(q, INFINITY) : q;
}

} // namespace

QString RunText::Progress(double percent)
{
    return DistanceText::Format(percent, 4) + QStringLiteral("% fertig");
}

QString RunText::Result(double distance)
{
    return QStringLiteral("Minimale Entfernung: ") + DistanceText::Format(distance, 2) +
           QStringLiteral(" km");
}

QString RunText::Gap(double best, double lowerBound)
{
    if (!std::isfinite(best) || !std::isfinite(lowerBound))
        return {};
    const double gap = best > lowerBound ? DifferenceUp(best, lowerBound) : 0.0;
    const bool share = lowerBound > 0;
    const double hundredths =
        std::ceil(share ? QuotientUp(ProductUp(gap, 10000), lowerBound) : ProductUp(gap, 100));
    if (!std::isfinite(hundredths))
        return {};
    return QStringLiteral("höchstens ") + DistanceText::Format(hundredths / 100, 2) +
           (share ? QStringLiteral(" % über dem kürzesten Weg")
                  : QStringLiteral(" km über dem kürzesten Weg"));
}

QString RunText::Route(const QStringList &names, const std::vector<std::int32_t> &places)
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(places.size()));
    for (const std::int32_t place : places)
        parts << names.at(place);
    return parts.join(QStringLiteral(" - "));
}

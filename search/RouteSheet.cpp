/*
 * Lists a finished route leg by leg and formats the legs as table rows. Legs keeps plain doubles
 * with a running total, and Rows rounds only the text, so rounding to two decimals never builds up
 * in the totals.
 */
#include "search/RouteSheet.h"

#include "table/DistanceText.h"

namespace RouteSheet {

std::vector<TRouteLeg> Legs(const QStringList &names, const TDistanceMatrix &distances,
                            const std::vector<std::int32_t> &route)
{
    std::vector<TRouteLeg> legs;
    double total = 0;
    // Comparing k + 1 with the size leaves an empty or one-place route without legs.
    for (std::size_t k = 0; k + 1 < route.size(); ++k) {
        const double leg = distances.Leg(route[k], route[k + 1]);
        total += leg;
        legs.push_back({names.at(route[k]), names.at(route[k + 1]), leg, total});
    }
    return legs;
}

TTableRows Rows(const std::vector<TRouteLeg> &legs, QStringView separator)
{
    TTableRows rows{kHeadings};
    rows.reserve(static_cast<qsizetype>(legs.size()) + 1);
    int number = 0;
    for (const TRouteLeg &leg : legs)
        rows << QStringList{QString::number(++number), leg.from, leg.to,
                            DistanceText::Format(leg.distance, 2, separator),
                            DistanceText::Format(leg.total, 2, separator)};
    return rows;
}

} // namespace RouteSheet

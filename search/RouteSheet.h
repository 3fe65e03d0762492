// RouteSheet: a found route as a table of legs to hand to a driver: Nr., Von,
// Nach, Entfernung, Summe.
//
// The running total adds the legs in route order from 0, exactly as a route
// search measures a route, so the last total is the result line's distance,
// also where the sum overflows to infinity.
#pragma once

#include "search/DistanceMatrix.h"
#include "table/TableText.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

struct TRouteLeg {
    QString from;
    QString to;
    double distance = 0;
    double total = 0; // of this leg and all before it
};

namespace RouteSheet {

inline const QStringList kHeadings{QStringLiteral("Nr."), QStringLiteral("Von"), QStringLiteral("Nach"),
                                   QStringLiteral("Entfernung"), QStringLiteral("Summe")};

// The legs of `route` (place indexes in route order; names[i] is place i's name).
std::vector<TRouteLeg> Legs(const QStringList &names, const TDistanceMatrix &distances,
                            const std::vector<std::int32_t> &route);

// The headings and one row per leg, distances with 2 decimals and `separator`.
TTableRows Rows(const std::vector<TRouteLeg> &legs, QStringView separator);

} // namespace RouteSheet

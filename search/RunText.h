// RunText: the texts a route search run writes into the result box.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace RunText {

inline const QString kGridError =
    QStringLiteral("Es wurden noch nicht alle Entfernungen korrekt eingetragen!");
inline const QString kStart = QStringLiteral("Berechne Strecke...");
// Under the result line when the route's length went beyond the largest number.
inline const QString kOverflow =
    QStringLiteral("Die Summe der Entfernungen ist zu groß für den Zahlenbereich (Überlauf).");

// "39,6825% fertig": 4 decimals with the user's decimal separator, no space.
QString Progress(double percent);
// "Minimale Entfernung: 12,50 km": 2 decimals.
QString Result(double distance);
// The names of the route's places joined by " - "; names[i] is place i's name.
QString Route(const QStringList &names, const std::vector<std::int32_t> &places);

} // namespace RunText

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

// Under the route of a run that did not reach its end.
inline const QString kNotProven = QStringLiteral("Bester gefundener Weg, nicht als kürzester bewiesen.");
// ... where the proven lower bound has reached the route's length all the same.
inline const QString kNoneShorter = QStringLiteral("Bester gefundener Weg; es gibt keinen kürzeren.");

// "39,6825% fertig": 4 decimals with the user's decimal separator, no space.
QString Progress(double percent);
// "Minimale Entfernung: 12,50 km": 2 decimals.
QString Result(double distance);
// How far the route of length `best` may lie above the shortest, proven no
// route is shorter than `lowerBound`: "höchstens 1,25 % über dem kürzesten
// Weg", the share of the lower bound rounded up to hundredths, so it never
// claims less than is proven. A lower bound of 0 or below gives no share; the
// gap is then given in km ("höchstens 3,50 km über dem kürzesten Weg"). Empty
// when nothing is proven or a length is beyond the doubles.
QString Gap(double best, double lowerBound);
// The names of the route's places joined by " - "; names[i] is place i's name.
QString Route(const QStringList &names, const std::vector<std::int32_t> &places);

} // namespace RunText

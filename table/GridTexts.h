// GridTexts: what a change of the place list puts into the window, built from
// the places and the distance memory.
//
// With n places the grid has n + 1 columns and rows, addressed (column, row):
// "Entfernung" in (0, 0), the names in row 0 and column 0, "0" on the
// diagonal, and in every other cell (c, r) the remembered distance between
// place c - 1 and place r - 1 as distance text (2 decimals), or nothing. Every
// cell is written, whatever it held before.
//
// Each selector holds "Beliebig" and then the places; its selection stays by
// position, and nothing selected before becomes the first place.
#pragma once

#include "table/CellTexts.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace GridTexts {

inline const QString kCorner = QStringLiteral("Entfernung");
inline const QString kAny = QStringLiteral("Beliebig");
inline const QString kDiagonal = QStringLiteral("0");

// The remembered distance of a pair of names, if any.
using Lookup = std::function<std::optional<double>(QStringView first, QStringView second)>;
// Hands visit(i, j, distance) each remembered pair of places i < j, once; the
// distance of (i, j) is that of (j, i), as the memory keeps pairs unordered.
using PairVisit = std::function<void(int i, int j, double distance)>;
using KnownPairs = std::function<void(const QStringList &places, const PairVisit &visit)>;

// `places` are at most PlaceList::kMaxPlaces: the callers check the count
// (PlaceList::CheckCount) before anything changes.
void Fill(TCellTexts &cells, const QStringList &places, const KnownPairs &known);
// KnownPairs that asks `lookup` once for each pair i < j, the earlier place first.
KnownPairs AskEachPair(Lookup lookup);

// The names in a grid's heading row, as a run reads them.
QStringList Names(const TCellTexts &cells);

QStringList SelectorItems(const QStringList &places);
// The selection a selector keeps when its items are refilled (-1: none before).
inline int KeptSelection(int previous) { return previous < 0 ? 1 : previous; }

} // namespace GridTexts

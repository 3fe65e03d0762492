// PlaceList: the places of the place list's text, in order.
//
// The text is split at line breaks only, so a long name that the box wraps on
// screen stays one place. An empty line is a place with an empty name; a line
// break at the very end adds none. Names are taken as they stand, but for the
// character U+0000, which no name holds: the distance memory and the settings
// file end a name at it, so a name with it would lose its distances.
#pragma once

#include <QString>
#include <QStringList>

namespace PlaceList {

// The most places the program takes. A grid of this size still rebuilds at
// every keystroke without a noticeable wait and fits in a few hundred megabytes.
inline constexpr qsizetype kMaxPlaces = 2000;

// The place list a window starts with.
inline const QString kStartPlaces = QStringLiteral("Ort 1\nOrt 2\nOrt 3\nOrt 4\n");

// Throws as CheckCount does for a text of too many lines, before any name is made.
QStringList FromText(const QString &text);
// The text for `names`: one line each, every line ending with a line break
// (so a last empty name stays a place).
QString ToText(const QStringList &names);

// Throws std::length_error with a German message naming the limit when
// `count` places are more than the program takes.
void CheckCount(qsizetype count);

} // namespace PlaceList

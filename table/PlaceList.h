// PlaceList: the places of the place list's text, in order.
//
// The text is split at line breaks only, so a long name that the box wraps on
// screen stays one place. An empty line is a place with an empty name; a line
// break at the very end adds none. Names are taken as they stand.
#pragma once

#include <QString>
#include <QStringList>

namespace PlaceList {

QStringList FromText(const QString &text);

} // namespace PlaceList

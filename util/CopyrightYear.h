// The year in the rights notice of the About box.
#pragma once

#include <QString>

// Replaces the first "XXXX" in `notice` by `year` in decimal digits; a notice
// without the placeholder gets the year put in front.
QString PutYear(const QString &notice, int year);

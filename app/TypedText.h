// The text of a text box as the user typed it: its lines joined by "\n" and
// every other character kept. QTextDocument::toPlainText would turn no-break
// spaces into spaces and U+2028 into line breaks, so a place name could change
// or split in two on its way into the grid, the memory and the files.
#pragma once

#include <QString>

class QTextDocument;

QString TypedText(const QTextDocument &document);

#include "app/TypedText.h"

#include <QTextDocument>

QString TypedText(const QTextDocument &document)
{
    // The raw text separates the document's lines (its blocks) with U+2029;
    // what the user typed never contains one, since typing it starts a new line.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// Reads back what a test printed to PDF, through poppler's command-line tools.
#pragma once

#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

struct TPdfWord {
    QString text;
    QRectF box; // in points, from the page's top left corner
};

struct TPdfPage {
    QSizeF size; // in points
    std::vector<TPdfWord> words;
};

// The fields that pdfinfo reports ("Title", "Pages", ...). Fails the test when
// the tool cannot run.
QMap<QString, QString> PdfInfo(const QString &path);

// Every page with the positions of its words (pdftotext -bbox).
std::vector<TPdfPage> PdfWords(const QString &path);

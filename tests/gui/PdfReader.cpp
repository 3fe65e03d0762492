/*
 * Runs poppler's pdfinfo and pdftotext as child processes and turns their output into a map of
 * fields and a list of pages with word boxes. Both readers share one runner, which waits for the
 * tool to end. A tool that does not start, takes too long or exits with an error is recorded as a
 * test failure without an exception, so callers carry on with empty or partial results.
 */
#include "PdfReader.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QByteArray RunTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(60000);
    EXPECT_TRUE(finished) << program.toStdString() << " did not run (poppler-utils installed?)";
    if (!finished) {
        process.kill();
        // Lets the killed process end before its QProcess object is destroyed.
        process.waitForFinished(5000);
        return {};
    }
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

double Attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1StringView(name)).toDouble();
}

} // namespace

QMap<QString, QString> PdfInfo(const QString &path)
{
    QMap<QString, QString> info;
    const QString out = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {path}));
    for (const QString &line : out.split(u'\n')) {
        // Only the first colon separates, so "Title: A: B" gives the field Title with the value
        // "A: B".
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

std::vector<TPdfPage> PdfWords(const QString &path)
{
    std::vector<TPdfPage> pages;
    QXmlStreamReader xml(
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.push_back({QSizeF(Attribute(xml, "width"), Attribute(xml, "height")), {}});
        } else if (xml.name() == u"word" && !pages.empty()) {
            const QPointF topLeft(Attribute(xml, "xMin"), Attribute(xml, "yMin"));
            const QPointF bottomRight(Attribute(xml, "xMax"), Attribute(xml, "yMax"));
            // readElementText() moves the reader on to the end tag, so the box has to be read from
            // the attributes first.
            pages.back().words.push_back({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return pages;
}

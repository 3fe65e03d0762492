// One job end to end through a real print spooler. scripts/test.sh sets up a
// CUPS queue that writes PDF files, makes it this process's default printer
// through PRINTER (not the system's) and names it and its output folder in
// TRASSILO_TEST_QUEUE and TRASSILO_TEST_QUEUE_OUT.
// Anywhere else the test is skipped, so that it never prints on a real printer.
#include "PdfReader.h"
#include "WidgetTestSupport.h"
#include "app/FileDialog.h"
#include "app/ResultPrinter.h"
#include "app/RouteSheetDialog.h"
#include "table/DistanceText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString Env(const char *name) { return qEnvironmentVariable(name); }

QStringList PdfFiles(const QDir &dir)
{
    return dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

bool QueueIsEmpty(const QString &queue)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    return lpstat.waitForFinished(10000) && lpstat.exitCode() == 0 &&
           lpstat.readAllStandardOutput().trimmed().isEmpty();
}

// The files that arrived in `out` once the queue has finished its jobs, or after two minutes.
QStringList ArrivedFiles(const QString &queue, const QDir &out, const QStringList &before)
{
    QElapsedTimer clock;
    clock.start();
    QStringList arrived;
    do {
        QThread::msleep(250);
        arrived = PdfFiles(out);
        for (const QString &old : before)
            arrived.removeAll(old);
    } while ((arrived.isEmpty() || !QueueIsEmpty(queue)) && clock.elapsed() < 120000);
    return arrived;
}

} // namespace

TEST(Spooler, JobArrivesWithItsTitleAndEveryPage)
{
    const QString queue = Env("TRASSILO_TEST_QUEUE");
    const QDir out(Env("TRASSILO_TEST_QUEUE_OUT"));
    if (queue.isEmpty() || QPrinterInfo::defaultPrinter().printerName() != queue)
        GTEST_SKIP() << "no test print queue is the default printer (scripts/test.sh sets one up)";
    const QStringList before = PdfFiles(out);

    TMainForm form;
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Ort %1 - Ort %2").arg(i).arg(i + 1);
    form.ui()->Memo2->setPlainText(lines.join(u'\n'));
    TMessageBox::clearShown();
    form.ui()->Drucken1->trigger();
    ASSERT_TRUE(TMessageBox::shown().empty()) << TMessageBox::shown().front().text.toStdString();
    QPrinter &spooled = form.resultPrinter().printer();
    ASSERT_EQ(spooled.printerName(), queue);

    // The same text laid out on the same page by a PDF printer gives the page count to expect.
    QTemporaryDir dir;
    TResultPrinter reference;
    reference.printer().setOutputFormat(QPrinter::PdfFormat);
    reference.printer().setOutputFileName(dir.filePath(QStringLiteral("reference.pdf")));
    reference.printer().setResolution(spooled.resolution());
    reference.printer().setPageLayout(spooled.pageLayout());
    reference.print(*form.ui()->Memo2->document(), QStringLiteral("Optimaler Weg"));
    const QString pages =
        PdfInfo(dir.filePath(QStringLiteral("reference.pdf"))).value(QStringLiteral("Pages"));
    ASSERT_GT(pages.toInt(), 1);

    const QStringList arrived = ArrivedFiles(queue, out, before);
    ASSERT_EQ(arrived.size(), 1) << "no job arrived in " << out.path().toStdString();
    EXPECT_TRUE(arrived.front().contains(QStringLiteral("Optimaler_Weg"))) << arrived.front().toStdString();
    const auto info = PdfInfo(out.filePath(arrived.front()));
    EXPECT_EQ(info.value(QStringLiteral("Pages")), pages);
    EXPECT_TRUE(info.value(QStringLiteral("Title")).contains(QStringLiteral("Optimaler Weg")));
}

// The spooler's PDF keeps the pages but not the text (its fonts lose their
// character map), so the words are read from the same sheet printed to a PDF
// file; the spooled job must match it page for page.
TEST(Spooler, RouteSheetArrivesAsItsLegsPrint)
{
    const QString queue = Env("TRASSILO_TEST_QUEUE");
    const QDir out(Env("TRASSILO_TEST_QUEUE_OUT"));
    if (queue.isEmpty() || QPrinterInfo::defaultPrinter().printerName() != queue)
        GTEST_SKIP() << "no test print queue is the default printer (scripts/test.sh sets one up)";
    const QStringList before = PdfFiles(out);

    const DistanceText::TSeparatorOverride comma(QStringLiteral(","));
    std::vector<TRouteLeg> legs;
    for (int i = 1; i <= 150; ++i)
        legs.push_back({QStringLiteral("Ort %1").arg(i), QStringLiteral("Ort %1").arg(i + 1), 2.5, 2.5 * i});
    TResultPrinter printer;
    TFileDialog exportDialog(TFileDialog::Kind::Save, TFileDialog::Content::RouteSheet);
    TRouteSheetDialog sheet(nullptr, printer, exportDialog);
    sheet.setSheet({QStringLiteral("rund.weg"), QDate(2026, 12, 16), QStringLiteral("Ort 1"),
                    QStringLiteral("Beliebig")},
                   legs);
    sheet.printLegs();
    ASSERT_EQ(printer.printer().printerName(), queue);

    QTemporaryDir dir;
    TResultPrinter reference;
    reference.printer().setOutputFormat(QPrinter::PdfFormat);
    reference.printer().setOutputFileName(dir.filePath(QStringLiteral("reference.pdf")));
    reference.printer().setResolution(printer.printer().resolution());
    reference.printer().setPageLayout(printer.printer().pageLayout());
    reference.print(*sheet.document(), QStringLiteral("Wegliste"));
    QStringList words;
    for (const TPdfPage &page : PdfWords(dir.filePath(QStringLiteral("reference.pdf"))))
        for (const TPdfWord &word : page.words)
            words << word.text;
    EXPECT_TRUE(words.join(u' ').contains(QStringLiteral("150 Ort 150 Ort 151 2,50 375,00")))
        << words.join(u' ').right(300).toStdString();
    const QString pages =
        PdfInfo(dir.filePath(QStringLiteral("reference.pdf"))).value(QStringLiteral("Pages"));
    ASSERT_GT(pages.toInt(), 1);

    const QStringList arrived = ArrivedFiles(queue, out, before);
    ASSERT_EQ(arrived.size(), 1) << "no job arrived in " << out.path().toStdString();
    EXPECT_TRUE(arrived.front().contains(QStringLiteral("Wegliste"))) << arrived.front().toStdString();
    EXPECT_EQ(PdfInfo(out.filePath(arrived.front())).value(QStringLiteral("Pages")), pages);
}

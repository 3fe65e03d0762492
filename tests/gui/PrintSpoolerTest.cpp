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

class Spooler : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (queue_.isEmpty() || QPrinterInfo::defaultPrinter().printerName() != queue_)
            GTEST_SKIP() << "no test print queue is the default printer (scripts/test.sh sets one up)";
        before_ = PdfFiles(out_);
    }

    // `document` laid out on the same page by a PDF printer: the pages to expect. Returns its file.
    QString printReference(const QTextDocument &document, const QString &title, const QPrinter &like)
    {
        TResultPrinter reference;
        reference.printer().setOutputFormat(QPrinter::PdfFormat);
        reference.printer().setOutputFileName(dir_.filePath(QStringLiteral("reference.pdf")));
        reference.printer().setResolution(like.resolution());
        reference.printer().setPageLayout(like.pageLayout());
        reference.print(document, title);
        return reference.printer().outputFileName();
    }

    // The one job that arrived, with its title in the file name and the pages of `reference`.
    void expectArrived(const QString &fileTitle, const QString &reference)
    {
        const QString pages = PdfInfo(reference).value(QStringLiteral("Pages"));
        ASSERT_GT(pages.toInt(), 1);
        // The other test's job may come through the same queue at the same time.
        const QStringList arrived = ArrivedFiles(queue_, out_, before_).filter(fileTitle);
        ASSERT_EQ(arrived.size(), 1) << "no job " << fileTitle.toStdString() << " arrived in "
                                     << out_.path().toStdString();
        arrivedInfo_ = PdfInfo(out_.filePath(arrived.front()));
        EXPECT_EQ(arrivedInfo_.value(QStringLiteral("Pages")), pages);
    }

    const QString queue_ = Env("TRASSILO_TEST_QUEUE");
    const QDir out_{Env("TRASSILO_TEST_QUEUE_OUT")};
    QStringList before_;
    QTemporaryDir dir_;
    QMap<QString, QString> arrivedInfo_;
};

} // namespace

TEST_F(Spooler, JobArrivesWithItsTitleAndEveryPage)
{
    TMainForm form;
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Ort %1 - Ort %2").arg(i).arg(i + 1);
    form.ui()->Memo2->setPlainText(lines.join(u'\n'));
    TMessageBox::clearShown();
    form.ui()->Drucken1->trigger();
    ASSERT_TRUE(TMessageBox::shown().empty()) << TMessageBox::shown().front().text.toStdString();
    QPrinter &spooled = form.resultPrinter().printer();
    ASSERT_EQ(spooled.printerName(), queue_);

    expectArrived(QStringLiteral("Optimaler_Weg"),
                  printReference(*form.ui()->Memo2->document(), QStringLiteral("Optimaler Weg"), spooled));
    EXPECT_TRUE(arrivedInfo_.value(QStringLiteral("Title")).contains(QStringLiteral("Optimaler Weg")));
}

// The spooler's PDF keeps the pages but not the text (its fonts lose their
// character map), so the words are read from the same sheet printed to a PDF
// file; the spooled job must match it page for page.
TEST_F(Spooler, RouteSheetArrivesAsItsLegsPrint)
{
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
    ASSERT_EQ(printer.printer().printerName(), queue_);

    const QString reference =
        printReference(*sheet.document(), QStringLiteral("Wegliste"), printer.printer());
    QStringList words;
    for (const TPdfPage &page : PdfWords(reference))
        for (const TPdfWord &word : page.words)
            words << word.text;
    EXPECT_TRUE(words.join(u' ').contains(QStringLiteral("150 Ort 150 Ort 151 2,50 375,00")));
    expectArrived(QStringLiteral("Wegliste"), reference);
}

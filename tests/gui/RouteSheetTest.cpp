// "Wegliste...": the last run's route as a table of legs, copied, exported and
// printed from its own window.
#include "FileTestSupport.h"
#include "ModalDialog.h"
#include "PdfReader.h"
#include "WidgetTestSupport.h"

#include "app/FileDialog.h"
#include "app/ResultPrinter.h"
#include "app/RouteSheetDialog.h"
#include "ui_RouteSheetDialog.h"

#include <QClipboard>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The words of every page of a PDF, each page's words joined by spaces.
QStringList PageTexts(const QString &pdf)
{
    // Line breaks and table cells both end up as single spaces, so tests can search for a whole
    // table row as one phrase.
    QStringList pages;
    for (const TPdfPage &page : PdfWords(pdf)) {
        QStringList words;
        for (const TPdfWord &word : page.words)
            words << word.text;
        pages << words.join(u' ');
    }
    return pages;
}

class RouteSheet : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TFileDialog::clearShown();
        // Set after the base set-up, because the printer belongs to the form. Printing then goes
        // to a file in the temporary folder that the tests can read back.
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setOutputFileName(dir_.filePath(QStringLiteral("wegliste.pdf")));
    }
    QPrinter &printer() { return form->resultPrinter().printer(); }

    // Four places on a line, 10 km apart, as a round trip from "Ort 2".
    void runRoundTrip()
    {
        // The distance is 10 times the difference of the indexes, so column 1, row 3 gets 20. The
        // diagonal is left alone.
        TStringGrid &grid = *ui().StringGrid1;
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 4; ++r)
                if (c != r)
                    grid.setCell(c, r, QString::number(10 * std::abs(c - r)));
        ui().ComboBox1->setCurrentIndex(2);
        ui().ComboBox2->setCurrentIndex(2);
        ui().BerechnenBtn->click();
    }

    QTemporaryDir dir_;
};

// Uses every button of the sheet in one session and then checks the clipboard, the exported file
// and the PDF against the same four legs.
TEST_F(RouteSheet, CopiesExportsAndPrintsTheLegsOfTheLastRun)
{
    EXPECT_FALSE(ui().Wegliste1->isEnabled()) << "no route yet";
    runRoundTrip();
    ASSERT_TRUE(ui().Wegliste1->isEnabled());
    const QString csv = dir_.filePath(QStringLiteral("wegliste.csv"));
    WithModalDialog([this] { ui().Wegliste1->trigger(); },
                    [&](QDialog *shown) {
                        auto *sheet = qobject_cast<TRouteSheetDialog *>(shown);
                        // A failed assertion leaves only this lambda; the sheet then stays open
                        // until the guard in WithModalDialog rejects it.
                        ASSERT_NE(sheet, nullptr);
                        EXPECT_EQ(sheet->ui()->LegsTable->rowCount(), 4);
                        EXPECT_TRUE(sheet->ui()->HeadLabel->text().contains(u"Start: Ort 2\nZiel: Ort 2"));
                        sheet->ui()->CopyButton->click();
                        // The name has to be set before the click, since the export asks for it at
                        // once.
                        TFileDialog::setNextFileName(csv);
                        sheet->ui()->ExportButton->click();
                        sheet->ui()->PrintButton->click();
                        // Closing the sheet ends the modal call, and the checks below run only
                        // after that.
                        sheet->ui()->CloseButton->click();
                    });
    // The places span 30 km, so a round trip takes at least 60: 10 + 20 + 10 + 20, which the last
    // column adds up leg by leg.
    const QString legs = QStringLiteral("Nr.\tVon\tNach\tEntfernung\tSumme\n"
                                        "1\tOrt 2\tOrt 1\t10,00\t10,00\n"
                                        "2\tOrt 1\tOrt 3\t20,00\t30,00\n"
                                        "3\tOrt 3\tOrt 4\t10,00\t40,00\n"
                                        "4\tOrt 4\tOrt 2\t20,00\t60,00\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), legs);
    // The export is the clipboard table with semicolons for tabs, CRLF line ends and a byte order
    // mark.
    EXPECT_EQ(ReadAll(csv),
              TableText::EncodeWithBom(
                  QString(legs).replace(u'\t', u';').replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    ASSERT_EQ(TFileDialog::shown().size(), 1u);
    EXPECT_EQ(TFileDialog::shown().front().title, "Wegliste exportieren");
    EXPECT_TRUE(TMessageBox::shown().empty()) << TMessageBox::shown().front().text.toStdString();
    const QStringList pages = PageTexts(printer().outputFileName());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.front().contains(u"Start: Ort 2 Ziel: Ort 2 Gesamt: 60,00 km"))
        << pages.front().toStdString();
    EXPECT_TRUE(pages.front().contains(u"4 Ort 4 Ort 2 20,00 60,00")) << pages.front().toStdString();
}

// A sheet from the earlier run would no longer belong to the places now in the window, so the
// command must be disabled again.
TEST_F(RouteSheet, OpeningAProjectPutsTheLastRunsSheetAway)
{
    runRoundTrip();
    ASSERT_TRUE(ui().Wegliste1->isEnabled());
    TFileDialog::setNextFileName(TestData(QStringLiteral("project/solved.weg")));
    ui().ffnen1->trigger();
    EXPECT_FALSE(ui().Wegliste1->isEnabled());
}

// Builds the sheet directly with made-up legs, without a calculation and without showing the
// window, and prints it through the form's printer into the PDF set up above.
TEST_F(RouteSheet, TwoThousandLegsBreakIntoPagesThatRepeatTheHeadings)
{
    std::vector<TRouteLeg> legs;
    for (int i = 1; i <= 2000; ++i)
        legs.push_back({QStringLiteral("Ort %1").arg(i), QStringLiteral("Ort %1").arg(i + 1), 1.5, 1.5 * i});
    TFileDialog exportDialog(TFileDialog::Kind::Save, TFileDialog::Content::RouteSheet);
    TRouteSheetDialog sheet(form.get(), form->resultPrinter(), exportDialog);
    sheet.setSheet({QStringLiteral("touren.weg"), QDate(2026, 12, 16), QStringLiteral("Ort 1"),
                    QStringLiteral("Beliebig")},
                   legs);
    sheet.printLegs();
    const QStringList pages = PageTexts(printer().outputFileName());
    // More than 20 pages means fewer than 100 legs a page on average, so there are plenty of page
    // breaks for the heading check below.
    ASSERT_GT(pages.size(), 20);
    EXPECT_TRUE(pages.front().startsWith(u"Projekt: touren.weg Datum: 16.12.2026"))
        << pages.front().toStdString();
    for (const QString &page : pages)
        EXPECT_TRUE(page.contains(u"Nr. Von Nach Entfernung Summe")) << page.left(80).toStdString();
    // The last leg must be on the last page, with 2000 times 1.5 as its sum, written without a
    // thousands separator.
    EXPECT_TRUE(pages.back().contains(u"2000 Ort 2000 Ort 2001 1,50 3000,00")) << pages.back().toStdString();
}

} // namespace

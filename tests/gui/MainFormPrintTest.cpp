// "Drucken..." and "Drucker einrichten..." against a printer that writes PDF,
// read back with poppler's tools.
#include "ModalDialog.h"
#include "PdfReader.h"
#include "WidgetTestSupport.h"
#include "app/ResultPrinter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QString NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Zeile %1 Ort-%1 - Ort-%2").arg(i).arg(i + 1);
    return lines.join(u'\n');
}

// The words of all pages, in reading order, joined by spaces.
QString AllText(const std::vector<TPdfPage> &pages)
{
    QStringList words;
    for (const TPdfPage &page : pages)
        for (const TPdfWord &word : page.words)
            words << word.text;
    return words.join(u' ');
}

QRectF InkBox(const TPdfPage &page)
{
    QRectF box;
    for (const TPdfWord &word : page.words)
        box = box.isNull() ? word.box : box.united(word.box);
    return box;
}

class ResultPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setOutputFileName(pdf());
        TMessageBox::clearShown();
    }

    QPrinter &printer() { return form_.resultPrinter().printer(); }
    QString pdf() const { return dir_.filePath(QStringLiteral("result.pdf")); }
    void setResult(const QString &text) { form_.ui()->Memo2->setPlainText(text); }

    QTemporaryDir dir_;
    TMainForm form_;
};

TEST_F(ResultPrint, EmptyBoxGivesOneBlankPageUnderTheJobTitle)
{
    setResult(QString());
    form_.Drucken1Click();
    const auto info = PdfInfo(pdf());
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Optimaler Weg"));
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    const auto pages = PdfWords(pdf());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].words.empty());
}

// Half the resolution, remainder dropped: 203 dpi gives 101 pixels, a hair
// less than half an inch, which the positions in the PDF must show.
class ResultPrintAt : public ResultPrint, public ::testing::WithParamInterface<int> {};

TEST_P(ResultPrintAt, LongTextRunsPageAfterPageInsideHalfInchMargins)
{
    const int dpi = GetParam();
    printer().setResolution(dpi);
    const int lineCount = 240;
    const QString longLine = QStringLiteral("Weg:") + QStringLiteral(" Ortsname").repeated(60);
    setResult(longLine + u'\n' + NumberedLines(lineCount));
    form_.Drucken1Click();
    ASSERT_TRUE(TMessageBox::shown().empty()) << TMessageBox::shown().front().text.toStdString();

    const auto pages = PdfWords(pdf());
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(PdfInfo(pdf()).value(QStringLiteral("Pages")), QString::number(pages.size()));
    const double margin = (dpi / 2) * 72.0 / dpi;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const TPdfPage &page = pages[i];
        const QRectF ink = InkBox(page);
        ASSERT_FALSE(ink.isNull());
        EXPECT_NEAR(ink.left(), margin, 0.05);
        EXPECT_NEAR(ink.top(), margin, 0.1);
        EXPECT_LE(ink.right(), page.size.width() - margin + 0.05);
        EXPECT_LE(ink.bottom(), page.size.height() - margin + 0.05);
        if (i + 1 < pages.size()) { // full pages reach down to the bottom margin
            EXPECT_GT(ink.bottom(), page.size.height() - margin - 3 * page.words.back().box.height());
        }
    }
    // Every line once, in order: none lost or repeated at a page break.
    QStringList expected;
    for (int i = 1; i <= lineCount; ++i)
        expected << QStringLiteral("Zeile %1 Ort-%1 - Ort-%2").arg(i).arg(i + 1);
    const QString text = AllText(pages);
    EXPECT_TRUE(text.startsWith(longLine.simplified()));
    EXPECT_TRUE(text.endsWith(expected.join(u' ')));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ResultPrintAt, ::testing::Values(1200, 300, 203),
                         [](const auto &param) { return std::to_string(param.param) + "dpi"; });

TEST_F(ResultPrint, SecondPrintWhileHandingOverIsRefused)
{
    // A document whose picture, loaded while the job is laid out, starts a
    // second print, the way a click arriving during the hand-over would.
    class TReentrantDocument : public QTextDocument {
    public:
        TReentrantDocument(TResultPrinter &printer, QString &refusal) : printer_(printer), refusal_(refusal)
        {
        }
        QVariant loadResource(int type, const QUrl &name) override
        {
            if (type != QTextDocument::ImageResource)
                return QTextDocument::loadResource(type, name);
            try {
                printer_.print(*this, QStringLiteral("zweiter Auftrag"));
            } catch (const std::runtime_error &e) {
                refusal_ = QString::fromUtf8(e.what());
            }
            QImage dot(4, 4, QImage::Format_RGB32);
            dot.fill(Qt::black);
            return dot;
        }

    private:
        TResultPrinter &printer_;
        QString &refusal_;
    };
    QString refusal;
    TReentrantDocument document(form_.resultPrinter(), refusal);
    document.setHtml(QStringLiteral("Minimale Entfernung: 12,00 km <img src=\"punkt.png\">"));
    form_.resultPrinter().print(document, QStringLiteral("Optimaler Weg"));
    EXPECT_EQ(refusal, QStringLiteral("Printing in progress"));
    // The first job is whole.
    EXPECT_EQ(PdfInfo(pdf()).value(QStringLiteral("Title")), QStringLiteral("Optimaler Weg"));
    EXPECT_EQ(AllText(PdfWords(pdf())), QStringLiteral("Minimale Entfernung: 12,00 km"));
    // And the printer takes the next job.
    setResult(QStringLiteral("danach"));
    form_.Drucken1Click();
    EXPECT_EQ(AllText(PdfWords(pdf())), QStringLiteral("danach"));
}

QDialogButtonBox *Buttons(QDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    EXPECT_NE(buttons, nullptr);
    return buttons;
}

TEST_F(ResultPrint, SetupDialogIsGermanAndCancelChangesNothing)
{
    const QString before = printer().outputFileName();
    const auto pageBefore = printer().pageLayout();
    WithModalDialog([&] { form_.Druckereinrichten1Click(); },
                    [&](QDialog *dialog) {
                        EXPECT_NE(qobject_cast<QPrintDialog *>(dialog), nullptr);
                        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Drucken"));
                        if (QDialogButtonBox *buttons = Buttons(dialog)) {
                            EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
                            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'),
                                      QStringLiteral("Abbrechen"));
                        }
                        dialog->reject();
                    });
    EXPECT_EQ(printer().outputFileName(), before);
    EXPECT_TRUE(printer().pageLayout().isEquivalentTo(pageBefore));
    EXPECT_TRUE(TMessageBox::shown().empty());
}

// What the dialog confirms holds for every later "Drucken...", without a question.
TEST_F(ResultPrint, PrinterChosenInSetupTakesTheNextPrints)
{
    const QString chosen = dir_.filePath(QStringLiteral("chosen.pdf"));
    WithModalDialog([&] { form_.Druckereinrichten1Click(); },
                    [&](QDialog *dialog) {
                        // Qt's own names for the printer list and the file field.
                        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
                        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
                        ASSERT_TRUE(printers && file) << "the print dialog's layout has changed";
                        printers->setCurrentIndex(printers->count() - 1); // the PDF file "printer"
                        file->setText(chosen);
                        dialog->accept();
                    });
    for (const QString &text : {QStringLiteral("erster"), QStringLiteral("zweiter")}) {
        setResult(text);
        form_.Drucken1Click();
        EXPECT_EQ(AllText(PdfWords(chosen)), text);
    }
    EXPECT_FALSE(QFile::exists(pdf()));
}

} // namespace

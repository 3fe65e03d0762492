#include "app/ResultPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <stdexcept>

namespace {

[[noreturn]] void ThrowNoPrinter()
{
    throw std::runtime_error("There is no default printer currently selected");
}

// Resets a flag however the scope is left.
class TBusy {
public:
    explicit TBusy(bool &flag) : flag_(flag) { flag_ = true; }
    ~TBusy() { flag_ = false; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    bool &flag_;
};

// The document laid out for the printer: its own copy, so that the result box
// keeps its layout, with no margin of its own and pages the size of `page`. The
// copy is the original's child, as in Qt's own printing, so that it loads images
// and other resources the way the original does.
std::unique_ptr<QTextDocument> LayOut(const QTextDocument &source, QPrinter &printer, QSizeF page)
{
    std::unique_ptr<QTextDocument> doc(source.clone(const_cast<QTextDocument *>(&source)));
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setDocumentMargin(0);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setPageSize(page);
    return doc;
}

} // namespace

TResultPrinter::TResultPrinter() = default;
TResultPrinter::~TResultPrinter() = default;

QPrinter &TResultPrinter::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool TResultPrinter::setup(QWidget *parent)
{
    QPrintDialog dialog(&printer(), parent);
    // It only chooses: the choice is confirmed with OK, printing is a command of its own.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    chosen_ = chosen_ || confirmed;
    return confirmed;
}

// Without a printer QPrinter quietly turns into a PDF writer with no file, so
// the target is checked here rather than left to the print engine.
void TResultPrinter::selectTarget()
{
    QPrinter &p = printer();
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty())
        return; // printing to a file
    if (!chosen_) {
        const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
        if (standard.isNull())
            ThrowNoPrinter();
        if (p.outputFormat() != QPrinter::NativeFormat || p.printerName() != standard.printerName()) {
            p.setOutputFormat(QPrinter::NativeFormat);
            p.setPrinterName(standard.printerName());
        }
    }
    if (p.outputFormat() != QPrinter::NativeFormat || QPrinterInfo::printerInfo(p.printerName()).isNull())
        ThrowNoPrinter();
}

void TResultPrinter::print(const QTextDocument &document, const QString &title)
{
    if (busy_)
        throw std::runtime_error("Printing in progress");
    const TBusy busy(busy_);
    selectTarget();
    QPrinter &p = printer();
    p.setDocName(title);
    p.setFullPage(false);
    // The page's coordinates start at the printable area.
    QPageLayout layout = p.pageLayout();
    layout.setMargins(layout.minimumMargins());
    p.setPageLayout(layout);

    const int mx = halfInch(p.logicalDpiX());
    const int my = halfInch(p.logicalDpiY());
    const QRect page = QRect(0, 0, p.width(), p.height()).adjusted(mx, my, -mx, -my);
    const std::unique_ptr<QTextDocument> doc = LayOut(document, p, page.size());

    QPainter painter;
    if (!painter.begin(&p))
        throw std::runtime_error("The printer could not start the document");
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pages = doc->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            p.newPage();
        const QRectF slice(0, double(i) * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(page.left(), page.top() - slice.top());
        painter.setClipRect(slice);
        // A line that only touches the page's edge belongs to the neighbouring
        // page; left in, it would be in this page's text, though clipped away.
        context.clip = slice.adjusted(0, 1, 0, -1);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end())
        throw std::runtime_error("The printer could not finish the document");
}

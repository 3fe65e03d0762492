#include "app/RouteSheetDialog.h"

#include "app/ErrorReport.h"
#include "app/ResultPrinter.h"
#include "table/DistanceText.h"
#include "table/TableFile.h"
#include "ui_RouteSheetDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

TRouteSheetDialog::TRouteSheetDialog(QWidget *parent, TResultPrinter &printer, TFileDialog &exportDialog)
    : QDialog(parent), ui_(std::make_unique<Ui::TRouteSheetDialog>()), printer_(printer),
      exportDialog_(exportDialog)
{
    ui_->setupUi(this);
    connect(ui_->CopyButton, &QPushButton::clicked, this, [this] { Guarded([this] { copyLegs(); }); });
    connect(ui_->ExportButton, &QPushButton::clicked, this, [this] { Guarded([this] { exportLegs(); }); });
    connect(ui_->PrintButton, &QPushButton::clicked, this, [this] { Guarded([this] { printLegs(); }); });
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

TRouteSheetDialog::~TRouteSheetDialog() = default;

void TRouteSheetDialog::setSheet(const TSheetHead &head, std::vector<TRouteLeg> legs)
{
    head_ = head;
    legs_ = std::move(legs);
    const QString separator = DistanceText::DecimalSeparator();
    ui_->HeadLabel->setText(RouteSheet::HeadLines(head_, legs_, separator).join(u'\n'));
    const TTableRows sheet = rows();
    QTableWidget *table = ui_->LegsTable;
    table->clear();
    table->setColumnCount(static_cast<int>(RouteSheet::kHeadings.size()));
    table->setHorizontalHeaderLabels(RouteSheet::kHeadings);
    table->setRowCount(static_cast<int>(sheet.size()) - 1);
    for (qsizetype r = 1; r < sheet.size(); ++r)
        for (qsizetype c = 0; c < sheet[r].size(); ++c) {
            auto *item = new QTableWidgetItem(sheet[r][c]);
            if (c == 0 || c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(static_cast<int>(r) - 1, static_cast<int>(c), item);
        }
    table->verticalHeader()->hide();
    table->resizeColumnsToContents();
}

TTableRows TRouteSheetDialog::rows() const
{
    return RouteSheet::Rows(legs_, DistanceText::DecimalSeparator());
}

void TRouteSheetDialog::copyLegs()
{
    QGuiApplication::clipboard()->setText(TableText::Write(rows(), TableText::kTab, u"\n"));
}

void TRouteSheetDialog::exportLegs()
{
    if (exportDialog_.Execute(this))
        TableFile::Write(exportDialog_.FileName, rows(),
                         TableText::FileSeparator(DistanceText::DecimalSeparator()));
}

void TRouteSheetDialog::printLegs() { printer_.print(*document(), QStringLiteral("Wegliste")); }

std::unique_ptr<QTextDocument> TRouteSheetDialog::document() const
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    cursor.insertText(RouteSheet::HeadLines(head_, legs_, DistanceText::DecimalSeparator()).join(u'\n'));
    cursor.insertBlock();
    const TTableRows sheet = rows();
    QTextTableFormat format;
    format.setHeaderRowCount(1); // the headings repeat on every page
    format.setCellPadding(2);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorder(0.5);
    format.setCellSpacing(0);
    QTextTable *table =
        cursor.insertTable(static_cast<int>(sheet.size()), static_cast<int>(sheet.front().size()), format);
    for (qsizetype r = 0; r < sheet.size(); ++r)
        for (qsizetype c = 0; c < sheet[r].size(); ++c)
            table->cellAt(static_cast<int>(r), static_cast<int>(c))
                .firstCursorPosition()
                .insertText(sheet[r][c]);
    return doc;
}

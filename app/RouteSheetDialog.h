// TRouteSheetDialog: the route of the last run as a table of legs, to copy
// (tab-separated, as the grid copies), to export as a CSV file (as "Tabelle
// exportieren..." writes one) and to print as a page of its own: the head
// lines, then the legs, whose headings repeat on every page.
#pragma once

#include "app/FileDialog.h"
#include "search/RouteSheet.h"

#include <QDialog>
#include <memory>
#include <vector>

class QTextDocument;
class TResultPrinter;
namespace Ui {
class TRouteSheetDialog;
}

class TRouteSheetDialog : public QDialog {
    Q_OBJECT
public:
    // `printer` and `exportDialog` belong to the main window and outlive the dialog.
    TRouteSheetDialog(QWidget *parent, TResultPrinter &printer, TFileDialog &exportDialog);
    ~TRouteSheetDialog() override;

    Ui::TRouteSheetDialog *ui() const { return ui_.get(); }

    void setSheet(const TSheetHead &head, std::vector<TRouteLeg> legs);

    void copyLegs();
    void exportLegs();
    void printLegs();
    // The page as it is printed.
    std::unique_ptr<QTextDocument> document() const;

private:
    TTableRows rows() const;

    std::unique_ptr<Ui::TRouteSheetDialog> ui_;
    TResultPrinter &printer_;
    TFileDialog &exportDialog_;
    TSheetHead head_;
    std::vector<TRouteLeg> legs_;
};

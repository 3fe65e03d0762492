// The route search run behind "Weg berechnen".
#include "app/MainForm.h"

#include "app/MessageBox.h"
#include "app/RouteSheetDialog.h"
#include "search/GridCheck.h"
#include "search/RunPlan.h"
#include "search/RunText.h"
#include "table/GridTexts.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// Adds one line of plain text at the end of the result box (a name that looks
// like markup stays text).
void AddLine(QTextEdit *box, const QString &line)
{
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    if (!box->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
}

// The order in which the controls switch is the one the window has always used.
void SwitchToRunning(Ui::TMainForm *ui)
{
    // The focus would fall to the result box, which keeps Esc for itself; the
    // cancel button takes it instead, so Esc cancels right after the click.
    const bool focusInResult = QApplication::focusWidget() == ui->Memo2;
    ui->BitBtn1->setEnabled(true);
    if (!focusInResult)
        ui->BitBtn1->setFocus();
    ui->BerechnenBtn->setEnabled(false);
    ui->Memo1->setEnabled(false);
    ui->ComboBox1->setEnabled(false);
    ui->ComboBox2->setEnabled(false);
    ui->StringGrid1->setEnabled(false);
    ui->ffnen1->setEnabled(false); // the grid and the selectors must stay as the run found them
    ui->Rckgngig1->setEnabled(false);
    ui->Wiederholen1->setEnabled(false);
}

// Clears the result box and gives the inputs back.
void SwitchToIdle(Ui::TMainForm *ui)
{
    ui->Memo2->clear();
    ui->ComboBox1->setEnabled(true);
    ui->ComboBox2->setEnabled(true);
    ui->BitBtn1->setEnabled(false);
    ui->BerechnenBtn->setEnabled(true);
    ui->Memo1->setEnabled(true);
    ui->StringGrid1->setEnabled(true);
    ui->ffnen1->setEnabled(true);
}

void ShowLines(QTextEdit *box, const QStringList &lines)
{
    box->clear();
    for (const QString &line : lines)
        AddLine(box, line);
}

} // namespace

void TMainForm::BerechnenBtnClick() { BerechneWeg(); }

void TMainForm::BitBtn1Click() { breakrender = true; }

void TMainForm::cancelKeyPressed()
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == ui()->Memo2 || ui()->Memo2->isAncestorOf(focus)))
        return; // the result box keeps its keys
    ui()->BitBtn1->click();
}

void TMainForm::BerechneWeg()
{
    if (inrender)
        return;
    inrender = true;
    const auto leave = qScopeGuard([this] {
        inrender = false;
        showUndoCommands();
        if (closeAfterRender_) {
            closeAfterRender_ = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });

    const TStringGrid &grid = *ui()->StringGrid1;
    TRunPlan plan(
        GridTexts::Names(grid.cells()), [&grid](int c, int r) { return grid.cell(c, r); },
        ui()->ComboBox1->currentIndex(), ui()->ComboBox2->currentIndex());
    if (plan.Verdict() == TRunPlan::TVerdict::GridError) {
        TMessageBox::show(this, RunText::kGridError, QString(), QMessageBox::Ok, QMessageBox::Critical);
        showFirstFault();
        return;
    }
    if (plan.Verdict() == TRunPlan::TVerdict::NothingToRun)
        return;

    QTextEdit *result = ui()->Memo2;
    try {
        result->clear();
        plan.Prepare();
        breakrender = false;
        AddLine(result, RunText::kStart);
        SwitchToRunning(ui());
        plan.Execute([&](const QStringList &lines) {
            ShowLines(result, lines);
            QCoreApplication::processEvents();
            return !breakrender;
        });
    } catch (...) {
        SwitchToIdle(ui());
        throw;
    }
    SwitchToIdle(ui());
    ShowLines(result, plan.ResultLines());
    keepRouteSheet(plan.Legs());
}

void TMainForm::keepRouteSheet(std::vector<TRouteLeg> legs)
{
    routeSheet_.head = {QFileInfo(projectFile_).fileName(), QDate::currentDate(),
                        ui()->ComboBox1->currentText(), ui()->ComboBox2->currentText()};
    routeSheet_.legs = std::move(legs);
    ui()->Wegliste1->setEnabled(!routeSheet_.legs.empty());
}

void TMainForm::Wegliste1Click()
{
    TRouteSheetDialog sheet(this, resultPrinter(), SaveDialog3);
    sheet.setSheet(routeSheet_.head, routeSheet_.legs);
    sheet.exec();
}

void TMainForm::showFirstFault()
{
    TStringGrid &grid = *ui()->StringGrid1;
    const auto fault =
        GridCheck::FirstFault(grid.columnCount() - 1, [&grid](int c, int r) { return grid.cell(c, r); });
    if (!fault)
        return;
    const QModelIndex cell = grid.model()->index(fault->second, fault->first);
    grid.setCurrentIndex(cell);
    grid.scrollTo(cell);
    grid.setFocus();
}

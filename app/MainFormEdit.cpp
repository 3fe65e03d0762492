// "Bearbeiten" and the table files: the text boxes (and an open cell editor)
// cut, copy and paste their text as usual; the grid copies its cells as a
// table and pastes tables, as spreadsheets exchange them.
#include "app/MainForm.h"

#include "app/AppIdentity.h"
#include "app/MessageBox.h"

#include "table/DistanceText.h"
#include "table/GridPaste.h"
#include "table/GridTable.h"
#include "table/PlaceList.h"
#include "table/Project.h"
#include "table/TableFile.h"
#include "ui_MainForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <algorithm>

namespace {

// An edit command on the focused control: `onText` on a text control (a text
// box or the grid's cell editor), `onGrid` on the grid, nothing elsewhere.
template <class TextCommand, class GridCommand>
void OnFocusedControl(QWidget *focus, const QWidget *grid, TextCommand onText, GridCommand onGrid)
{
    // The three text classes share no base class with cut, copy and paste, so the generic callback
    // is instantiated once for each type. A null focus fails every cast, so without a focused
    // control no command runs.
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        onText(line);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        onText(plain);
    else if (auto *rich = qobject_cast<QTextEdit *>(focus))
        onText(rich);
    else if (focus == grid)
        onGrid();
}

// The cells a command takes: the rectangle around the selection, else the
// current cell; the headings are never part of it. Empty when there is neither.
TCellRange ChosenCells(const TStringGrid &grid)
{
    const QItemSelection selection = grid.selectionModel()->selection();
    TCellRange range;
    if (!selection.isEmpty()) {
        // The edges start inverted, so the first part sets all four of them. Parts covering
        // columns 2 to 3 in row 4 and column 5 in rows 1 to 2 give left 2, top 1, right 5, bottom
        // 4, including cells between them that were not selected.
        range = {grid.columnCount(), grid.rowCount(), -1, -1};
        for (const QItemSelectionRange &part : selection) {
            range.left = std::min(range.left, part.left());
            range.top = std::min(range.top, part.top());
            range.right = std::max(range.right, part.right());
            range.bottom = std::max(range.bottom, part.bottom());
        }
    } else if (const QModelIndex current = grid.currentIndex(); current.isValid()) {
        range = {current.column(), current.row(), current.column(), current.row()};
    }
    // Column 0 and row 0 hold the headings. A selection lying wholly in column 0 ends up with left
    // 1 and right 0, a range without cells.
    range.left = std::max(range.left, 1);
    range.top = std::max(range.top, 1);
    return range;
}

void SelectCells(TStringGrid &grid, const TCellRange &range)
{
    const QAbstractItemModel *cells = grid.model();
    const QModelIndex first = cells->index(range.top, range.left);
    // NoUpdate moves the current cell without touching the selection; the select call after it
    // then replaces the old selection as a whole. The model's index takes the row first, hence top
    // before left.
    grid.selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    grid.selectionModel()->select(QItemSelection(first, cells->index(range.bottom, range.right)),
                                  QItemSelectionModel::ClearAndSelect);
}

} // namespace

void TMainForm::Ausschneiden1Click()
{
    OnFocusedControl(
        focusWidget(), ui()->StringGrid1, [](auto *text) { text->cut(); }, [this] { cutFromGrid(); });
}

void TMainForm::Kopieren1Click()
{
    OnFocusedControl(
        focusWidget(), ui()->StringGrid1, [](auto *text) { text->copy(); }, [this] { copyFromGrid(); });
}

void TMainForm::Einfgen1Click()
{
    TStringGrid *grid = ui()->StringGrid1;
    // A clipboard text that is no block falls through to the ordinary paste below and lands in the
    // editor at its cursor.
    if (QLineEdit *editor = grid->openEditor();
        editor && focusWidget() == editor && TableText::IsBlock(QGuiApplication::clipboard()->text())) {
        // More than one cell: into the grid at the edited cell, as a paste on the grid does.
        const QModelIndex at = grid->currentIndex();
        // The cell position is read before the editor closes. Saving and undo pass true here to
        // keep what was typed; this path passes false because the block is written from that cell
        // on.
        grid->finishEditing(false);
        grid->setFocus();
        pasteIntoGrid(at.column(), at.row());
        return;
    }
    OnFocusedControl(
        focusWidget(), grid, [](auto *text) { text->paste(); }, [this] { pasteIntoGrid(); });
}

void TMainForm::Allesmarkieren1Click()
{
    TStringGrid *grid = ui()->StringGrid1;
    OnFocusedControl(
        focusWidget(), grid, [](auto *text) { text->selectAll(); }, [grid] { grid->selectAll(); });
}

void TMainForm::Tabelleimportieren1Click()
{
    if (OpenDialog2.Execute(this))
        importTable(OpenDialog2.FileName);
}

void TMainForm::Tabelleexportieren1Click()
{
    if (SaveDialog2.Execute(this))
        exportTable(SaveDialog2.FileName);
}

void TMainForm::importTable(const QString &fname)
{
    // The file is read in full before applyTable starts, so a read that throws leaves the project
    // as it was.
    applyTable(TableFile::ReadTable(fname, DistanceText::DecimalSeparator()),
               QStringLiteral("Tabelle importieren"));
}

void TMainForm::exportTable(const QString &fname)
{
    const TStringGrid &grid = *ui()->StringGrid1;
    // The selection plays no part here, unlike in copyFromGrid.
    const TTableRows rows = GridTable::Rows(grid.cells(), GridTable::Whole(grid.columnCount()));
    TableFile::Write(fname, rows, TableText::FileSeparator(DistanceText::DecimalSeparator()));
}

void TMainForm::copyFromGrid()
{
    const TStringGrid &grid = *ui()->StringGrid1;
    const TCellRange chosen = ChosenCells(grid);
    if (chosen.IsEmpty())
        return;
    // CopyRange decides which cells go out for the chosen ones, while cutFromGrid empties the
    // chosen range itself.
    const TTableRows rows = GridTable::Rows(grid.cells(), GridTable::CopyRange(chosen, grid.columnCount()));
    QGuiApplication::clipboard()->setText(TableText::Write(rows, TableText::kTab, u"\n"));
}

void TMainForm::cutFromGrid()
{
    TStringGrid *grid = ui()->StringGrid1;
    const TCellRange chosen = ChosenCells(*grid);
    // The grid is disabled during a route search, which needs its cells unchanged, so cutting does
    // nothing then. Copying only reads and has no such check.
    if (chosen.IsEmpty() || !grid->isEnabled())
        return;
    // The copy must come first, because applyPaste empties the cells it reads.
    copyFromGrid();
    applyPaste(TGridPaste::Empty(chosen), QStringLiteral("Ausschneiden"));
    // Selected only now, because applyPaste rebuilds the grid.
    SelectCells(*grid, chosen);
}

void TMainForm::pasteIntoGrid()
{
    const TCellRange chosen = ChosenCells(*ui()->StringGrid1);
    // With nothing chosen the paste starts at column 1, row 1, the first cell past the headings.
    pasteIntoGrid(chosen.IsEmpty() ? 1 : chosen.left, chosen.IsEmpty() ? 1 : chosen.top);
}

void TMainForm::pasteIntoGrid(int col, int row)
{
    TStringGrid *grid = ui()->StringGrid1;
    if (!grid->isEnabled())
        return;
    TTableRows rows = TableText::Read(QGuiApplication::clipboard()->text(), TableText::kClipboardSeparators);
    if (rows.isEmpty())
        return;
    // A table that brings its own headings replaces the project's places and distances, so col and
    // row are not used for it.
    if (GridTable::Headings(rows)) {
        applyTable(GridTable::TableAsMeant(rows, DistanceText::DecimalSeparator()));
        return;
    }
    const QString note = GridTable::TakeAsMeant(rows, DistanceText::DecimalSeparator());
    const TGridPaste paste(rows, col, row);
    // The result is not used, so only an exception can stop the paste here. It would come before
    // applyPaste, leaving project and selection as they were.
    paste.CheckFits(grid->columnCount());
    applyPaste(paste, QStringLiteral("Einfügen"));
    SelectCells(*grid, paste.Range());
    tellOnce({note});
}

void TMainForm::applyTable(const TDistanceTable &table, const QString &step)
{
    // changeProject runs the change inside a grid rebuild and then refreshes the window, so the
    // notes appear over the new table. If SetTable throws, no notes are shown.
    changeProject([&] { project().SetTable(table.names, table.distances, step); });
    tellOnce(table.notes);
}

void TMainForm::tellOnce(const QStringList &notes)
{
    QStringList said = notes;
    // Callers may pass a blank note when there is nothing to say. A blank one, "a" and "b" make
    // one box with two lines; blanks alone make no box.
    said.removeAll(QString());
    if (!said.isEmpty())
        TMessageBox::show(this, said.join(u'\n'), kAppTitle, QMessageBox::Ok, QMessageBox::Information);
}

void TMainForm::applyPaste(const TGridPaste &paste, const QString &step)
{
    // Cutting arrives here too, as a paste of empty cells, so both take the same way through the
    // project.
    changeProject([&] { project().Paste(paste, step); });
}

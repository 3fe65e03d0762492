// The place list, the distance grid, the selectors and the distance memory:
// the window shows the project (TProject) and hands it what the user does.
#include "app/MainForm.h"

#include "app/TypedText.h"

#include "table/DistanceMemory.h"
#include "table/GridTexts.h"
#include "table/MerkeRec.h"
#include "table/Project.h"
#include "ui_MainForm.h"

#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// Shows `text` in the place list with the cursor after what changed.
void ShowPlaces(QPlainTextEdit *memo, const QString &text)
{
    const QString old = TypedText(*memo->document());
    if (old == text)
        return;
    const TTextEdit edit = TTextEdit::Between(old, text);
    const QSignalBlocker quiet(memo);
    memo->setPlainText(text);
    QTextCursor cursor(memo->document());
    cursor.setPosition(static_cast<int>(std::min(edit.at + edit.inserted.size(), text.size())));
    memo->setTextCursor(cursor);
}

} // namespace

void TMainForm::changeProject(const std::function<void()> &change)
{
    // The grid shows the project's cells, which the change may rebuild.
    const auto show = qScopeGuard([this] { showProject(); });
    ui()->StringGrid1->rebuild([&](TCellTexts &) { change(); });
}

void TMainForm::showProject()
{
    ShowPlaces(ui()->Memo1, project_->Places());
    placesUndoLevels_ = ui()->Memo1->document()->availableUndoSteps();
    QComboBox *boxes[] = {ui()->ComboBox1, ui()->ComboBox2};
    const QSignalBlocker quiet1(boxes[0]), quiet2(boxes[1]);
    if (shownLayout_ != project_->Layout()) {
        shownLayout_ = project_->Layout();
        const QStringList items = project_->SelectorItems();
        for (QComboBox *box : boxes) {
            box->clear();
            box->addItems(items);
        }
    }
    boxes[0]->setCurrentIndex(project_->Start());
    boxes[1]->setCurrentIndex(project_->Dest());
    showUndoCommands();
}

void TMainForm::showUndoCommands()
{
    const QString undo = project_->UndoName();
    const QString redo = project_->RedoName();
    ui()->Rckgngig1->setText(undo.isEmpty() ? QStringLiteral("Rückgängig")
                                            : QStringLiteral("Rückgängig: ") + undo);
    ui()->Wiederholen1->setText(redo.isEmpty() ? QStringLiteral("Wiederholen")
                                               : QStringLiteral("Wiederholen: ") + redo);
    ui()->Rckgngig1->setEnabled(!inrender && !undo.isEmpty());
    ui()->Wiederholen1->setEnabled(!inrender && !redo.isEmpty());
}

void TMainForm::Memo1Change()
{
    QTextDocument *document = ui()->Memo1->document();
    const QString text = TypedText(*document);
    // A keystroke that the text box adds to its last undo level belongs to the run of typing before.
    const int levels = document->availableUndoSteps();
    const bool continues = levels > 0 && levels == placesUndoLevels_;
    placesUndoLevels_ = levels;
    // Beyond the most places the list goes back to what it was; nothing else changes.
    changeProject([&] { project_->SetPlaces(text, continues); });
}

void TMainForm::StringGrid1SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGrid *grid = ui()->StringGrid1;
    grid->setCell(ARow, ACol, Value);
    if (ACol == ARow)
        grid->setCell(ARow, ACol, GridTexts::kDiagonal);
    // Only a finished edit is remembered: "1" on the way to "1.5" is not a distance the user gave.
    project_->EditCell(ACol, ARow, Value, !grid->typing());
    showUndoCommands();
}

void TMainForm::ComboBox1Change()
{
    project_->SetStart(ui()->ComboBox1->currentIndex());
    showUndoCommands();
}

void TMainForm::ComboBox2Change()
{
    project_->SetDest(ui()->ComboBox2->currentIndex());
    showUndoCommands();
}

void TMainForm::Rckgngig1Click()
{
    ui()->StringGrid1->finishEditing(true); // what was typed is a step of its own, undone first
    changeProject([this] { project_->Undo(); });
}

void TMainForm::Wiederholen1Click()
{
    ui()->StringGrid1->finishEditing(true);
    changeProject([this] { project_->Redo(); });
}

bool TMainForm::WeistDu(QStringView str1, QStringView str2, double &ent)
{
    const auto found = memory_->Find(str1, str2);
    if (found)
        ent = *found;
    return found.has_value();
}

void TMainForm::MerkeDir(QStringView str1, QStringView str2, double ent)
{
    memory_->Remember(str1.toString(), str2.toString(), ent); // a refused block: the array has said so
}

/*
 * Writes the user's typing into the cell item at once: the delegate's line edit passes each edit
 * to storeEditorText, which stores it through setCell and then emits setEditText. The grid's own
 * methods take (column, row) while Qt's take (row, column), so the two are swapped at every item
 * call. An item exists only once something was written to its cell; applyCellLook gives it flags
 * and colours then, and again when setFixed moves the boundary.
 */
#include "table/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

// Hands every change of the editor's text to the grid, not only the final one.
class TGridEditDelegate : public QStyledItemDelegate {
public:
    // The grid is also the QObject parent and so deletes the delegate; setItemDelegate takes no
    // ownership.
    explicit TGridEditDelegate(TStringGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int col = index.column(), row = index.row();
        // textEdited comes from the user's edits only, not from setText, so filling the editor is
        // not reported as an edit.
        QObject::connect(editor, &QLineEdit::textEdited, grid_,
                         [grid = grid_, col, row](const QString &text) { grid->storeEditorText(col, row, text); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // Goes through the grid, not the model, so that closing also emits setEditText, even where
        // the text is already stored.
        grid_->storeEditorText(index.column(), index.row(), static_cast<QLineEdit *>(editor)->text());
    }

private:
    TStringGrid *grid_;
};

TStringGrid::TStringGrid(QWidget *parent) : QTableWidget(5, 5, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(24);
    setItemDelegate(new TGridEditDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setFixed(1, 1);
}

QString TStringGrid::cell(int col, int row) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void TStringGrid::applyCellLook(QTableWidgetItem *it, int col, int row) const
{
    if (isFixed(col, row)) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(palette().button());
        it->setForeground(palette().buttonText());
    } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        // An empty variant clears the role, so a cell that was fixed before loses the heading's
        // colours and falls back to the view's.
        it->setData(Qt::BackgroundRole, QVariant());
        it->setData(Qt::ForegroundRole, QVariant());
    }
}

void TStringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem(text);
        applyCellLook(it, col, row);
        setItem(row, col, it);
    } else if (it->text() != text) {
        it->setText(text);
    }
}

void TStringGrid::setFixed(int cols, int rows)
{
    fixedCols_ = cols;
    fixedRows_ = rows;
    for (int c = 0; c < columnCount(); ++c)
        for (int r = 0; r < rowCount(); ++r)
            if (QTableWidgetItem *it = item(r, c))
                applyCellLook(it, c, r);
}

void TStringGrid::storeEditorText(int col, int row, const QString &text)
{
    setCell(col, row, text);
    emit setEditText(col, row, text);
}

#include "app/StringGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

// Hands every change of the editor's text to the grid, not only the final one.
class TGridEditDelegate : public QStyledItemDelegate {
public:
    explicit TGridEditDelegate(TStringGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int col = index.column(), row = index.row();
        QObject::connect(
            editor, &QLineEdit::textEdited, grid_,
            [grid = grid_, col, row](const QString &text) { grid->storeEditorText(col, row, text); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        grid_->storeEditorText(index.column(), index.row(), static_cast<QLineEdit *>(editor)->text());
    }

private:
    TStringGrid *grid_;
};

TStringGrid::TStringGrid(QWidget *parent) : QTableWidget(5, 5, parent), corner_(new QLabel(this))
{
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setMinimumSectionSize(24);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumWidth(64);
    verticalHeader()->setMaximumWidth(160); // a long name is cut, not the grid
    verticalHeader()->setTextElideMode(Qt::ElideRight);
    verticalHeader()->setSectionsClickable(false);
    setCornerButtonEnabled(false);
    corner_->setIndent(4);
    setItemDelegate(new TGridEditDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setRowHidden(0, true);
    setColumnHidden(0, true);
}

QString TStringGrid::cell(int col, int row) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void TStringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem(text);
        it->setFlags(isFixed(col, row) ? Qt::ItemIsEnabled
                                       : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(row, col, it);
    } else if (it->text() != text) {
        it->setText(text);
    }
    if (isFixed(col, row))
        showHeading(col, row, text);
}

void TStringGrid::setCells(int size, std::vector<QString> cells)
{
    setRowCount(size);
    setColumnCount(size);
    for (int c = 0; c < size; ++c)
        for (int r = 0; r < size; ++r)
            setCell(c, r, cells[static_cast<std::size_t>(c) * static_cast<std::size_t>(size) + r]);
}

void TStringGrid::showHeading(int col, int row, const QString &text)
{
    // Row 0 and column 0 are hidden; their texts label the other columns and rows.
    if (col == 0 && row == 0) {
        corner_->setText(text);
    } else if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    } else if (col == 0) {
        setVerticalHeaderItem(row, new QTableWidgetItem(text));
    }
}

void TStringGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    corner_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
}

void TStringGrid::storeEditorText(int col, int row, const QString &text)
{
    setCell(col, row, text);
    emit setEditText(col, row, text);
}

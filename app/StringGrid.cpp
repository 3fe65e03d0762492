#include "app/StringGrid.h"

#include "search/GridCheck.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kMaxHeadingWidth = 160;

// A distance cell whose text does not read stands out while it is typed, before any run refuses it.
const QColor kUnreadBackground(255, 214, 214);

bool IsUnreadDistance(const QModelIndex &index, const QString &text)
{
    return index.column() > 0 && index.row() > 0 && index.column() != index.row() && !text.isEmpty() &&
           !GridCheck::Reads(text);
}

} // namespace

// The grid's texts as a table model: row and column 0 hold the headings, which
// the view shows in its headers.
class TGridModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : cells->Size();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : cells->Size();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QString &text = cells->Cell(index.column(), index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return text;
        if ((role != Qt::BackgroundRole && role != Qt::ToolTipRole) || !IsUnreadDistance(index, text))
            return {};
        return role == Qt::ToolTipRole ? QVariant(GridCheck::Fault(text)) : QVariant(kUnreadBackground);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The tooltip shows a name that the heading cuts.
        if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !cells->Contains(section, 0))
            return {};
        return orientation == Qt::Horizontal ? cells->Cell(section, 0) : cells->Cell(0, section);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (index.column() == 0 || index.row() == 0)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    void cellChanged(int col, int row)
    {
        const QModelIndex at = index(row, col);
        emit dataChanged(at, at);
        if (row == 0)
            emit headerDataChanged(Qt::Horizontal, col, col);
        if (col == 0)
            emit headerDataChanged(Qt::Vertical, row, row);
    }
    void rebuild(const std::function<void(TCellTexts &)> &fill)
    {
        beginResetModel();
        const auto end = qScopeGuard([this] { endResetModel(); });
        fill(*cells);
    }
    void setCells(TCellTexts *shown)
    {
        beginResetModel();
        cells = shown ? shown : &own;
        endResetModel();
    }

    TCellTexts own;
    TCellTexts *cells = &own; // the texts shown: its own, or those of whoever set them
};

// Hands every change of the editor's text to the grid, not only the final one.
class TGridEditDelegate : public QStyledItemDelegate {
public:
    explicit TGridEditDelegate(TStringGrid *grid) : QStyledItemDelegate(grid), grid_(grid)
    {
        // Esc closes the editor without setModelData; the cell keeps what was typed.
        connect(this, &QAbstractItemDelegate::closeEditor, grid,
                [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                    if (hint == QAbstractItemDelegate::RevertModelCache && open_.isValid())
                        grid_->storeEditorText(open_.column(), open_.row(),
                                               grid_->cell(open_.column(), open_.row()), false);
                    open_ = QPersistentModelIndex();
                });
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int col = index.column(), row = index.row();
        open_ = index;
        editor->installEventFilter(grid_); // a paste of a block of cells goes to the grid
        QObject::connect(
            editor, &QLineEdit::textEdited, grid_,
            [grid = grid_, col, row](const QString &text) { grid->storeEditorText(col, row, text, true); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        open_ = QPersistentModelIndex();
        grid_->storeEditorText(index.column(), index.row(), static_cast<QLineEdit *>(editor)->text(), false);
    }

private:
    TStringGrid *grid_;
    mutable QPersistentModelIndex open_; // the cell whose editor is open, until its text is handed over
};

TStringGrid::TStringGrid(QWidget *parent)
    : QTableView(parent), model_(new TGridModel(this)), corner_(new QLabel(this))
{
    model_->own.Reset(5);
    setModel(model_);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setMinimumSectionSize(24);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumWidth(64);
    verticalHeader()->setMaximumWidth(kMaxHeadingWidth); // a long name is cut, not the grid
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
    setTabKeyNavigation(false);
    showHeadings();
}

const TCellTexts &TStringGrid::cells() const { return *model_->cells; }

void TStringGrid::setCells(TCellTexts *cells)
{
    model_->setCells(cells);
    showHeadings();
}

QString TStringGrid::cell(int col, int row) const
{
    return cells().Contains(col, row) ? cells().Cell(col, row) : QString();
}

void TStringGrid::setCell(int col, int row, const QString &text)
{
    if (!cells().Contains(col, row) || cells().Cell(col, row) == text)
        return;
    model_->cells->SetCell(col, row, text);
    model_->cellChanged(col, row);
    if (col == 0 && row == 0)
        showHeadings();
}

void TStringGrid::rebuild(const std::function<void(TCellTexts &)> &fill)
{
    model_->rebuild(fill);
    showHeadings();
}

// Row 0 and column 0 are hidden; their texts label the other columns and rows.
void TStringGrid::showHeadings()
{
    setRowHidden(0, true);
    setColumnHidden(0, true);
    corner_->setText(cell(0, 0));
    // The row headings are at least as wide as the corner's text, which sits above them.
    verticalHeader()->setMinimumWidth(std::clamp(corner_->sizeHint().width(), 64, kMaxHeadingWidth));
}

QLineEdit *TStringGrid::openEditor() const
{
    return state() == EditingState ? qobject_cast<QLineEdit *>(indexWidget(currentIndex())) : nullptr;
}

void TStringGrid::finishEditing(bool keep)
{
    QLineEdit *editor = openEditor();
    if (!editor)
        return;
    // As the editor's own keys do it, so the cell hears of it as of Enter or Esc.
    QAbstractItemDelegate *delegate = itemDelegate();
    if (keep)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, keep ? QAbstractItemDelegate::NoHint
                                            : QAbstractItemDelegate::RevertModelCache);
}

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The editor would paste the clipboard into itself, a whole table into one
    // cell; the window's paste decides instead.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return true;
    return QTableView::eventFilter(watched, event);
}

void TStringGrid::editCell(int col, int row)
{
    const QModelIndex at = model_->index(row, col);
    setCurrentIndex(at);
    edit(at);
}

void TStringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in an open editor would move to the next cell and edit it; it leaves the grid instead.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool leave = next || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (leave)
        focusNextPrevChild(next);
}

void TStringGrid::updateGeometries()
{
    QTableView::updateGeometries();
    corner_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
}

void TStringGrid::storeEditorText(int col, int row, const QString &text, bool typing)
{
    setCell(col, row, text);
    typing_ = typing;
    const auto reset = qScopeGuard([this] { typing_ = false; });
    emit setEditText(col, row, text);
}

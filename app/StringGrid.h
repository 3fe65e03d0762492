// TStringGrid: a grid of texts addressed (column, row), whose first row and
// column are fixed headings that cannot be edited. The heading cells are kept
// in the grid like every other cell (so a project can store them) and shown in
// the view's headers, which stay in sight while the distances scroll.
//
// The texts live in one TCellTexts behind a table model, so a grid of
// thousands of places costs no object per cell; the view paints only what it
// shows.
//
// Each heading shows its full name as a tooltip. An open editor leaves the
// paste key to the window's paste command.
//
// Tab and Backtab leave the grid for the next control (an open editor hands
// its text over first); the arrow keys move from cell to cell.
//
// setEditText(col, row, text) fires after the grid has stored the editor's
// text in the cell: on every change of the editor's text (typing() is true
// then) and once more when the editor closes, however it closes.
#pragma once

#include "table/CellTexts.h"

#include <QTableView>
#include <functional>

class QLabel;
class QLineEdit;
class TGridModel;

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr);

    int rowCount() const { return cells().Size(); }
    int columnCount() const { return cells().Size(); }
    QString cell(int col, int row) const;
    // A cell outside the grid's size is ignored.
    void setCell(int col, int row, const QString &text);
    bool isFixed(int col, int row) const { return col == 0 || row == 0; }
    const TCellTexts &cells() const;
    // Shows `cells` (owned by the caller, who keeps it alive while shown);
    // nullptr: the grid's own again.
    void setCells(TCellTexts *cells);
    // Lets `fill` write every cell of the grid (it may change the size), then shows them.
    void rebuild(const std::function<void(TCellTexts &)> &fill);

    // True while setEditText reports a change of an open editor's text, false
    // when it reports the text that the closing editor left in the cell.
    bool typing() const { return typing_; }
    // Makes (col, row) the current cell and opens its editor.
    void editCell(int col, int row);
    // The open cell editor, or nullptr.
    QLineEdit *openEditor() const;
    // Closes an open editor, handing its text over as a finished edit when `keep`,
    // else leaving the cell with what was typed so far.
    void finishEditing(bool keep);

signals:
    void setEditText(int col, int row, const QString &text);

private:
    friend class TGridEditDelegate;
    void storeEditorText(int col, int row, const QString &text, bool typing);
    void showHeadings();
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

    TGridModel *model_;
    QLabel *corner_;
    bool typing_ = false;
};

// TStringGrid: a grid of texts addressed (column, row), whose first rows and
// columns are fixed headings that cannot be edited.
//
// setEditText(col, row, text) fires after the grid has stored the editor's
// text in the cell: on every change of the editor's text and once more when
// the editor closes.
#pragma once

#include <QTableWidget>

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr);

    QString cell(int col, int row) const;
    // A cell outside the grid's size is ignored.
    void setCell(int col, int row, const QString &text);
    void setFixed(int cols, int rows);
    bool isFixed(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }

signals:
    void setEditText(int col, int row, const QString &text);

private:
    friend class TGridEditDelegate;
    void storeEditorText(int col, int row, const QString &text);
    void applyCellLook(QTableWidgetItem *item, int col, int row) const;

    int fixedCols_ = 1;
    int fixedRows_ = 1;
};

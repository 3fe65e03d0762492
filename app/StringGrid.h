// TStringGrid: a grid of texts addressed (column, row), whose first row and
// column are fixed headings that cannot be edited. The heading cells are kept
// in the grid like every other cell (so a project can store them) and shown in
// the view's headers, which stay in sight while the distances scroll.
//
// setEditText(col, row, text) fires after the grid has stored the editor's
// text in the cell: on every change of the editor's text and once more when
// the editor closes.
#pragma once

#include <QTableWidget>
#include <vector>

class QLabel;

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr);

    QString cell(int col, int row) const;
    // A cell outside the grid's size is ignored.
    void setCell(int col, int row, const QString &text);
    // Makes the grid size x size and fills every cell, column by column.
    void setCells(int size, std::vector<QString> cells);
    bool isFixed(int col, int row) const { return col == 0 || row == 0; }

signals:
    void setEditText(int col, int row, const QString &text);

private:
    friend class TGridEditDelegate;
    void storeEditorText(int col, int row, const QString &text);
    void showHeading(int col, int row, const QString &text);
    void updateGeometries() override;

    QLabel *corner_;
};

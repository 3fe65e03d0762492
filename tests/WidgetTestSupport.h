// Helpers shared by the widget tests.
#pragma once

#include "app/MainUnit.h"
#include "app/MessageBox.h"
#include "ui_MainForm.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

// The grid's texts, row by row, for readable comparisons.
inline QStringList GridRows(const TMainForm &form)
{
    QStringList rows;
    const TStringGrid *grid = form.ui()->StringGrid1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->cell(c, r);
        rows << cells.join(u'|');
    }
    return rows;
}

inline QStringList ComboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

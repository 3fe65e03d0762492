// Helpers shared by the widget tests.
#pragma once

#include "TestPrinting.h"
#include "app/MainForm.h"
#include "app/MessageBox.h"
#include "table/DistanceText.h"
#include "ui_MainForm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The grid's texts, row by row, cells joined by "|".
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

// Opens the cell's editor as a user would, types `text` key by key after
// clearing the editor's old text, and closes the editor with Enter.
inline void TypeIntoCell(TMainForm &form, int col, int row, const QString &text)
{
    TStringGrid *grid = form.ui()->StringGrid1;
    grid->editCell(col, row);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over once Enter is handled
}

// A main window as the user first sees it, with a comma as decimal separator
// and an answering message box.
class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TMessageBox::clearShown();
        form = std::make_unique<TMainForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        form.reset();
        TMessageBox::clearShown();
    }
    Ui::TMainForm &ui() { return *form->ui(); }
    void SetPlaces(const QString &text) { ui().Memo1->setPlainText(text); }

    DistanceText::TSeparatorOverride comma_{QStringLiteral(",")};
    std::unique_ptr<TMainForm> form;
};

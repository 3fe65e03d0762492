// The main window as its form gives it: titles, the tab order, the default
// buttons of its questions, resizing and the grid's corner heading.
#include "ModalDialog.h"
#include "WidgetTestSupport.h"

#include "app/AboutBox.h"
#include "app/ErrorReport.h"
#include "util/DynaArray.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTextEdit>

namespace {

using MainWindow = MainFormFixture;

// A property of the window as the X server has it, say
// _NET_WM_NAME(UTF8_STRING) = "Zelkaro Trassilo 1.0": the text after " = ".
QString PlatformProperty(const QWidget &window, const QString &name)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), name});
    if (!xprop.waitForFinished(10000))
        return "xprop did not answer";
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype equals = out.indexOf(" = ");
    return equals < 0 ? out : out.mid(equals + 3);
}

// The title the desktop shows: the window's _NET_WM_NAME.
QString PlatformTitle(const QWidget &window)
{
    const QString value = PlatformProperty(window, "_NET_WM_NAME");
    return value.startsWith(u'"') ? value.mid(1).chopped(1) : value;
}

// Runs only on a real X display (the CTest entry that starts Xvfb); the other
// platforms keep a window's title to themselves.
TEST(PlatformWindow, TitlesReadExactlyAsSet)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display";
    TMainForm form;
    TAboutBox about(&form);
    form.setAboutBox(&about);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(PlatformTitle(form), "Zelkaro Trassilo 1.0");

    WithModalDialog([&] { form.ui()->ber1->trigger(); },
                    [&](QDialog *dialog) {
                        EXPECT_EQ(PlatformTitle(*dialog), "Info");
                        dialog->accept();
                    });

    TMessageBox::setAnswering(false);
    WithModalDialog([&] { form.ui()->Neu1->trigger(); },
                    [&](QDialog *dialog) {
                        EXPECT_EQ(PlatformTitle(*dialog), "Datei/Neu");
                        dialog->reject();
                    });
    TMessageBox::setAnswering(true);
}

// A dock groups the window with its launcher when the window's X11 class is the
// StartupWMClass of the installed desktop entry.
TEST(PlatformWindow, ClassIsTheDesktopEntrysStartupClass)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display";
    QFile entry(TRASSILO_DESKTOP_ENTRY);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(entry.readAll());
    const QRegularExpressionMatch startupClass =
        QRegularExpression("^StartupWMClass=(.*)$", QRegularExpression::MultilineOption).match(text);
    ASSERT_TRUE(startupClass.hasMatch());
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // WM_CLASS(STRING) = "instance", "class"
    const QStringList names = PlatformProperty(form, "WM_CLASS").split(", ");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1], '"' + startupClass.captured(1) + '"');
}

// Tab goes from control to control in the form's order; neither the grid nor
// the result box keeps it for itself.
TEST_F(MainWindow, TabFollowsTheFormsOrder)
{
    TStringGrid *grid = ui().StringGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui().Memo2);
    QTest::keyClick(ui().Memo2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui().Memo1);
    EXPECT_EQ(ui().Memo2->toPlainText(), ""); // no tab character
    QTest::keyClick(ui().Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui().ComboBox1);
    QTest::keyClick(ui().ComboBox1, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ui().Memo1);

    // From an open cell editor, Tab hands the text over and leaves the grid.
    grid->editCell(2, 1);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "4");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), ui().Memo2);
    EXPECT_EQ(grid->cell(1, 2), "4");
    EXPECT_EQ(form->merke->count, 1u);
    for (const QLineEdit *open : grid->findChildren<QLineEdit *>())
        EXPECT_FALSE(open->isVisible()) << "an editor opened in the next cell";

    // The arrow keys still move from cell to cell.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex().column(), 3);
}

// Enter in the question of "Neu" answers "Ja", as the box of the form does.
TEST_F(MainWindow, EnterAnswersTheNeuQuestionWithYes)
{
    TMessageBox::setAnswering(false);
    WithModalDialog([&] { ui().Neu1->trigger(); },
                    [&](QDialog *dialog) {
                        auto *box = qobject_cast<QMessageBox *>(dialog);
                        ASSERT_NE(box, nullptr);
                        EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Yes);
                        EXPECT_EQ(box->defaultButton()->text(), "&Ja");
                        QTest::keyClick(box, Qt::Key_Return);
                    });
    TMessageBox::setAnswering(true);
    EXPECT_EQ(ui().Memo1->toPlainText(), "");
}

// The other boxes: a single OK is the default; the question at closing (whose
// Yes loses the remembered distances) defaults to No.
TEST_F(MainWindow, EveryBoxHasTheDefaultItsKindHas)
{
    ui().StringGrid1->setCell(2, 1, "");
    ui().BerechnenBtn->click();
    Guarded([] { throw std::runtime_error("Fehler"); });
    ASSERT_EQ(TMessageBox::shown().size(), 2u);
    EXPECT_EQ(TMessageBox::shown()[0].defaultButton, QMessageBox::Ok);
    EXPECT_EQ(TMessageBox::shown()[1].defaultButton, QMessageBox::Ok);
}

// The form can be made smaller than its design size: the result box keeps its
// height at the bottom, the panel its width at the left, the grid takes the rest.
TEST_F(MainWindow, ResizesAsTheFormDoes)
{
    EXPECT_LT(form->minimumSizeHint().width(), 707);
    EXPECT_LT(form->minimumSizeHint().height(), 418);
    for (const QSize size : {QSize(420, 300), QSize(900, 700)}) {
        form->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(form->size(), size);
        const QWidget *client = form->centralWidget();
        EXPECT_EQ(ui().Memo2->height(), 89);
        EXPECT_EQ(ui().Memo2->geometry().bottom(), client->height() - 1);
        EXPECT_EQ(ui().Memo2->width(), client->width());
        EXPECT_EQ(ui().Panel1->width(), 185);
        EXPECT_EQ(ui().StringGrid1->geometry().left(), 185);
        EXPECT_EQ(ui().StringGrid1->width(), client->width() - 185);
        EXPECT_EQ(ui().StringGrid1->height(), client->height() - 89);
    }
}

TEST_F(MainWindow, TheCornerHeadingFitsItsCell)
{
    const TStringGrid *grid = ui().StringGrid1;
    const auto *corner = grid->findChild<QLabel *>();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->text(), "Entfernung");
    EXPECT_GE(grid->verticalHeader()->width(), corner->sizeHint().width());
    EXPECT_LE(corner->width(), grid->verticalHeader()->width());
}

TEST_F(MainWindow, AnOverflowedLengthIsSaidPlainly)
{
    SetPlaces("A\nB\nC"); // both selectors on A: a round trip
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r)
            if (c != r)
                TypeIntoCell(*form, c, r, "1E308");
    ui().BerechnenBtn->click();
    EXPECT_EQ(ui().Memo2->toPlainText(),
              "Minimale Entfernung: INF km\nA - B - C - A\n"
              "Die Summe der Entfernungen ist zu groß für den Zahlenbereich (Überlauf).");
}

} // namespace

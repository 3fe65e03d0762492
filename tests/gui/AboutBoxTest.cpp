// The About box and "Über...". The web button is always intercepted: no test
// starts a browser or reaches the network.
#include "app/AboutBox.h"
#include "ModalDialog.h"
#include "WidgetTestSupport.h"
#include "ui_AboutBox.h"

#include <QDate>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Stands in for the browser.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.push_back(url); }
};

// gtest builds a new fixture for each test, so every test starts with an empty catcher and a box
// fresh from its constructor.
class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // URL handlers are registered for the whole process, and the slot is found by its name
        // "open", so it has to stay a slot that moc knows.
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher_, "open");
        // The record of shown messages is static and would otherwise carry over from an earlier
        // test.
        TMessageBox::clearShown();
    }
    void TearDown() override
    {
        // The handlers are taken out while catcher_ still exists; left in place, they would
        // outlast the object they point to.
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QStringList texts() const
    {
        const Ui::TAboutBox *ui = box_.ui();
        return {box_.windowTitle(), ui->ProductName->text(), ui->Copyright->text(), ui->Comments->text(),
                ui->Label1->text(), ui->Label2->text(),      ui->Label3->text(),    ui->BitBtnXP1->text()};
    }

    TUrlCatcher catcher_;
    TAboutBox box_;
};

TEST_F(AboutBox, IsMadeHiddenWithTheDesignedWindow)
{
    EXPECT_FALSE(box_.isVisible());
    EXPECT_EQ(box_.windowTitle(), QStringLiteral("Info"));
    // Equal minimum and maximum sizes fix the window at 664 × 453.
    EXPECT_EQ(box_.minimumSize(), QSize(664, 453));
    EXPECT_EQ(box_.maximumSize(), QSize(664, 453));
    const Ui::TAboutBox *ui = box_.ui();
    EXPECT_EQ(ui->Panel1->geometry(), QRect(8, 8, 649, 385));
    EXPECT_EQ(ui->Panel1->palette().color(QPalette::Window), QColor(240, 202, 166));
    EXPECT_EQ(ui->ProgramIcon->pixmap().size(), QSize(306, 322));
    EXPECT_EQ(ui->ProgramIcon->geometry(), QRect(16, 40, 306, 322));
    EXPECT_EQ(ui->BitBtnXP1->geometry(), QRect(336, 240, 169, 25));
    EXPECT_FALSE(ui->BitBtnXP1->icon().isNull());
    EXPECT_EQ(ui->BitBtn1->geometry(), QRect(241, 404, 181, 37));
    EXPECT_EQ(ui->BitBtn1->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ui->BitBtn1->isDefault());
    EXPECT_EQ(ui->BitBtnXP1->nextInFocusChain(), ui->BitBtn1);
}

TEST_F(AboutBox, RightsNoticeCarriesTheYearOfTheStart)
{
    const QString year = QString::number(QDate::currentDate().year());
    const QString notice = box_.ui()->Copyright->text();
    EXPECT_FALSE(notice.contains(QStringLiteral("XXXX")));
    EXPECT_TRUE(notice.contains(year)) << notice.toStdString();
    // A notice without the placeholder gets the year in front.
    box_.ui()->Copyright->setText(QStringLiteral("Zelkaro"));
    // FormCreate is run again by hand on the replaced text. The year goes directly before it, with
    // no space between.
    box_.FormCreate();
    EXPECT_EQ(box_.ui()->Copyright->text(), year + QStringLiteral("Zelkaro"));
}

TEST_F(AboutBox, WebButtonOpensTheSiteAndLeavesTheBoxOpen)
{
    box_.show();
    box_.ui()->BitBtnXP1->click();
    ASSERT_EQ(catcher_.opened.size(), 1u);
    // The expected address is built from the button's own caption, so the text the user reads and
    // the page that opens cannot drift apart.
    EXPECT_EQ(catcher_.opened[0], QUrl(box_.ui()->BitBtnXP1->text()));
    EXPECT_TRUE(catcher_.opened[0].isValid());
    EXPECT_TRUE(box_.isVisible());
    EXPECT_TRUE(TMessageBox::shown().empty());
    box_.hide();
}

TEST_F(AboutBox, UeberShowsTheSameBoxModallyEachTime)
{
    TMainForm form;
    form.setAboutBox(&box_);
    // Taken before the first showing, so a box that changed its texts on being shown, such as by
    // inserting the year again, would fail in one of the two rounds.
    const QStringList before = texts();
    for (int round = 0; round < 2; ++round) {
        // ber1Click returns only after the box is closed, so the checks run in the second callback
        // while it is open, and the click on BitBtn1 there ends the round.
        WithModalDialog([&] { form.ber1Click(); },
                        [&](QDialog *dialog) {
                            EXPECT_EQ(dialog, &box_);
                            EXPECT_TRUE(box_.isModal());
                            EXPECT_EQ(texts(), before);
                            box_.ui()->BitBtn1->click();
                        });
        EXPECT_FALSE(box_.isVisible());
        EXPECT_EQ(box_.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(catcher_.opened.empty());
}

} // namespace

#include "AboutBoxTest.moc"

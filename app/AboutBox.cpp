/*
 * Builds the dialog from its form, centres it on the primary screen and writes the current year
 * into the rights notice during construction.
 */
#include "app/AboutBox.h"

#include "app/AppIdentity.h"
#include "ui_AboutBox.h"
#include "util/CopyrightYear.h"

#include <QDate>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QUrl>

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutBox>())
{
    ui_->setupUi(this);
    ui_->BitBtnXP1->setText(kWebSite);
    ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Without a primary screen the dialog keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(ui_->BitBtnXP1, &QPushButton::clicked, this, &TAboutBox::BitBtnXP1Click);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    // PutYear works on the text the form supplied, so setupUi must have run before FormCreate.
    ui_->Copyright->setText(PutYear(ui_->Copyright->text(), QDate::currentDate().year()));
}

void TAboutBox::BitBtnXP1Click() { QDesktopServices::openUrl(QUrl(kWebSite)); }

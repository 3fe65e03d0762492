// TAboutBox: the maker's picture and texts, the rights notice with the year in
// which the program started, and a button that opens the maker's web site.
// Made once, hidden, when the program starts; "Über..." shows it modally.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutBox;
}

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    Ui::TAboutBox *ui() const { return ui_.get(); }

    // Puts today's year into the rights notice.
    void FormCreate();
    // Opens the maker's web site in the default browser; a failure is not reported.
    void BitBtnXP1Click();

private:
    std::unique_ptr<Ui::TAboutBox> ui_;
};

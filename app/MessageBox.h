// TMessageBox: the one way the program asks a modal question or shows a message.
// Tests switch it to answering mode: nothing is shown, every box is recorded, and
// the answers queued with setNextAnswer are given in order.
#pragma once

#include <QMessageBox>
#include <QString>
#include <deque>
#include <vector>

class TMessageBox {
public:
    struct Shown {
        QString text;
        QString caption;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    };

    // An empty caption leaves the platform's default (the application's name).
    // Enter presses `defaultButton`; without one, the first of the buttons in
    // the order OK, Yes, Abort, Retry, as a plain Windows message box has it.
    static QMessageBox::StandardButton
    show(QWidget *parent, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons,
         QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Answering mode for tests. Without a queued answer a box is answered as if
    // it had been closed: Cancel, else No, else OK.
    static void setAnswering(bool on);
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static const std::vector<Shown> &shown();
    static void clearShown();

private:
    static bool answering_;
    static std::deque<QMessageBox::StandardButton> answers_;
    static std::vector<Shown> shown_;
};

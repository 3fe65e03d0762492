/*
 * Opens a modal message box or, in answering mode, records the call and returns a button without
 * showing anything. The mode, the queued answers and the record are static, so all callers share
 * them and they outlast a single call.
 */
#include "app/MessageBox.h"

bool TMessageBox::answering_ = false;
std::deque<QMessageBox::StandardButton> TMessageBox::answers_;
std::vector<TMessageBox::Shown> TMessageBox::shown_;

namespace {

QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons buttons)
{
    // The order of this list decides: Yes with No gives Yes, and No with Cancel gives NoButton.
    for (const auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Abort, QMessageBox::Retry})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

} // namespace

QMessageBox::StandardButton TMessageBox::show(QWidget *parent, const QString &text, const QString &caption,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                              QMessageBox::StandardButton defaultButton)
{
    // Settled before the modes part, so the record holds the default button a real box would get.
    if (defaultButton == QMessageBox::NoButton)
        defaultButton = FirstButton(buttons);
    if (answering_) {
        shown_.push_back({text, caption, buttons, icon, defaultButton});
        if (!answers_.empty()) {
            const auto answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
            if (buttons.testFlag(b))
                return b;
        return QMessageBox::NoButton;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void TMessageBox::setAnswering(bool on) { answering_ = on; }
void TMessageBox::setNextAnswer(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
const std::vector<TMessageBox::Shown> &TMessageBox::shown() { return shown_; }
void TMessageBox::clearShown()
{
    // Unused answers go as well, but the mode stays as it was set.
    shown_.clear();
    answers_.clear();
}

// Drives a modal dialog from a test without blocking it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

// Calls `open`, which shows a modal dialog, and runs `act` on that dialog once
// it is up; `act` is expected to close it. A dialog still open after ten seconds
// is rejected so that a failing test cannot hang.
template <class Open, class Act>
void WithModalDialog(Open open, Act act)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = true;
            act(dialog);
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    guard.setInterval(10000);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    poll.start();
    guard.start();
    open();
    EXPECT_TRUE(seen) << "no modal dialog came up";
}

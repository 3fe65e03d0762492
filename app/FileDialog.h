// TFileDialog: the open or the save dialog of the project file or of a table
// file. Each dialog remembers the name last confirmed in it and starts from
// there next time.
//
// Tests switch all dialogs to answering mode: nothing is shown, each dialog is
// recorded, and the names queued with setNextFileName are confirmed in order; a
// dialog without a queued name is cancelled.
#pragma once

#include <QString>
#include <deque>
#include <vector>

class QFileDialog;
class QWidget;

class TFileDialog {
public:
    enum class Kind { Open, Save };
    enum class Content { Project, Table, RouteSheet };

    struct Shown {
        Kind kind;
        QString title;
        QString startName; // the name the dialog started with
    };

    explicit TFileDialog(Kind kind, Content content = Content::Project) : kind_(kind), content_(content) {}

    // True when the user confirmed a file; its full path is then FileName.
    bool Execute(QWidget *parent);
    // Sets up `dialog` as Execute shows it.
    void Configure(QFileDialog &dialog) const;
    QString Title() const;

    QString FileName; // the name last confirmed, empty before the first

    static void setAnswering(bool on);
    static void setNextFileName(const QString &name);
    static const std::vector<Shown> &shown();
    static void clearShown();

private:
    Kind kind_;
    Content content_;

    static bool answering_;
    static std::deque<QString> names_;
    static std::vector<Shown> shown_;
};

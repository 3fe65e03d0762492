/*
 * Asks the user for a file name, or answers from a queue instead. Execute builds a new QFileDialog
 * for each call, has Configure set it up and keeps only the confirmed name, from which the next
 * call starts. The answering switch, the queued names and the record are static, so all dialogs
 * share them.
 */
#include "app/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

bool TFileDialog::answering_ = false;
std::deque<QString> TFileDialog::names_;
std::vector<TFileDialog::Shown> TFileDialog::shown_;

QString TFileDialog::Title() const
{
    if (content_ == Content::RouteSheet)
        return QStringLiteral("Wegliste exportieren");
    if (content_ == Content::Table)
        return kind_ == Kind::Open ? QStringLiteral("Tabelle importieren")
                                   : QStringLiteral("Tabelle exportieren");
    return kind_ == Kind::Open ? QStringLiteral("Öffnen") : QStringLiteral("Speichern unter");
}

void TFileDialog::Configure(QFileDialog &dialog) const
{
    // Qt's own dialog, so that every label is German whatever the desktop speaks.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(Title());
    // Tables and route sheets share the CSV settings. The default suffix completes a name typed
    // without one: "orte" becomes "orte.csv".
    if (content_ != Content::Project) {
        dialog.setNameFilters({QStringLiteral("CSV-Tabelle (*.csv)"), QStringLiteral("Alle Dateien (*)")});
        dialog.setDefaultSuffix(QStringLiteral("csv"));
    } else {
        dialog.setNameFilter(QStringLiteral("Wegeprojekt (*.weg)"));
        dialog.setDefaultSuffix(QStringLiteral("weg"));
    }
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    if (kind_ == Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Öffnen"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Speichern"));
    }
    // Nothing confirmed yet: start in the working directory. Otherwise start in the last file's
    // folder with its name selected.
    if (FileName.isEmpty()) {
        dialog.setDirectory(QDir::currentPath());
    } else {
        dialog.setDirectory(QFileInfo(FileName).absolutePath());
        dialog.selectFile(FileName);
    }
}

bool TFileDialog::Execute(QWidget *parent)
{
    if (answering_) {
        // Recorded before FileName changes, so startName is the old name; a dialog that ends up
        // cancelled is recorded as well.
        shown_.push_back({kind_, Title(), FileName});
        if (names_.empty())
            return false;
        FileName = names_.front();
        names_.pop_front();
        return true;
    }
    QFileDialog dialog(parent);
    Configure(dialog);
    // On cancel FileName keeps the name confirmed earlier.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

void TFileDialog::setAnswering(bool on) { answering_ = on; }
void TFileDialog::setNextFileName(const QString &name) { names_.push_back(name); }
const std::vector<TFileDialog::Shown> &TFileDialog::shown() { return shown_; }
// Drops unused answers too, so they cannot reach a later dialog; the answering mode stays as it
// is.
void TFileDialog::clearShown()
{
    shown_.clear();
    names_.clear();
}

// The settings file: the distance memory between runs, in the data folder.
#include "app/MainForm.h"

#include "app/AppIdentity.h"
#include "app/ErrorReport.h"
#include "app/MessageBox.h"
#include "store/SharedSettingsFile.h"
#include "table/DistanceMemory.h"
#include "util/FileFields.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString kSettingsName = QStringLiteral("options.dat");

QString TextOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return CurrentExceptionText();
    }
}

QString Quoted(const QString &path) { return u'„' + QDir::toNativeSeparators(path) + u'“'; }

// What the user learns at start about a settings file that was not read in full.
QString LoadMessage(const TSettingsLoad &load, const QString &fname)
{
    QString text = QStringLiteral("Die gemerkten Entfernungen konnten nicht %1 werden (%2)")
                       .arg(load.opened ? QStringLiteral("vollständig gelesen") : QStringLiteral("gelesen"),
                            TextOf(load.error));
    if (load.backupError)
        text += QStringLiteral(", und die Datei konnte nicht gesichert werden (%1)")
                    .arg(TextOf(load.backupError));
    if (!load.backup.isEmpty())
        return text +
               QStringLiteral(". Die Datei wurde unverändert als %1 gesichert.").arg(Quoted(load.backup));
    return text + QStringLiteral(". Die Datei %1 wird beim Beenden nur ersetzt, wenn Sie zustimmen.")
                      .arg(Quoted(fname));
}

} // namespace

// The per-user application data folder with the organisation and the program's
// name below it, or the program folder when the system knows none.
QString TMainForm::GetProgramDir(bool create)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        return progpath;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    if (create)
        QDir().mkpath(dir); // a failure shows when the file is opened
    return dir;
}

void TMainForm::LoadOptions() { LoadOptionsFile2(GetProgramDir(false) + kSettingsName); }

// A settings file that was not read at start is replaced only with the user's word.
void TMainForm::SaveOptions()
{
    const QString fname = GetProgramDir(true) + kSettingsName;
    if (fname == unreadSettings_) {
        const QString question =
            QStringLiteral("Die Datei der gemerkten Entfernungen %1 war beim Start nicht "
                           "lesbar. Soll sie durch die jetzt gemerkten Entfernungen "
                           "ersetzt werden?\n\nBei „Nein“ bleibt die Datei unverändert, und "
                           "die Entfernungen dieser Sitzung werden nicht gespeichert.")
                .arg(Quoted(fname));
        // Enter keeps the file: replacing it loses what it holds.
        if (TMessageBox::show(this, question, kAppTitle, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Warning, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    SaveOptionsFile2(fname);
    unreadSettings_.clear();
}

void TMainForm::LoadOptionsFile2(const QString &fname)
{
    const TSettingsLoad load = settingsFile_->Load(fname, *memory_);
    savedRevision_ = memory_->Revision();
    unreadSettings_ = load.MustAsk() ? fname : QString();
    if (!load.Complete())
        TMessageBox::show(this, LoadMessage(load, fname), kAppTitle, QMessageBox::Ok, QMessageBox::Warning);
}

void TMainForm::SaveOptionsFile2(const QString &fname)
{
    settingsFile_->Save(fname, *memory_);
    savedRevision_ = memory_->Revision();
}

// A change of the memory is on the disk a moment later, not only at closing:
// a crash or a killed program loses at most that moment's distances.
void TMainForm::watchMemory()
{
    memoryTimer_ = new QTimer(this);
    memoryTimer_->setSingleShot(true);
    memoryTimer_->setInterval(kMemorySaveDelayMs);
    connect(memoryTimer_, &QTimer::timeout, this, &TMainForm::saveMemoryNow);
    memory_->SetChangeHook([this] {
        if (!memoryTimer_->isActive())
            memoryTimer_->start(); // changes coming fast are written together
    });
}

void TMainForm::saveMemoryNow()
{
    const QString fname = GetProgramDir(true) + kSettingsName;
    // A file that was not read at start is replaced only at closing, when the user has agreed.
    if (memory_->Revision() == savedRevision_ || fname == unreadSettings_)
        return;
    try {
        SaveOptionsFile2(fname);
        memorySaveFailed_ = false;
    } catch (...) {
        if (memorySaveFailed_)
            return; // the user knows; the next change and closing try again
        memorySaveFailed_ = true;
        TMessageBox::show(
            this,
            QStringLiteral("Die gemerkten Entfernungen konnten nicht gespeichert werden:\n%1\n\n"
                           "Sie bleiben erhalten und werden bei der nächsten Änderung und "
                           "beim Beenden erneut gespeichert.")
                .arg(ErrorReportText(CurrentExceptionText())),
            kAppTitle, QMessageBox::Ok, QMessageBox::Warning);
    }
}

// The settings file: the distance memory between runs, in the data folder.
#include "app/MainForm.h"

#include "app/AppIdentity.h"
#include "app/ErrorReport.h"
#include "app/MessageBox.h"
#include "store/SettingsFile.h"
#include "store/SettingsLoad.h"
#include "table/DistanceMemory.h"
#include "util/FileFields.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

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
    const auto reindex = qScopeGuard([this] { memory_->Reindex(); }); // the records are replaced
    const TSettingsLoad load = LoadSettingsFile(fname, *merke);
    unreadSettings_ = load.MustAsk() ? fname : QString();
    if (!load.Complete())
        TMessageBox::show(this, LoadMessage(load, fname), kAppTitle, QMessageBox::Ok, QMessageBox::Warning);
}

void TMainForm::SaveOptionsFile2(const QString &fname)
{
    SaveFile(fname, [this](TFieldWriter &out) { WriteSettings(out, *memory_); });
}

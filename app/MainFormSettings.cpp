// The settings file: the distance memory between runs, in the data folder.
#include "app/MainForm.h"

#include "store/SettingsFile.h"
#include "util/UntypedFile.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cerrno>

namespace {

const QString kSettingsName = QStringLiteral("options.dat");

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

void TMainForm::SaveOptions() { SaveOptionsFile2(GetProgramDir(true) + kSettingsName); }

void TMainForm::LoadOptionsFile2(const QString &fname)
{
    const auto reindex = qScopeGuard([this] { merkeIndex_.Invalidate(); }); // the records are replaced
    TUntypedFile file;
    if (const int error = file.Open(fname, TUntypedFile::Mode::Read)) {
        if (error == ENOENT)
            return; // first start: nothing remembered yet
        throw EInOutError::FromSystem(error);
    }
    ReadSettings(file, *merke);
}

void TMainForm::SaveOptionsFile2(const QString &fname)
{
    TUntypedFile file;
    if (const int error = file.Open(fname, TUntypedFile::Mode::Write))
        throw EInOutError::FromSystem(error);
    WriteSettings(file, *merke);
    file.Commit();
}

/*
 * Loads the distance memory and, when the content was not read in full, copies the raw bytes to a
 * new file. Failures are caught and carried in TSettingsLoad, so the caller decides what follows,
 * while BackUpBeside itself throws.
 */
#include "store/SettingsLoad.h"

#include "store/SettingsFile.h"
#include "util/FileFields.h"
#include "util/UntypedFile.h"

#include <cerrno>
#include <optional>
#include <stdexcept>

namespace {

// Beyond this many backups something else is wrong; the file is then left to the user.
constexpr int kMaxBackups = 1000;

} // namespace

TSettingsLoad LoadSettingsFile(const QString &fname, TDynaArray &merke)
{
    TUntypedFile file;
    if (const int error = file.Open(fname, TUntypedFile::Mode::Read)) {
        TSettingsLoad load;
        if (error != ENOENT) // no file yet: nothing to keep
            load.error = std::make_exception_ptr(EInOutError::FromSystem(error));
        return load;
    }
    return LoadSettings(file, fname, merke);
}

TSettingsLoad LoadSettings(TByteStream &stream, const QString &fname, TDynaArray &merke)
{
    TSettingsLoad load;
    load.opened = true;
    // Filled inside the try so that a failing constructor is recorded as well, yet still at hand
    // afterwards for Bytes().
    std::optional<TFieldReader> in;
    try {
        in.emplace(stream);
        ReadSettings(*in, merke);
        if (in->Remaining() > 0)
            throw std::runtime_error("unbekannte Daten nach dem letzten Eintrag");
        if (!in->TookAll())
            throw in->EndError();
    } catch (...) {
        load.error = std::current_exception();
    }
    // Only a file that was taken whole can be kept unchanged.
    if (load.error && in && in->TookAll()) {
        // A failed backup leaves `backup` empty beside the first error, which makes MustAsk()
        // true.
        try {
            load.backup = BackUpBeside(fname, in->Bytes());
        } catch (...) {
            load.backupError = std::current_exception();
        }
    }
    return load;
}

QString BackUpBeside(const QString &path, const QByteArray &bytes)
{
    for (int n = 1; n <= kMaxBackups; ++n) {
        const QString name = path + (n == 1 ? QStringLiteral(".bak") : QStringLiteral(".bak%1").arg(n));
        TUntypedFile file;
        const int error = file.Open(name, TUntypedFile::Mode::CreateNew);
        // Creating and testing the name are one step, so no existing file is overwritten; a taken
        // name just moves on to the next number.
        if (error == EEXIST)
            continue;
        if (error)
            throw EInOutError::FromSystem(error);
        TFieldWriter out(file);
        out.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        out.Flush();
        // Comes after Flush, so that a copy whose writing threw is never committed.
        file.Commit();
        return name;
    }
    throw EInOutError::FromSystem(EEXIST);
}

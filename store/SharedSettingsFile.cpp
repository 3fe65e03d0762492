/*
 * Loads and saves the distance memory under a file lock, and keeps the path and stamp of the file
 * from the last load or save so that Save can tell whether the file on disk must be merged in
 * first.
 */
#include "store/SharedSettingsFile.h"

#include "store/SettingsFile.h"
#include "table/DistanceMemory.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"
#include "util/FileFields.h"
#include "util/FileLock.h"

#include <QScopeGuard>

TSettingsLoad TSharedSettingsFile::Load(const QString &fname, TDistanceMemory &memory)
{
    const TFileLock lock(LockFileOf(fname), TFileLock::Kind::Shared);
    const auto reindex = qScopeGuard([&memory] { memory.Reindex(); }); // the records are replaced
    fname_ = fname;
    known_ = TFileStamp::Of(fname);
    return LoadSettingsFile(fname, memory.Records());
}

void TSharedSettingsFile::Save(const QString &fname, TDistanceMemory &memory)
{
    const TFileLock lock(LockFileOf(fname), TFileLock::Kind::Exclusive);
    const TFileStamp now = TFileStamp::Of(fname);
    // Another path than last time also forces the merge, whatever its stamp; a missing file has
    // nothing to merge.
    if (now.exists && (fname != fname_ || now != known_)) {
        TMerkeRec *cursor = nullptr;
        TDynaArray saved(static_cast<std::uint32_t>(sizeof(TMerkeRec)), &cursor);
        const auto free = qScopeGuard([&saved] { ClearMemory(saved); });
        const TSettingsLoad load = LoadSettingsFile(fname, saved);
        if (load.MustAsk())
            std::rethrow_exception(load.error); // what it holds must not be lost
        memory.TakeInSaved(saved);
    }
    SaveFile(fname, [&memory](TFieldWriter &out) { WriteSettings(out, memory); });
    memory.Saved();
    fname_ = fname;
    // Stamped under the lock after writing, or the next Save would take this one's own output for
    // another window's.
    known_ = TFileStamp::Of(fname);
}

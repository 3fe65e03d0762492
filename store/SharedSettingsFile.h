// TSharedSettingsFile: the settings file as every running window of the
// program shares it. Each window reads it under a shared lock and writes it
// under an exclusive one (a lock file beside it); a window that finds the
// file written by another since it last read or wrote it takes that file's
// records in before it writes (TDistanceMemory::TakeInSaved), so no window's
// distances are lost to another's. The file's format is the settings file's.
#pragma once

#include "store/SettingsLoad.h"
#include "util/FileStamp.h"

#include <QString>

class TDistanceMemory;

class TSharedSettingsFile {
public:
    // Reads `fname` into the memory (see LoadSettingsFile) and remembers the file as read.
    TSettingsLoad Load(const QString &fname, TDistanceMemory &memory);
    // Writes the memory into `fname`, after taking in what another window
    // wrote there meanwhile. Raises the I/O error when the file cannot be
    // written (it then stays as it was), and the read error when such a
    // file could neither be read in full nor be kept beside it.
    void Save(const QString &fname, TDistanceMemory &memory);

private:
    QString fname_;    // the file last read or written
    TFileStamp known_; // and what it was then
};

// TSettingsLoad: how loading the settings file at start went, so that nothing it
// held is lost without the user's word.
//
// A file that was read but not in full (cut short, damaged, bytes after the last
// record) is kept first: its bytes go unchanged into a new file beside it, named
// by BackUpBeside. A file that could not be read, or not kept, must not be
// replaced unless the user agrees (MustAsk). Either way the records read in full
// stay in the memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class TByteStream;
class TDynaArray;

struct TSettingsLoad {
    bool opened = false;            // the file was there and could be opened
    std::exception_ptr error;       // why it was not read in full; null: it was, or there is none
    QString backup;                 // where its bytes were kept, when they were
    std::exception_ptr backupError; // why they could not be kept

    bool Complete() const { return !error; }
    bool MustAsk() const { return error && backup.isEmpty(); }
};

// Reads the settings file `fname` into `merke` (see ReadSettings) in one pass.
// A missing file leaves `merke` as it was and is no error.
TSettingsLoad LoadSettingsFile(const QString &fname, TDynaArray &merke);
// The same for the settings file `fname` already opened as `in`.
TSettingsLoad LoadSettings(TByteStream &in, const QString &fname, TDynaArray &merke);

// Writes `bytes` into a new file beside `path`, under the first of the names
// "<path>.bak", "<path>.bak2", "<path>.bak3", ... that is free; an existing file
// is never replaced. Returns the new file's path; raises the I/O error when none
// could be written (a half-written copy is removed again).
QString BackUpBeside(const QString &path, const QByteArray &bytes);

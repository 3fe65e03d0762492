// The project file ("*.weg"). Fields in order: the place list and the result text
// (wide-string fields), the start and destination selector indexes, the grid's
// last row and last column (32-bit integers), then every cell of the grid as a
// wide-string field, column by column (column outer, row inner).
//
// Line breaks inside the place list and the result text are stored as CR LF, as
// the program has always written them; reading accepts CR LF, LF and CR alike.
#pragma once

#include "store/ProjectData.h"

#include <QString>

class TFieldReader;
class TFieldWriter;
class TProjectSink;
struct TProjectData;

// Writes every field and hands them all to the stream; a failure raises the I/O error.
void WriteProject(TFieldWriter &file, const TProjectData &project);

// Hands each field to `sink` as soon as it was read in full. An I/O error ends the
// read; what was handed over stays handed over. A negative last row or column
// means no cells. Reading stops at the end of the bytes, so it never runs longer
// than the file.
void ReadProject(TFieldReader &file, TProjectSink &sink);

// The whole project at `path`, for a run without a window: a file, a pipe or,
// for "-", the standard input. Raises the I/O error of a file that cannot be
// opened or read, or ends early.
TProjectData ReadProjectData(const QString &path);

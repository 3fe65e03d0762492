// The settings file ("options.dat"): the distance memory. A 32-bit record count,
// then for each record, in index order, its two names as wide-string fields and
// its distance as a 64-bit IEEE 754 number.
#pragma once

class TDistanceMemory;
class TDynaArray;
class TFieldReader;
class TFieldWriter;

// `merke` holds TMerkeRec records. A name without a buffer is written as empty.
// Hands every field to the stream; a failure raises the I/O error.
void WriteSettings(TFieldWriter &file, TDynaArray &merke);
// The same, walking the records through the memory's face.
void WriteSettings(TFieldWriter &file, const TDistanceMemory &memory);

// Replaces the records of `merke` (freeing their names) with the file's. A count
// of 0 or less means none. An I/O error ends the read and keeps the records read
// in full before it: a record is added only once both names and the distance are
// there, so no record is ever left without names. Bytes after the last record are
// left unread (Remaining()). A TDistanceMemory over `merke` must then be
// told (Reindex).
void ReadSettings(TFieldReader &file, TDynaArray &merke);

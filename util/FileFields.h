// The fields that the program's files are made of, all little-endian:
// 32-bit signed integers, 64-bit IEEE 754 numbers and the wide-string field
// (a 32-bit count of UTF-16 code units, then the code units as they stand: no
// terminator, no byte-order mark, no conversion).
//
// The wide-string routines are checked: they raise a failure of their own or one
// left pending by an earlier plain transfer. The fixed-size fields are plain: a
// failure stays pending, and a value not read in full is built from the bytes
// that did arrive, the rest zero.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

class TUntypedFile;

void WriteWString(TUntypedFile &file, QStringView text);
// `text` receives the field only when it was read in full. A negative count, or
// one larger than what is left of the file, is "Read beyond end of file" and
// found before any text is made.
void ReadWString(TUntypedFile &file, QString &text);

void WriteInt32(TUntypedFile &file, std::int32_t value);
void WriteDouble(TUntypedFile &file, double value);
std::int32_t ReadInt32(TUntypedFile &file);
double ReadDouble(TUntypedFile &file);

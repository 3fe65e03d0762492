// The distance memory: one TMerkeRec per unordered pair of place names.
#pragma once

#include <QString>
#include <QStringView>

class TDynaArray;

// One remembered distance. The record owns both name buffers (zero-terminated
// UTF-16 from CopyToPWideChar); the array that holds it owns only its bytes.
struct TMerkeRec {
    char16_t *str1;
    char16_t *str2;
    double ent;
};

// Stores a fresh zero-terminated copy of `s` in `dest`, overwriting without freeing.
void CopyToPWideChar(char16_t *&dest, QStringView s);
// Releases both name buffers of a record.
void FreeNames(TMerkeRec &rec);
// Frees both names of every record and empties the array.
void ClearMemory(TDynaArray &merke);
// A name as text; a record without a buffer has the empty name.
QStringView NameOf(const char16_t *name);

// Adds a record for the pair (a, b) with distance `ent`; it becomes current.
// Both names are made before the record, so a failure adds nothing: false when
// the array refused its block (it has said so), std::bad_alloc when a name
// could not be made.
bool AddPair(TDynaArray &merke, QStringView a, QStringView b, double ent);

// The first record that answers for (a, b) or (b, a), compared code unit by code
// unit; nullptr if none. Walks with GetObject, so the cursor ends on the last
// record examined.
TMerkeRec *FindPair(TDynaArray &merke, QStringView a, QStringView b);

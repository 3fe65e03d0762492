/*
 * Keeps pairs of names with their distances in a TDynaArray whose records point to separately
 * allocated names. The names have to be freed while their record can still be reached, so
 * ClearMemory releases them before it empties the array.
 */
#include "table/MerkeRec.h"

#include "util/DynaArray.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

void CopyToPWideChar(char16_t *&dest, QStringView s)
{
    const auto n = static_cast<std::size_t>(s.size());
    // The extra unit stays zero from calloc and ends the text: "Ort" takes 4 units.
    dest = static_cast<char16_t *>(std::calloc(n + 1, sizeof(char16_t)));
    if (!dest)
        throw std::bad_alloc();
    if (n)
        std::memcpy(dest, s.utf16(), n * sizeof(char16_t));
}

void FreeNames(TMerkeRec &rec)
{
    std::free(rec.str1);
    std::free(rec.str2);
    rec.str1 = rec.str2 = nullptr;
}

void ClearMemory(TDynaArray &merke)
{
    for (std::uint32_t i = 0; i < merke.count; ++i)
        FreeNames(*static_cast<TMerkeRec *>(merke.GetObject(i)));
    merke.Clear();
}

QStringView NameOf(const char16_t *name) { return name ? QStringView(name) : QStringView(); }

bool AddPair(TDynaArray &merke, QStringView a, QStringView b, double ent)
{
    using TName = std::unique_ptr<char16_t, decltype(&std::free)>;
    char16_t *made = nullptr;
    CopyToPWideChar(made, a);
    // Owned before `made` is reused: if the second copy throws, the first name is still freed.
    TName name1(made, &std::free);
    CopyToPWideChar(made, b);
    TName name2(made, &std::free);
    auto *rec = static_cast<TMerkeRec *>(merke.Add());
    if (!rec)
        return false;
    // Ownership passes only now; after a refused Add both names free themselves.
    rec->str1 = name1.release();
    rec->str2 = name2.release();
    rec->ent = ent;
    return true;
}

TMerkeRec *FindPair(TDynaArray &merke, QStringView a, QStringView b)
{
    for (std::uint32_t i = 0; i < merke.count; ++i) {
        auto *rec = static_cast<TMerkeRec *>(merke.GetObject(i));
        const QStringView s1 = NameOf(rec->str1), s2 = NameOf(rec->str2);
        if ((s1 == a && s2 == b) || (s1 == b && s2 == a))
            return rec;
    }
    return nullptr;
}

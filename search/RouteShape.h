// TRouteShape: which route positions a search fills and with which places.
//
// From the number of places and the two selector indexes (0 or -1 = any
// place, k >= 1 = place k-1; equal indexes >= 1 ask for a round trip): a fixed
// start takes position 0, a fixed destination the last position, and the free
// positions [firstfree, endfree) take the free places. A round trip has one
// position more than there are places and ends where it starts.
#pragma once

#include <cstdint>
#include <vector>

struct TRouteShape {
    int places = 0;
    bool roundtrip = false;
    int poscount = 0;                     // route positions: places, plus 1 for a round trip
    int start = -1;                       // the place fixed at position 0, or -1
    int dest = -1;                        // the place fixed at the last position, or -1
    int firstfree = 0;                    // 1 when the start is fixed
    int endfree = 0;                      // poscount - 1 when the destination is fixed
    int destextra = 0;                    // 1 when the destination is fixed and is not the start
    std::vector<std::int32_t> freePlaces; // ascending place indexes

    static bool IsRoundTrip(int startSelector, int destSelector)
    {
        return startSelector >= 1 && startSelector == destSelector;
    }
    static TRouteShape Of(int places, int startSelector, int destSelector);

    int FreeCount() const { return endfree - firstfree; }
    bool HasStart() const { return start >= 0; }
    bool HasDest() const { return dest >= 0; }
};

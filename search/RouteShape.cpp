/*
 * Turns the two selectors into position bounds and the list of free places.
 */
#include "search/RouteShape.h"

TRouteShape TRouteShape::Of(int places, int startSelector, int destSelector)
{
    TRouteShape shape;
    shape.places = places;
    shape.roundtrip = IsRoundTrip(startSelector, destSelector);
    shape.poscount = places + (shape.roundtrip ? 1 : 0);
    shape.endfree = shape.poscount;
    if (startSelector >= 1) {
        shape.start = startSelector - 1;
        shape.firstfree = 1;
    }
    if (destSelector >= 1) {
        shape.dest = destSelector - 1;
        shape.endfree = shape.poscount - 1;
        // A round trip's destination is its start and takes no second place: 5 places with both
        // selectors 2 give 6 positions, of which 1 to 4 are free.
        shape.destextra = destSelector != startSelector ? 1 : 0;
    }
    for (int place = 0; place < places; ++place)
        if (place != shape.start && place != shape.dest)
            shape.freePlaces.push_back(place);
    return shape;
}

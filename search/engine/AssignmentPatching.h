// AssignmentPatching: a first route for asymmetric grids from the cheapest
// assignment of a successor to every node of the frame's cycle
// (TRouteFrame::CycleLeg), whose subcycles are then joined two at a time,
// each time the smallest into another at the cheapest exchange of two legs
// (Karp's patching). On random asymmetric grids the assignment is within a
// few per cent of the shortest route, far closer than nearest neighbour.
//
// Dense Hungarian method on doubles, O(m^3): meant for a few hundred places.
// Approximate sums are fine here: the caller measures the route it gets.
#pragma once

#include "search/engine/RouteFrame.h"

#include <vector>

namespace AssignmentPatching {

// An order of the free places; empty when a leg is not finite.
std::vector<int> Order(const TRouteFrame &frame);

} // namespace AssignmentPatching

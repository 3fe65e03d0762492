/*
 * Checks an exhaustive route search through its public fields, against hand-written tables and
 * against an independent enumeration. SteppedRoutes drives the search by hand: PrepareRoutes
 * first, then decode and evaluate, with one counter step before each further decode; the slice and
 * result tests use Advance and RunToEnd instead. ReferenceRoutes supplies the expected sequence
 * and takes nothing from the search but IsRoundTrip. Start and destination are selectors counted
 * from 1, with 0 and -1 both meaning a free end, while routes hold places counted from 0.
 */
#include "search/RouteSearch.h"

#include "MatrixRows.h"
#include "RandomDistances.h"
#include "TestPrinting.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Route = std::vector<std::int32_t>;

// The routes of a run in counter order, from the plain definition: counter
// value v has the digits v mod r0, (v / r0) mod r1, ... with r_i = freecount - i,
// and the i-th free position takes the digit-th of the free places not yet used.
std::vector<Route> ReferenceRoutes(int places, int start, int dest)
{
    const bool round = TRouteSearch::IsRoundTrip(start, dest);
    const int poscount = places + (round ? 1 : 0);
    Route freePlaces;
    for (int p = 0; p < places; ++p)
        if (p != start - 1 && p != dest - 1)
            freePlaces.push_back(p);
    const auto freecount = static_cast<int>(freePlaces.size());
    // Starting from 1 gives one route, made of the fixed ends alone, when no place is free.
    std::uint64_t total = 1;
    for (int f = 2; f <= freecount; ++f)
        total *= static_cast<std::uint64_t>(f);
    const int first = start >= 1 ? 1 : 0;
    std::vector<Route> routes;
    for (std::uint64_t v = 0; v < total; ++v) {
        Route r(static_cast<std::size_t>(poscount), 0);
        if (start >= 1)
            r.front() = start - 1;
        if (dest >= 1)
            r.back() = dest - 1;
        Route remaining = freePlaces;
        std::uint64_t rest = v;
        for (int i = 0; i < freecount; ++i) {
            // Three free places and v = 4: radix 3 gives digit 1 and rest 1, radix 2 gives digit 1
            // and rest 0, radix 1 gives digit 0. Taking from 0, 1, 2 that way yields 1, then 2 out
            // of the remaining 0, 2, then 0: the route 1, 2, 0.
            const auto radix = static_cast<std::uint64_t>(freecount - i);
            const auto digit = static_cast<std::ptrdiff_t>(rest % radix);
            rest /= radix;
            r[static_cast<std::size_t>(first + i)] = remaining[static_cast<std::size_t>(digit)];
            remaining.erase(remaining.begin() + digit);
        }
        routes.push_back(r);
    }
    return routes;
}

// Sums the legs in travel direction, front to back, since a matrix may be asymmetric. The
// reference test compares this sum with bestdist exactly, so another order of adding could differ
// in the last bits.
double Length(const TDistanceMatrix &m, const Route &r)
{
    double length = 0;
    for (std::size_t k = 0; k + 1 < r.size(); ++k)
        length += m.Leg(r[k], r[k + 1]);
    return length;
}

// Walks the run with the single steps and records every decoded route.
std::vector<Route> SteppedRoutes(TRouteSearch &search)
{
    std::vector<Route> routes;
    search.PrepareRoutes();
    search.DecodeRoute();
    search.EvaluateRoute();
    routes.push_back(search.route);
    while (search.StepCounter()) {
        search.DecodeRoute();
        // PrepareRoutes already counts the first route, and the single steps leave the count of
        // the later ones to the caller.
        ++search.routecount;
        search.EvaluateRoute();
        routes.push_back(search.route);
    }
    return routes;
}

// --- Preparation: the five selector cases ---------------------------------------

struct PrepareCase {
    const char *name;
    int start, dest;
    // In each row below freecount is places minus firstfree minus destextra. A round trip has
    // destextra 0 because its last position repeats the start instead of using up another place: 5
    // - 1 - 0 = 4.
    int poscount, firstfree, endfree, destextra, freecount;
    std::uint64_t total;
    Route route; // the fixed ends; free positions start as 0
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name of the case in
// place of a dump of its bytes.
void PrintTo(const PrepareCase &c, std::ostream *os) { *os << c.name; }

class Prepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(Prepare, SetsTheShapeOfTheRun)
{
    const PrepareCase &c = GetParam();
    const TDistanceMatrix m(5);
    TRouteSearch s(m, c.start, c.dest);
    s.PrepareRoutes();
    EXPECT_EQ(s.places, 5);
    EXPECT_EQ(s.poscount, c.poscount);
    EXPECT_EQ(s.firstfree, c.firstfree);
    EXPECT_EQ(s.endfree, c.endfree);
    EXPECT_EQ(s.destextra, c.destextra);
    EXPECT_EQ(s.freecount, c.freecount);
    EXPECT_EQ(s.endfree - s.firstfree, s.freecount);
    EXPECT_EQ(s.total, c.total);
    EXPECT_EQ(s.route, c.route);
    EXPECT_EQ(s.digits, c.route);
    EXPECT_EQ(s.routecount, 1u);
    EXPECT_TRUE(s.nobest);
    EXPECT_EQ(s.bestdist, 0.0);
}

// Start 2 with destination 4 fixes places 1 and 3 at the ends, so positions 1 to 3 are free and
// take 3! = 6 orders.
INSTANTIATE_TEST_SUITE_P(
    FivePlaces, Prepare,
    ::testing::Values(PrepareCase{"AnyAny", 0, 0, 5, 0, 5, 0, 5, 120, {0, 0, 0, 0, 0}},
                      PrepareCase{"NothingSelected", -1, -1, 5, 0, 5, 0, 5, 120, {0, 0, 0, 0, 0}},
                      PrepareCase{"StartOnly", 2, 0, 5, 1, 5, 0, 4, 24, {1, 0, 0, 0, 0}},
                      PrepareCase{"DestinationOnly", 0, 4, 5, 0, 4, 1, 4, 24, {0, 0, 0, 0, 3}},
                      PrepareCase{"StartAndDestination", 2, 4, 5, 1, 4, 1, 3, 6, {1, 0, 0, 0, 3}},
                      PrepareCase{"RoundTrip", 2, 2, 6, 1, 5, 0, 4, 24, {1, 0, 0, 0, 0, 1}}),
    CaseName());

// 20! is the largest factorial that fits into 64 unsigned bits, so with 22 free places total stops
// at the largest value. The percentage has to use the real 22!, about 1.124e21: dividing by the
// saturated total would show it some 61 times too high.
TEST(RouteSearchTotal, SaturatesBeyondTwentyFreePlacesWhileThePercentageStaysRight)
{
    const TDistanceMatrix twentyOne(21), twentyTwo(22);
    TRouteSearch exact(twentyOne, 1, 0); // 20 free places
    exact.PrepareRoutes();
    EXPECT_EQ(exact.total, 2432902008176640000u);
    TRouteSearch beyond(twentyTwo, 0, 0);
    beyond.PrepareRoutes();
    EXPECT_EQ(beyond.total, std::numeric_limits<std::uint64_t>::max());
    beyond.routecount = 2000;
    EXPECT_DOUBLE_EQ(beyond.PercentDone(), 2000 * 100.0 / 1.1240007277776077e21);
}

// --- Counter order ---------------------------------------------------------------

struct OrderCase {
    const char *name;
    int places, start, dest;
    std::vector<Route> routes;
};

void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

class Order : public ::testing::TestWithParam<OrderCase> {};

TEST_P(Order, DecodesTheCounterInItsOrder)
{
    const OrderCase &c = GetParam();
    const TDistanceMatrix m(c.places);
    TRouteSearch s(m, c.start, c.dest);
    EXPECT_EQ(SteppedRoutes(s), c.routes);
}

// The first free position changes fastest: with three places the second position moves on only at
// the fourth route. With no free place left, as with two fixed places, the run still has exactly
// one route.
INSTANTIATE_TEST_SUITE_P(
    SmallRuns, Order,
    ::testing::Values(
        OrderCase{"ThreePlaces", 3, 0, 0, {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0}, {2, 1, 0}}},
        OrderCase{"RoundTripFromA", 3, 1, 1, {{0, 1, 2, 0}, {0, 2, 1, 0}}},
        OrderCase{"TwoFixedPlaces", 2, 1, 2, {{0, 1}}},
        OrderCase{"FourPlacesFirstToLast", 4, 1, 4, {{0, 1, 2, 3}, {0, 2, 1, 3}}},
        OrderCase{"OnePlaceRoundTrip", 1, 1, 1, {{0, 0}}}),
    CaseName());

// Every selector combination up to six places: the same routes in the same
// order as the plain definition, and the same winner on a grid full of ties.
TEST(RouteSearchAgainstReference, EverySelectorCombinationUpToSixPlaces)
{
    std::mt19937 random(20240611);
    for (int places = 1; places <= 6; ++places) {
        const TDistanceMatrix m = RandomDistances(places, random, 4);
        for (int start = -1; start <= places; ++start) {
            for (int dest = -1; dest <= places; ++dest) {
                SCOPED_TRACE(testing::Message() << places << " places, start " << start << ", dest " << dest);
                const std::vector<Route> expected = ReferenceRoutes(places, start, dest);
                TRouteSearch s(m, start, dest);
                ASSERT_EQ(SteppedRoutes(s), expected);
                // The expected marks are takeninit plus one for each place in a free position of
                // the last route. A mark left behind by an earlier route would make the comparison
                // fail.
                Route marks = s.takeninit;
                for (int p = s.firstfree; p < s.endfree; ++p)
                    marks[static_cast<std::size_t>(s.route[static_cast<std::size_t>(p)])] = 1;
                EXPECT_EQ(s.taken, marks);
                EXPECT_EQ(s.total, expected.size());
                EXPECT_EQ(s.routecount, expected.size());

                const Route *best = &expected.front();
                // The strict comparison keeps the first of several equally short routes, which is
                // the rule the search must follow on ties.
                for (const Route &r : expected)
                    if (Length(m, r) < Length(m, *best))
                        best = &r;
                EXPECT_FALSE(s.nobest);
                EXPECT_EQ(s.bestroute, *best);
                EXPECT_EQ(s.bestdist, Length(m, *best));
            }
        }
    }
}

// The fields are public: a route written between two steps does not lead the
// next decoding astray.
TEST(RouteSearchDecode, ARouteChangedBetweenStepsIsDecodedAfresh)
{
    const TDistanceMatrix m(5);
    const std::vector<Route> expected = ReferenceRoutes(5, 0, 0);
    TRouteSearch s(m, 0, 0);
    s.PrepareRoutes();
    s.DecodeRoute();
    for (std::size_t i = 1; i < 30; ++i) {
        // Reversing stands for a caller's write into the public field. A decoder that reused the
        // positions it takes for unchanged would carry the reversed places into the next route.
        std::reverse(s.route.begin(), s.route.end());
        ASSERT_TRUE(s.StepCounter());
        s.DecodeRoute();
        EXPECT_EQ(s.route, expected[i]) << "route " << i;
    }
}

// Advance in slices of any size does what the single steps do.
TEST(RouteSearchAdvance, SlicesMatchTheSingleSteps)
{
    std::mt19937 random(7);
    const TDistanceMatrix m = RandomDistances(8, random, 40);
    for (const auto &[start, dest] :
         {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 5}, std::pair{2, 7}, std::pair{4, 4}}) {
        TRouteSearch stepped(m, start, dest);
        SteppedRoutes(stepped);
        for (const std::uint64_t slice : {1u, 7u, 2000u}) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", dest " << dest << ", slice " << slice);
            TRouteSearch sliced(m, start, dest);
            sliced.PrepareRoutes();
            std::uint64_t calls = 1;
            while (sliced.Advance(slice))
                ++calls;
            // Advance reports false on the call that finds the end. With 720 routes and slices of
            // 7 that is call 103, whose slice is cut short; with slices of 1 the 720th call still
            // fills its slice, and only the 721st finds nothing left.
            EXPECT_EQ(calls, (sliced.total + slice - 1) / slice + (sliced.total % slice == 0 ? 1 : 0));
            // Called before the counters are compared, so an extra call that counted or evaluated
            // something would show below.
            EXPECT_FALSE(sliced.Advance(slice)) << "a finished search stays finished";
            EXPECT_EQ(sliced.routecount, stepped.routecount);
            EXPECT_EQ(sliced.bestroute, stepped.bestroute);
            EXPECT_EQ(sliced.bestdist, stepped.bestdist);
            EXPECT_DOUBLE_EQ(sliced.PercentDone(), 100.0);
        }
    }
}

// --- Results ---------------------------------------------------------------------

struct ResultCase {
    const char *name;
    std::vector<std::vector<double>> legs; // legs[from][to]
    int start, dest;
    double distance;
    Route route;
};

void PrintTo(const ResultCase &c, std::ostream *os) { *os << c.name; }

class Result : public ::testing::TestWithParam<ResultCase> {};

TEST_P(Result, FindsTheShortestRoute)
{
    const ResultCase &c = GetParam();
    const TDistanceMatrix m = Matrix(c.legs);
    TRouteSearch s(m, c.start, c.dest);
    s.PrepareRoutes();
    s.RunToEnd();
    EXPECT_FALSE(s.nobest);
    EXPECT_EQ(s.bestdist, c.distance);
    EXPECT_EQ(s.bestroute, c.route);
}

// In the way-back case 0, 1, 2, 0 measures 1 + 1 + 10 = 12 and 0, 2, 1, 0 measures 2 + 2 + 2 = 6,
// although without the last leg the first would win with 2 against 4.
INSTANTIATE_TEST_SUITE_P(
    SmallGrids, Result,
    ::testing::Values(
        // A-B-C and C-B-A both measure 2: the first in counter order stays.
        ResultCase{"TieKeepsTheFirst", {{0, 1, 5}, {1, 0, 1}, {5, 1, 0}}, 0, 0, 2, {0, 1, 2}},
        ResultCase{"OnePlaceRoundTrip", {{0}}, 1, 1, 0, {0, 0}},
        ResultCase{"OnePlaceRoundTripReadsTheDiagonal", {{1.5}}, 1, 1, 1.5, {0, 0}},
        ResultCase{"TwoFixedPlacesReadFromTo", {{0, 7}, {3, 0}}, 1, 2, 7, {0, 1}},
        ResultCase{"TwoFixedPlacesBackwards", {{0, 7}, {3, 0}}, 2, 1, 3, {1, 0}},
        // Only the backward legs are short: the reverse of A-B-C wins.
        ResultCase{"AsymmetricGrid", {{0, 5, 9}, {1, 0, 5}, {9, 1, 0}}, 0, 0, 2, {2, 1, 0}},
        ResultCase{"RoundTripCountsTheWayBack", {{0, 1, 2}, {2, 0, 1}, {10, 2, 0}}, 1, 1, 6, {0, 2, 1, 0}},
        ResultCase{"DestinationFixed", {{0, 1, 9}, {1, 0, 4}, {4, 4, 0}}, 0, 2, 5, {2, 0, 1}},
        ResultCase{"NegativeLegsCountAsTheyAre", {{0, -2, 1}, {1, 0, -3}, {1, 1, 0}}, 0, 0, -5, {0, 1, 2}}),
    CaseName());

// --- Validity: a route the counter cannot produce is never retained ---------------

struct InvalidCase {
    const char *name;
    int places, start, dest;
    Route route;
    bool valid;
};

void PrintTo(const InvalidCase &c, std::ostream *os) { *os << c.name; }

class Validity : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(Validity, IgnoresRoutesThatBreakTheRules)
{
    const InvalidCase &c = GetParam();
    const TDistanceMatrix m(c.places);
    TRouteSearch s(m, c.start, c.dest);
    s.PrepareRoutes();
    // Overwrites even the fixed ends that PrepareRoutes set, so EvaluateRoute has to check the
    // ends as well as the free positions.
    s.route = c.route;
    s.EvaluateRoute();
    EXPECT_EQ(s.nobest, !c.valid);
    if (c.valid) {
        EXPECT_EQ(s.bestroute, c.route);
    }
}

// The same place at both ends is right only in a round trip: with both selectors at 2 the route 1,
// 0, 2, 1 is accepted, while 2, 1, 0, 2 on four places with free ends leaves out place 3 and is
// refused.
INSTANTIATE_TEST_SUITE_P(HandMadeRoutes, Validity,
                         ::testing::Values(InvalidCase{"Permutation", 4, 0, 0, {3, 1, 0, 2}, true},
                                           InvalidCase{"RepeatedPlace", 4, 0, 0, {3, 1, 3, 2}, false},
                                           InvalidCase{"RepeatedAtBothEnds", 4, 0, 0, {2, 1, 0, 2}, false},
                                           InvalidCase{"WrongStart", 4, 2, 0, {0, 1, 2, 3}, false},
                                           InvalidCase{"WrongDestination", 4, 0, 3, {0, 1, 2, 3}, false},
                                           InvalidCase{"RoundTripEnds", 3, 2, 2, {1, 0, 2, 1}, true},
                                           InvalidCase{
                                               "RoundTripRepeatsInside", 3, 2, 2, {1, 0, 1, 1}, false},
                                           InvalidCase{"RoundTripOpenEnd", 3, 2, 2, {1, 0, 2, 0}, false}),
                         CaseName());

} // namespace

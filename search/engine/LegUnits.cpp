#include "search/engine/LegUnits.h"

#include "search/engine/RoundedSum.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRange = 0x1p52; // units that the legs of a whole route may add up to
constexpr double kSmallestUnit = 0x1p-1074;
constexpr double kRenewal = 0x1p-16;    // a cap this much lower is worth new units
constexpr double kCappedRange = 0x1p55; // capped legs of a route add up to at most this many units

// The smallest power of two at least x (x > 0, finite).
double PowerOfTwoAtLeast(double x)
{
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent); // x = mantissa * 2^exponent, mantissa in [0.5, 1)
    return mantissa == 0.5 ? x : std::ldexp(1.0, exponent);
}

} // namespace

TLegUnits::TLegUnits(const TRouteFrame &frame, double known) : n_(frame.FreeCount() + 1)
{
    const int m = frame.FreeCount();
    const auto n = static_cast<std::size_t>(n_);
    std::vector<double> legs(n * n, 0.0);
    for (int a = 0; a <= m; ++a) {
        for (int b = 0; b <= m; ++b) {
            double leg = 0;
            if (a == b)
                continue;
            if (a == m)
                leg = frame.HasStart() ? frame.StartLeg(b) : 0.0;
            else if (b == m)
                leg = frame.HasDest() ? frame.DestLeg(a) : 0.0;
            else
                leg = frame.Leg(a, b);
            legs[static_cast<std::size_t>(a) * n + static_cast<std::size_t>(b)] = leg;
            lowest_ = std::min(lowest_, leg);
        }
    }
    cap_ = CapFor(known);
    // The legs kept as they are: their largest size and the largest power of two dividing them all.
    double largest = 0, quantum = kInf;
    for (std::size_t i = 0; i < n * n; ++i) {
        if (i / n != i % n && legs[i] <= cap_) {
            largest = std::max(largest, std::fabs(legs[i]));
            quantum = std::min(quantum, RoundedSum::Quantum(legs[i]));
        }
    }
    const double count = n_; // legs of a route
    bounded_ = !(largest >= DBL_MAX / (2 * count) && lowest_ < 0);
    const double fine = std::max(kSmallestUnit, largest * (count / kRange));
    const bool exact = quantum != kInf && fine <= quantum;
    unit_ = largest == 0 ? 1.0 : exact ? quantum : PowerOfTwoAtLeast(fine);

    units_.assign(n * n, kForbidden);
    std::int64_t common = 0; // the bits of all units, for a coarser unit that divides them all
    for (std::size_t i = 0; i < n * n; ++i) {
        if (i / n == i % n)
            continue;
        std::int64_t units = 0;
        if (legs[i] <= cap_) {
            units = static_cast<std::int64_t>(std::floor(legs[i] / unit_));
            // A negative leg whose quotient underflowed to -0 is still below 0.
            if (units == 0 && legs[i] < 0)
                units = -1;
            common |= units;
        } else {
            units = static_cast<std::int64_t>(
                std::min(std::floor(cap_ / unit_), std::floor(kCappedRange / count)));
        }
        units_[i] = units;
    }
    if (common != 0 && !exact) {
        // No further than the largest power of two there is.
        int exponent = 0;
        std::frexp(unit_, &exponent);
        const int shift =
            std::min(std::countr_zero(static_cast<std::uint64_t>(common)), DBL_MAX_EXP - exponent);
        unit_ = std::ldexp(unit_, shift);
        for (std::size_t i = 0; i < n * n; ++i)
            if (i / n != i % n)
                units_[i] >>= shift;
    }
}

// A leg above the reach lies on no route as short as the known one: the other
// legs cannot make up for it. Above twice the reach, it cannot even with the
// rounding of the sums.
double TLegUnits::CapFor(double known) const
{
    const double reach = std::fabs(known) + (n_ - 1) * -lowest_;
    if (!std::isfinite(reach) || reach >= DBL_MAX / 4)
        return kInf;
    return PowerOfTwoAtLeast(std::max(2 * reach * (1 + 0x1p-40), kSmallestUnit));
}

bool TLegUnits::WorthRenewing(double known) const { return CapFor(known) < cap_ * kRenewal; }

std::int64_t TLegUnits::UnitsWithin(double limit) const
{
    constexpr double kClamp = 0x1p62;
    if (std::isnan(limit))
        return -static_cast<std::int64_t>(kClamp);
    const double units = std::floor(limit / unit_);
    return static_cast<std::int64_t>(std::clamp(units, -kClamp, kClamp));
}

double TLegUnits::LengthOf(std::int64_t units) const
{
    // Converting may round up; then one step down.
    double whole = static_cast<double>(units);
    if (std::fabs(whole) >= 0x1p62 || static_cast<std::int64_t>(whole) > units)
        whole = std::nextafter(whole, -kInf);
    // Scaling by a power of two is exact, except among the subnormal numbers.
    const double length = whole * unit_;
    if (std::isinf(length)) // beyond the doubles: the sums go there too, or to DBL_MAX
        return length > 0 ? DBL_MAX : length;
    return length != 0 && std::fabs(length) < DBL_MIN ? std::nextafter(length, -kInf) : length;
}

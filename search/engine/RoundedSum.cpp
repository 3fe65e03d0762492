#include "search/engine/RoundedSum.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace RoundedSum {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Doubles (no NaN) mapped to integers of the same order; -0 sorts just below +0.
std::uint64_t Key(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double FromKey(std::uint64_t key)
{
    const auto bits = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
    return std::bit_cast<double>(bits);
}

// The neighbouring doubles of a finite x (std::nextafter, without the call).
double Up(double x) { return x == 0 ? 5e-324 : FromKey(Key(x) + 1); }
double Down(double x) { return x == 0 ? -5e-324 : FromKey(Key(x) - 1); }

} // namespace

double LargestPrefixWithin(double limit, double leg)
{
    if (std::isnan(limit) || limit == kInf)
        return limit;
    const auto within = [limit, leg](double y) { return y + leg <= limit; };
    // Usually limit - leg or a neighbour is the answer; look there first.
    double y = limit - leg;
    if (std::isfinite(y)) {
        for (int step = 0; step < 4 && !within(y); ++step)
            y = Down(y);
        if (within(y)) {
            for (int step = 0; step < 4; ++step) {
                const double up = Up(y);
                if (!within(up))
                    return y;
                y = up;
            }
        }
    }
    // Bisection over the ordered doubles: within(-inf) holds, within(+inf) does not.
    std::uint64_t lo = Key(-kInf), hi = Key(kInf);
    while (hi - lo > 1) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (within(FromKey(mid)))
            lo = mid;
        else
            hi = mid;
    }
    return FromKey(lo);
}

double Below(double value)
{
    if (value == -kInf)
        return std::numeric_limits<double>::quiet_NaN();
    return std::nextafter(value, -kInf);
}

double Quantum(double x)
{
    if (x == 0)
        return kInf;
    // The lowest set bit of the significand, at the value's scale.
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        significand |= std::uint64_t{1} << 52; // the hidden bit of a normal number
    const int exponent = (biased != 0 ? biased : 1) - 1075;
    return std::ldexp(1.0, exponent + std::countr_zero(significand));
}

} // namespace RoundedSum

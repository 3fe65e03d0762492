// RoundedSum: exact facts about sums of doubles added one leg at a time.
//
// Adding a finite leg in round-to-nearest is monotone: a <= b implies
// fl(a + leg) <= fl(b + leg), also for a or b infinite. So the set of prefix
// lengths that stay within a limit after adding a leg is a down-set of the
// doubles, and its largest member is computable exactly.
#pragma once

namespace RoundedSum {

// The largest double y with fl(y + leg) <= limit: -infinity when only that
// stays within, +infinity when the limit is +infinity, NaN when the limit is NaN
// (nothing stays within). The leg must be finite.
double LargestPrefixWithin(double limit, double leg);

// The largest double below value (NaN for -infinity: nothing lies below).
double Below(double value);

// The largest power of two that divides a finite x (+infinity for 0). Sums of
// multiples of q stay exact while they stay below 2^53 q in magnitude.
double Quantum(double x);

} // namespace RoundedSum

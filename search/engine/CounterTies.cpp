#include "search/engine/CounterTies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace CounterTies {

namespace {

// Moves looked at per call, in units of the number of place pairs: a few scans
// of every move, far below what a node of the walk costs.
constexpr std::uint64_t kScans = 64;
// A move's change of length, added in any order, within this share of its legs
// may still keep the length bit for bit: the route's own sum decides.
constexpr double kNearlyEqual = 1e-9;
constexpr int kLongestMoved = 3;
// A leg put in beyond all that a move takes out by this share lengthens the
// route well beyond kNearlyEqual, whatever the rounding.
constexpr double kFarOff = 1e-8;
constexpr double kPlainLeg = 1e300; // beyond, a sum of a few legs may overflow

// One move: the places of positions lo .. hi rearranged.
struct TMove {
    int lo, hi;
    double before, after; // the legs it takes out and puts in, added up
};

class TTies {
public:
    TTies(const TRouteFrame &frame, const TLegTable &legs, std::vector<int> order, double length,
          int changedUpTo, bool leaveOutFarOff)
        : frame_(frame), legs_(legs), m_(frame.FreeCount()), symmetric_(legs.Symmetric()),
          plain_(leaveOutFarOff && legs.Plain()), order_(std::move(order)), digits_(frame.Digits(order_)),
          length_(length),
          budget_(kScans * static_cast<std::uint64_t>(m_ + 1) * static_cast<std::uint64_t>(m_ + 1)),
          taken_(changedUpTo)
    {
    }

    TEarlier Run()
    {
        bool moved = true;
        while (budget_ > 0 && (moved = Scan())) {
        }
        // A scan cut short by the budget found nothing, but it did not look at everything.
        return {order_, !moved && budget_ > 0};
    }

private:
    // The node at a position of the cycle: the ends before position 0 and after m - 1.
    int Node(int position) const
    {
        return position < 0 || position >= m_ ? m_ : order_[static_cast<std::size_t>(position)];
    }
    double Leg(int a, int b) const { return legs_.Leg(a, b); }

    // One pass over every move, the last positions first (they weigh most in
    // counter order); true where one was taken. A move reads only its own
    // positions, the two beside them and the set of places after them; so
    // past a move taken at lo .. hi, those that begin beyond hi + 1 and were
    // looked at before it fail again, and the next pass leaves them out.
    bool Scan()
    {
        Reach();
        for (int hi = m_ - 1; hi > 0; --hi)
            for (int lo = hi > taken_ ? std::min(hi - 1, taken_ + 1) : hi - 1; lo >= 0; --lo)
                if (!FarOff(lo, hi) && Moves(lo, hi)) {
                    taken_ = hi;
                    return true;
                }
        return false;
    }

    // Where legs are not negative: the most that the moves of a pair of
    // positions take out of the route. They take out legs from lo - 1 up to
    // lo + 3 and from hi - 3 up to hi + 1 only.
    void Reach()
    {
        if (!plain_)
            return;
        fromLo_.assign(static_cast<std::size_t>(m_), 0.0);
        toHi_.assign(static_cast<std::size_t>(m_), 0.0);
        for (int p = 0; p < m_; ++p)
            for (int q = 0; q < 4; ++q) {
                fromLo_[static_cast<std::size_t>(p)] += Leg(Node(p - 1 + q), Node(p + q));
                toHi_[static_cast<std::size_t>(p)] += Leg(Node(p - 3 + q), Node(p - 2 + q));
            }
    }

    // True where no move of lo .. hi can keep the length: each puts in a leg
    // from the place before lo to one of the last three of the stretch, or
    // from the place at hi to one of the first three, and where the shortest
    // of those already exceeds all that a move takes out, the length grows.
    bool FarOff(int lo, int hi) const
    {
        if (!plain_)
            return false;
        const int left = Node(lo - 1), b = Node(hi);
        double across = std::numeric_limits<double>::infinity();
        for (int q = 0; q < 3; ++q)
            across = std::min({across, Leg(left, Node(hi - q)), Leg(b, Node(lo + q))});
        const double out = fromLo_[static_cast<std::size_t>(lo)] + toHi_[static_cast<std::size_t>(hi)];
        return across > out * (1 + kFarOff);
    }

    // The moves that rearrange exactly positions lo .. hi.
    bool Moves(int lo, int hi)
    {
        const int left = Node(lo - 1), right = Node(hi + 1);
        const int a = Node(lo), b = Node(hi);
        std::vector<int> &moved = buffer_;
        const auto range = [&] { moved.assign(order_.begin() + lo, order_.begin() + hi + 1); };
        // Two places exchanged.
        if (hi == lo + 1) {
            if (Try({lo, hi, Leg(left, a) + Leg(a, b) + Leg(b, right),
                     Leg(left, b) + Leg(b, a) + Leg(a, right)},
                    [&] {
                        moved = {b, a};
                    }))
                return true;
        } else {
            const int a2 = Node(lo + 1), b2 = Node(hi - 1);
            if (Try({lo, hi, Leg(left, a) + Leg(a, a2) + Leg(b2, b) + Leg(b, right),
                     Leg(left, b) + Leg(b, a2) + Leg(b2, a) + Leg(a, right)},
                    [&] {
                        range();
                        std::swap(moved.front(), moved.back());
                    }))
                return true;
        }
        // The stretch turned round: only its ends' legs change.
        if (symmetric_ && hi > lo + 1 &&
            Try({lo, hi, Leg(left, a) + Leg(b, right), Leg(left, b) + Leg(a, right)}, [&] {
                range();
                std::reverse(moved.begin(), moved.end());
            }))
            return true;
        for (int k = 1; k <= kLongestMoved && k < hi - lo + 1; ++k) {
            if (hi - lo + 1 == 2 && k == 1)
                break; // the exchange above
            for (const bool turned : {false, true}) {
                if (turned && (!symmetric_ || k == 1))
                    continue;
                // The first k places moved behind the rest of the stretch.
                {
                    const int first = Node(lo), last = Node(lo + k - 1), after = Node(lo + k);
                    const int head = turned ? last : first, tail = turned ? first : last;
                    if (Try({lo, hi, Leg(left, first) + Leg(last, after) + Leg(b, right),
                             Leg(left, after) + Leg(b, head) + Leg(tail, right)},
                            [&] {
                                range();
                                std::rotate(moved.begin(), moved.begin() + k, moved.end());
                                if (turned)
                                    std::reverse(moved.end() - k, moved.end());
                            }))
                        return true;
                }
                // The last k places moved before the rest.
                {
                    const int first = Node(hi - k + 1), last = Node(hi), before = Node(hi - k);
                    const int head = turned ? last : first, tail = turned ? first : last;
                    if (Try({lo, hi, Leg(left, a) + Leg(before, first) + Leg(last, right),
                             Leg(left, head) + Leg(tail, a) + Leg(before, right)},
                            [&] {
                                range();
                                std::rotate(moved.begin(), moved.end() - k, moved.end());
                                if (turned)
                                    std::reverse(moved.begin(), moved.begin() + k);
                            }))
                        return true;
                }
            }
        }
        return false;
    }

    // Takes the move where it keeps the length and comes earlier; `build`
    // writes the new places of lo .. hi into the buffer.
    template <typename Build>
    bool Try(TMove move, Build build)
    {
        if (budget_ == 0)
            return false;
        --budget_;
        const double change = move.after - move.before;
        if (!(std::fabs(change) <= kNearlyEqual * (std::fabs(move.before) + std::fabs(move.after))))
            return false;
        build();
        if (!Earlier(move.lo, move.hi))
            return false;
        std::vector<int> order = order_;
        std::copy(buffer_.begin(), buffer_.end(), order.begin() + move.lo);
        budget_ -= std::min(budget_, static_cast<std::uint64_t>(m_));
        if (frame_.OrderLength(order) != length_)
            return false;
        order_ = std::move(order);
        digits_ = frame_.Digits(order_);
        return true;
    }

    // True when the buffer, put at lo .. hi, gives digits that come earlier:
    // the digits after hi stay, and so do those before lo (the places after
    // them are the same set), so the first that differs from hi down decides.
    bool Earlier(int lo, int hi)
    {
        for (int p = hi; p >= lo; --p) {
            const int place = buffer_[static_cast<std::size_t>(p - lo)];
            int digit = 0;
            for (int q = p + 1; q <= hi; ++q)
                digit += buffer_[static_cast<std::size_t>(q - lo)] < place ? 1 : 0;
            for (int q = hi + 1; q < m_; ++q)
                digit += order_[static_cast<std::size_t>(q)] < place ? 1 : 0;
            budget_ -= std::min(budget_, static_cast<std::uint64_t>(m_ - p) / 8);
            if (digit != digits_[static_cast<std::size_t>(p)])
                return digit < digits_[static_cast<std::size_t>(p)];
        }
        return false;
    }

    const TRouteFrame &frame_;
    const TLegTable &legs_;
    int m_;
    bool symmetric_;
    bool plain_; // FarOff applies: the table is plain, and it was asked for
    std::vector<int> order_, digits_, buffer_;
    double length_;
    std::uint64_t budget_;
    // Per position p, the legs of the route from p - 1 to p + 3 and from p - 3 to p + 1, added up.
    std::vector<double> fromLo_, toHi_;
    int taken_; // moves that begin beyond taken_ + 1 failed last time (the last position of a move taken)
};

} // namespace

TLegTable::TLegTable(const TRouteFrame &frame)
    : m_(frame.FreeCount()), legs_(static_cast<std::size_t>((m_ + 1) * (m_ + 1))),
      symmetric_(frame.SymmetricLegs())
{
    for (int a = 0; a <= m_; ++a)
        for (int b = 0; b <= m_; ++b)
            legs_[static_cast<std::size_t>(a * (m_ + 1) + b)] = a == b ? 0.0 : frame.CycleLeg(a, b);
    // Sums of a few of these stay finite and grow with each leg: what FarOff needs.
    plain_ = std::all_of(legs_.begin(), legs_.end(), [](double leg) { return leg >= 0 && leg <= kPlainLeg; });
}

std::vector<int> Earlier(const TRouteFrame &frame, std::vector<int> order, double length)
{
    return Earlier(frame, TLegTable(frame), std::move(order), length, frame.FreeCount()).order;
}

TEarlier Earlier(const TRouteFrame &frame, const TLegTable &legs, std::vector<int> order, double length,
                 int changedUpTo, bool leaveOutFarOff)
{
    if (frame.FreeCount() < 2)
        return {std::move(order), true};
    return TTies(frame, legs, std::move(order), length, changedUpTo, leaveOutFarOff).Run();
}

} // namespace CounterTies

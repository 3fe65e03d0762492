#include "search/engine/BlossomCuts.h"

#include <algorithm>

namespace BlossomCuts {

namespace {

// w(S) for the set marked in `in`.
double CutWeight(int n, const std::vector<double> &x, const std::vector<char> &in)
{
    double weight = 0;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b && in[static_cast<std::size_t>(a)] != in[static_cast<std::size_t>(b)])
                weight += x[static_cast<std::size_t>(a * n + b)];
    return weight;
}

// The legs that carry 1 out of the handle (marked `root` in part), as teeth.
// Where two end at the same place outside, that place joins the handle
// instead (both leave, the number of teeth keeps its parity) and its own legs
// that carry 1 out become teeth. False when the handle would swallow nearly all.
template <typename Weight>
bool Teeth(int n, double tolerance, const Weight &w, std::vector<int> &handle, std::vector<int> &part,
           int root, std::vector<std::pair<int, int>> &teeth)
{
    for (bool grown = true; grown;) {
        grown = false;
        teeth.clear();
        std::vector<int> ends(static_cast<std::size_t>(n), 0);
        for (const int a : handle)
            for (int b = 0; b < n; ++b)
                if (part[static_cast<std::size_t>(b)] != root && w(a, b) >= 1 - tolerance) {
                    ++ends[static_cast<std::size_t>(b)];
                    teeth.emplace_back(a, b);
                }
        for (int b = 0; b < n; ++b) {
            if (ends[static_cast<std::size_t>(b)] > 1) {
                part[static_cast<std::size_t>(b)] = root;
                handle.push_back(b);
                grown = true;
            }
        }
        if (static_cast<int>(handle.size()) > n - 3)
            return false;
    }
    return true;
}

} // namespace

double Weight(int n, const std::vector<double> &x, const TBlossom &blossom)
{
    std::vector<char> in(static_cast<std::size_t>(n), 0);
    for (const int v : blossom.handle)
        in[static_cast<std::size_t>(v)] = 1;
    double weight = CutWeight(n, x, in);
    for (const auto &[inside, outside] : blossom.teeth) {
        std::fill(in.begin(), in.end(), 0);
        in[static_cast<std::size_t>(inside)] = in[static_cast<std::size_t>(outside)] = 1;
        weight += CutWeight(n, x, in);
    }
    return weight;
}

std::vector<TBlossom> Violated(int n, const std::vector<double> &x, double tolerance, int most)
{
    const auto w = [&](int a, int b) {
        return x[static_cast<std::size_t>(a * n + b)] + x[static_cast<std::size_t>(b * n + a)];
    };
    const auto fraction = [&](int a, int b) {
        const double weight = w(a, b);
        return weight > tolerance && weight < 1 - tolerance;
    };
    std::vector<TBlossom> found;
    std::vector<int> part(static_cast<std::size_t>(n), -1);
    for (int root = 0; root < n && static_cast<int>(found.size()) < most; ++root) {
        if (part[static_cast<std::size_t>(root)] >= 0)
            continue;
        std::vector<int> handle{root};
        part[static_cast<std::size_t>(root)] = root;
        for (std::size_t k = 0; k < handle.size(); ++k)
            for (int b = 0; b < n; ++b)
                if (b != handle[k] && part[static_cast<std::size_t>(b)] < 0 && fraction(handle[k], b)) {
                    part[static_cast<std::size_t>(b)] = root;
                    handle.push_back(b);
                }
        if (handle.size() < 3)
            continue;
        TBlossom blossom;
        if (!Teeth(n, tolerance, w, handle, part, root, blossom.teeth))
            continue;
        const auto t = static_cast<double>(blossom.teeth.size());
        if (blossom.teeth.size() < 3 || blossom.teeth.size() % 2 == 0)
            continue;
        std::sort(handle.begin(), handle.end());
        blossom.handle = std::move(handle);
        if (Weight(n, x, blossom) < 3 * t + 1 - tolerance)
            found.push_back(std::move(blossom));
    }
    return found;
}

} // namespace BlossomCuts

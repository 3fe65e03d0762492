// TsplibInstance: reads the distance grid of a TSPLIB file (symmetric .tsp and
// asymmetric .atsp) as the program would have it typed in: place a to b in
// Leg(a, b). Knows the explicit matrices (full, upper row, lower and upper
// rows with the diagonal) and the distances of points (EUC_2D, CEIL_2D, ATT,
// GEO) as TSPLIB defines them, whole numbers each.
#pragma once

#include "search/DistanceMatrix.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace TsplibInstance {

// Carriage returns count as blanks, so files with CR LF line ends give the same keys and values.
inline std::string Trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    // For blank text first is npos, and substr would throw on it.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The digits after the point are minutes, not a decimal fraction: 50.30 gives 50 + 5 * 0.30 / 3 =
// 50.5 degrees, then radians. The short value of pi belongs to the TSPLIB definition; a more exact
// one could shift a truncated distance.
inline double Geo(double coordinate)
{
    const double degrees = std::trunc(coordinate);
    return 3.141592 * (degrees + 5.0 * (coordinate - degrees) / 3.0) / 180.0;
}

// Reads the header up to the section line, then either the listed weights or the points. Throws
// runtime_error if the file does not open, weights run out, or the format or type is unknown.
inline TDistanceMatrix Read(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    int n = 0;
    std::string type, format, line;
    while (std::getline(file, line)) {
        const auto colon = line.find(':');
        // A section line may have no colon; substr then takes the whole line as the key.
        const std::string key = Trimmed(line.substr(0, colon));
        const std::string value = colon == std::string::npos ? "" : Trimmed(line.substr(colon + 1));
        if (key == "DIMENSION")
            n = std::stoi(value);
        else if (key == "EDGE_WEIGHT_TYPE")
            type = value;
        else if (key == "EDGE_WEIGHT_FORMAT")
            format = value;
        else if (key == "EDGE_WEIGHT_SECTION" || key == "NODE_COORD_SECTION")
            break;
    }
    TDistanceMatrix d(n);
    if (type == "EXPLICIT") {
        std::vector<double> values;
        // Stops at the first word that is not a number, such as a closing EOF.
        for (double v = 0; file >> v;)
            values.push_back(v);
        std::size_t k = 0;
        // The position k runs on across rows, so line breaks in the file need not match the rows
        // of the matrix.
        const auto next = [&] {
            return k < values.size() ? values[k++] : throw std::runtime_error("short " + path);
        };
        for (int a = 0; a < n; ++a) {
            if (format == "FULL_MATRIX") {
                for (int b = 0; b < n; ++b) {
                    const double v = next(); // the diagonal too, read and set to 0
                    d.SetLeg(a, b, a == b ? 0 : v);
                }
                continue;
            }
            const bool upper = format == "UPPER_ROW" || format == "UPPER_DIAG_ROW";
            const bool diagonal = format == "LOWER_DIAG_ROW" || format == "UPPER_DIAG_ROW";
            if (!upper && format != "LOWER_DIAG_ROW")
                throw std::runtime_error("unknown format " + format);
            // With n = 4 and a = 1, UPPER_ROW covers b = 2 to 3, UPPER_DIAG_ROW 1 to 3 and
            // LOWER_DIAG_ROW 0 to 1.
            const int from = upper ? (diagonal ? a : a + 1) : 0;
            const int to = upper ? n : (diagonal ? a + 1 : a);
            for (int b = from; b < to; ++b) {
                // The diagonal value must be consumed even though 0 is stored, or all later
                // weights would shift by one.
                const double v = a == b ? (next(), 0.0) : next();
                d.SetLeg(a, b, v);
                d.SetLeg(b, a, v);
            }
        }
        return d;
    }
    std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::getline(file, line);
        std::istringstream fields(line);
        int id = 0;
        // The id is read only to get past it; places are numbered by line order.
        fields >> id >> x[static_cast<std::size_t>(i)] >> y[static_cast<std::size_t>(i)];
    }
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
            const double dx = x[i] - x[j], dy = y[i] - y[j];
            double v = 0;
            // Has to come first: the GEO formula adds 1 before truncating and would put a place at
            // distance 1 from itself.
            if (a == b)
                v = 0;
            else if (type == "EUC_2D")
                v = std::nearbyint(std::sqrt(dx * dx + dy * dy));
            else if (type == "CEIL_2D")
                v = std::ceil(std::sqrt(dx * dx + dy * dy));
            else if (type == "ATT") {
                // Rounds to the nearest whole number, then up if that fell short: dx = 10 and dy =
                // 0 give r = 3.16, t = 3 and a distance of 4.
                const double r = std::sqrt((dx * dx + dy * dy) / 10.0);
                const double t = std::nearbyint(r);
                v = t < r ? t + 1 : t;
            } else if (type == "GEO") {
                // For GEO, x holds the latitude and y the longitude.
                const double latA = Geo(x[i]), lonA = Geo(y[i]), latB = Geo(x[j]), lonB = Geo(y[j]);
                const double q1 = std::cos(lonA - lonB), q2 = std::cos(latA - latB),
                             q3 = std::cos(latA + latB);
                v = std::trunc(6378.388 * std::acos(0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3)) + 1.0);
            } else
                throw std::runtime_error("unknown type " + type);
            d.SetLeg(a, b, v);
        }
    }
    return d;
}

} // namespace TsplibInstance

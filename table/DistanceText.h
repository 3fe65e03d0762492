// Distance text: how the program reads and writes distances.
//
// Reading: optional spaces, optional "+" or "-", decimal digits, optionally the
// decimal separator and digits, optionally an exponent ("E"/"e", optional sign,
// digits), optional spaces. No thousands separators. A lone decimal separator
// reads as 0; an empty text, a lone sign, spaces only, or a value beyond the
// double range do not read.
//
// Writing: fixed-point with the given number of decimals after rounding to 15
// significant digits; a value with more than 15 integer digits is written in
// exponent notation ("1.5E20").
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace DistanceText {

// The user's decimal separator (QLocale::system()), unless a TSeparatorOverride is alive.
QString DecimalSeparator();

// Makes DecimalSeparator() return `separator` for the object's lifetime (tests
// run with a separator of their choice); the previous one comes back after.
class TSeparatorOverride {
public:
    explicit TSeparatorOverride(const QString &separator);
    ~TSeparatorOverride();
    TSeparatorOverride(const TSeparatorOverride &) = delete;
    TSeparatorOverride &operator=(const TSeparatorOverride &) = delete;

private:
    QString previous_;
};

std::optional<double> Parse(QStringView text);
std::optional<double> Parse(QStringView text, QStringView separator);

QString Format(double value, int decimals = 2);
QString Format(double value, int decimals, QStringView separator);

} // namespace DistanceText

/*
 * Turns text into a distance and a distance into text with a given decimal separator, without
 * depending on the process locale. Parse checks the text by hand while rewriting it for the C
 * locale, and only then lets strtod_l compute the value. Format takes 15 significant digits from
 * std::to_chars and does the rounding and layout on those characters. The overloads without a
 * separator use DecimalSeparator, which prefers the override set by a live TSeparatorOverride to
 * the system's mark.
 */
#include "table/DistanceText.h"

#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace DistanceText {

namespace {

QString &SeparatorOverride()
{
    static QString value;
    return value;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// strtod in the C locale, whatever the process locale is.
double CLocaleStrtod(const std::string &s, bool &overflow)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    errno = 0;
    const double v = strtod_l(s.c_str(), nullptr, cLocale);
    // ERANGE is also set for results too small to represent, so infinity is checked too: "1e999"
    // is refused, "1e-999" is not.
    overflow = errno == ERANGE && std::isinf(v);
    return v;
}

} // namespace

QString DecimalSeparator()
{
    if (!SeparatorOverride().isEmpty())
        return SeparatorOverride();
    return QLocale::system().decimalPoint();
}

TSeparatorOverride::TSeparatorOverride(const QString &separator) : previous_(SeparatorOverride())
{
    SeparatorOverride() = separator;
}

// Overrides nest only if they end in the reverse order of their making, since each puts back what
// it found.
TSeparatorOverride::~TSeparatorOverride() { SeparatorOverride() = previous_; }

std::optional<double> Parse(QStringView text) { return Parse(text, DecimalSeparator()); }

std::optional<double> Parse(QStringView text, QStringView separator)
{
    qsizetype i = 0, end = text.size();
    while (i < end && text[i] == u' ')
        ++i;
    while (end > i && text[end - 1] == u' ')
        --end;
    std::string c; // the number rewritten for the C locale
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        c += static_cast<char>(text[i++].unicode());
    bool mantissa = false;
    while (i < end && IsDigit(text[i])) {
        c += static_cast<char>(text[i++].unicode());
        mantissa = true;
    }
    // With "," as separator "+80,3" becomes "+80.3" and ",5" becomes "0.5".
    if (!separator.isEmpty() && text.sliced(i, end - i).startsWith(separator)) {
        i += separator.size();
        c += mantissa ? "." : "0."; // a lone separator reads as 0
        mantissa = true;
        while (i < end && IsDigit(text[i]))
            c += static_cast<char>(text[i++].unicode());
    }
    if (!mantissa)
        return std::nullopt;
    if (i < end && (text[i] == u'E' || text[i] == u'e')) {
        c += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            c += static_cast<char>(text[i++].unicode());
        if (i == end || !IsDigit(text[i]))
            return std::nullopt;
        while (i < end && IsDigit(text[i]))
            c += static_cast<char>(text[i++].unicode());
    }
    // Anything left over, as in "12 km" or "1.000,5", refuses the whole text.
    if (i != end)
        return std::nullopt;
    bool overflow = false;
    const double v = CLocaleStrtod(c, overflow);
    if (overflow)
        return std::nullopt;
    return v;
}

QString Format(double value, int decimals) { return Format(value, decimals, DecimalSeparator()); }

QString Format(double value, int decimals, QStringView separator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // 15 significant digits: d.dddddddddddddde±x. A grid of thousands of places
    // formats millions of distances, so the digits stay in fixed buffers.
    constexpr int kPrecision = 15;
    char sci[64];
    const auto res =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, kPrecision - 1);
    const char *ePos = std::find(sci, res.ptr, 'e');
    char digits[kPrecision + 1]; // one more for a carry out of the first digit
    int count = 0;
    digits[count++] = sci[0];
    for (const char *p = sci + 2; p < ePos; ++p)
        digits[count++] = *p;
    int exponent = 0;
    std::from_chars(ePos + (ePos[1] == '+' ? 2 : 1), res.ptr, exponent);
    // 123.456 is 1.23456e+02, so 2 becomes 3 digits before the point; 0.05 gives -1.
    ++exponent; // digits before the point
    const bool negative = std::signbit(value);

    if (value == 0.0) {
        std::fill(digits, digits + kPrecision, '0');
        count = kPrecision;
        exponent = 1;
    }

    if (exponent > kPrecision) {
        // Too many integer digits for fixed notation: d.dddE<exp>, trailing zeros dropped.
        while (count > 1 && digits[count - 1] == '0')
            --count;
        QString out = negative ? QStringLiteral("-") : QString();
        out += QChar(digits[0]);
        if (count > 1) {
            out += separator;
            out += QLatin1StringView(digits + 1, count - 1);
        }
        out += u'E' + QString::number(exponent - 1);
        return out;
    }

    // Round the 15 digits to `decimals` places after the point (half away from zero).
    const int keep = exponent + decimals; // number of digits kept
    // Even the digit that decides the rounding lies before the first significant one, so nothing
    // can round up: 0.004 to one decimal is 0.0.
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        // 80.35 to one decimal has exponent 2, so three digits are kept and the 5 after them lifts
        // 803 to 804.
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int k = keep - 1;
            while (k >= 0 && digits[k] == '9')
                digits[k--] = '0';
            if (k >= 0) {
                ++digits[k];
            } else {
                // The kept digits were all nines: 9.96 to one decimal turns 99 into 00, then 100
                // with exponent 2, which is 10.0. With no digit kept, 0.06 becomes 0.1 the same
                // way.
                std::memmove(digits + 1, digits, static_cast<std::size_t>(count));
                digits[0] = '1';
                ++count;
                ++exponent;
            }
        }
    }
    // Place the digits around the point.
    const auto digitAt = [&](int p) { return p >= 0 && p < count ? digits[p] : '0'; };
    QString out;
    out.reserve(2 + std::max(exponent, 1) + separator.size() + std::max(decimals, 0));
    bool allZero = true;
    if (exponent <= 0)
        out += u'0';
    for (int p = 0; p < exponent; ++p) {
        out += QLatin1Char(digitAt(p));
        allZero = allZero && digitAt(p) == '0';
    }
    if (decimals > 0) {
        out += separator;
        for (int p = exponent; p < exponent + decimals; ++p) {
            out += QLatin1Char(digitAt(p));
            allZero = allZero && digitAt(p) == '0';
        }
    }
    // -0.04 to one decimal is shown as 0.0, without a sign.
    if (negative && !allZero)
        out.prepend(u'-');
    return out;
}

} // namespace DistanceText

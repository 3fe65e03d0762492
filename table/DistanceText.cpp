#include "table/DistanceText.h"

#include <QLocale>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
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

    // 15 significant digits: d.dddddddddddddde±x
    constexpr int kPrecision = 15;
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kPrecision - 1);
    std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2); // 15 digits
    int exponent = std::atoi(sci.c_str() + ePos + 1) + 1;            // digits before the point
    const bool negative = std::signbit(value);

    if (value == 0.0) {
        digits = std::string(kPrecision, '0');
        exponent = 1;
    }

    if (exponent > kPrecision) {
        // Too many integer digits for fixed notation: d.dddE<exp>, trailing zeros dropped.
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        QString out = negative ? QStringLiteral("-") : QString();
        out += QChar(digits[0]);
        if (digits.size() > 1) {
            out += separator;
            out += QString::fromLatin1(digits.substr(1));
        }
        out += u'E' + QString::number(exponent - 1);
        return out;
    }

    // Round the 15 digits to `decimals` places after the point (half away from zero).
    int keep = exponent + decimals; // number of digits kept
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int k = keep - 1;
            while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9')
                digits[static_cast<std::size_t>(k--)] = '0';
            if (k >= 0) {
                ++digits[static_cast<std::size_t>(k)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    // Place the digits around the point.
    std::string intPart(exponent > 0 ? 0 : 1, '0'), fracPart;
    for (int p = 0; p < exponent; ++p)
        intPart += p < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(p)] : '0';
    for (int p = exponent; p < exponent + decimals; ++p)
        fracPart +=
            (p >= 0 && p < static_cast<int>(digits.size())) ? digits[static_cast<std::size_t>(p)] : '0';
    const bool allZero = intPart.find_first_not_of('0') == std::string::npos &&
                         fracPart.find_first_not_of('0') == std::string::npos;
    QString out = (negative && !allZero) ? QStringLiteral("-") : QString();
    out += QString::fromLatin1(intPart);
    if (decimals > 0) {
        out += separator;
        out += QString::fromLatin1(fracPart);
    }
    return out;
}

} // namespace DistanceText

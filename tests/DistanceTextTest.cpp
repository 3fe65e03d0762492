/*
 * Pins down how distances are read from text and written back. Two tables drive the parser and the
 * formatter with an explicit decimal mark, one row per rule or edge. The remaining tests cover
 * what the tables leave out: underflow, a value that goes out as text and comes back, and the mark
 * used when the caller passes none. That default is shared state, changed for a scope by
 * TSeparatorOverride.
 */
#include "table/DistanceText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// An empty value means the text must be refused, which differs from reading it as 0.
struct ParseCase {
    const char16_t *text;
    const char16_t *separator;
    std::optional<double> value;
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, FollowsTheGrammar)
{
    const ParseCase &c = GetParam();
    // Comparing the optionals checks refusal and value at once; the text is printed on failure
    // because the rows have no names.
    EXPECT_EQ(DistanceText::Parse(c.text, c.separator), c.value) << QString::fromUtf16(c.text).toStdString();
}

const auto kNone = std::nullopt;

// Digits may be missing on one side of the mark or on both, so a lone comma reads as 0. Spaces
// around the number are skipped but a tab is not, and a point is never skipped as a thousands
// mark: 1.000,5 is refused. Too large a value, such as 1e309, is refused instead of becoming
// infinity.
INSTANTIATE_TEST_SUITE_P(CommaAndPoint, Parse,
                         ::testing::Values(ParseCase{u"7", u",", 7.0}, ParseCase{u"  12,5 ", u",", 12.5},
                                           ParseCase{u"-3,25", u",", -3.25}, ParseCase{u"+4", u",", 4.0},
                                           ParseCase{u",", u",", 0.0}, ParseCase{u",5", u",", 0.5},
                                           ParseCase{u"5,", u",", 5.0}, ParseCase{u"1,5E3", u",", 1500.0},
                                           ParseCase{u"2e-2", u",", 0.02}, ParseCase{u"12.5", u".", 12.5},
                                           ParseCase{u"1e308", u".", 1e308},
                                           // not numbers
                                           ParseCase{u"", u",", kNone}, ParseCase{u"   ", u",", kNone},
                                           ParseCase{u"-", u",", kNone}, ParseCase{u"12.5", u",", kNone},
                                           ParseCase{u"12,5", u".", kNone},
                                           ParseCase{u"1.000,5", u",", kNone}, ParseCase{u"1e", u",", kNone},
                                           ParseCase{u"e5", u",", kNone}, ParseCase{u"7 km", u",", kNone},
                                           ParseCase{u"\t7", u",", kNone}, ParseCase{u"1e309", u".", kNone},
                                           ParseCase{u"-1e400", u".", kNone}, ParseCase{u"inf", u".", kNone},
                                           ParseCase{u"nan", u".", kNone}, ParseCase{u"0x10", u".", kNone},
                                           ParseCase{u"1 2", u".", kNone}));

TEST(DistanceTextParse, TinyValuesReadAsZeroOrDenormal)
{
    // Too small is treated unlike too large: 1e-400 lies below the smallest double and still
    // counts as a number, 0.
    const auto v = DistanceText::Parse(u"1e-400", u".");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 0.0);
}

struct FormatCase {
    double value;
    int decimals;
    const char *comma;
};

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, IsFixedPointWithFifteenSignificantDigits)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(DistanceText::Format(c.value, c.decimals, u","), QString::fromUtf8(c.comma)) << c.value;
    // Each expected text holds at most one comma, the decimal mark, so replacing commas gives the
    // expected text for the point.
    EXPECT_EQ(DistanceText::Format(c.value, c.decimals, u"."),
              QString::fromUtf8(c.comma).replace(u',', u'.'));
}

// A value that rounds to zero loses its minus: -0.001 gives 0,00. With 15 significant digits
// 123456789012345.6 becomes 123456789012346 and the decimals are filled with zeros;
// 999999999999999.9 rounds up to a number of 16 digits and so switches to the exponent form.
INSTANTIATE_TEST_SUITE_P(Values, Format,
                         ::testing::Values(FormatCase{7, 2, "7,00"}, FormatCase{12.5, 2, "12,50"},
                                           FormatCase{0, 2, "0,00"}, FormatCase{-0.0, 2, "0,00"},
                                           FormatCase{-3.256, 2, "-3,26"}, FormatCase{0.005, 2, "0,01"},
                                           FormatCase{0.004, 2, "0,00"}, FormatCase{-0.001, 2, "0,00"},
                                           FormatCase{99.995, 2, "100,00"}, FormatCase{1.0 / 3.0, 2, "0,33"},
                                           FormatCase{39.682539682539684, 4, "39,6825"},
                                           FormatCase{79.36507936507937, 4, "79,3651"},
                                           FormatCase{0.05511463844797178, 4, "0,0551"},
                                           // 15 significant digits bound the fixed part
                                           FormatCase{123456789012.345678, 2, "123456789012,35"},
                                           FormatCase{1234567890123.456, 2, "1234567890123,46"},
                                           FormatCase{123456789012345.6, 2, "123456789012346,00"},
                                           FormatCase{999999999999999.9, 2, "1E15"},
                                           FormatCase{1e20, 2, "1E20"}, FormatCase{-1.5e20, 2, "-1,5E20"},
                                           FormatCase{1.7976931348623157e308, 2, "1,79769313486232E308"}));

TEST(DistanceTextFormat, RoundTripsThroughTheParser)
{
    for (double v : {0.0, 1.25, -17.5, 1234.56, 1e-3, 98765.43}) {
        const auto back = DistanceText::Parse(DistanceText::Format(v, 2, u","), u",");
        ASSERT_TRUE(back.has_value());
        // Two decimals can be off by half a hundredth: 0.001 is written as 0,00 and comes back as
        // 0, within the tolerance.
        EXPECT_NEAR(*back, v, 0.005);
    }
}

TEST(DistanceTextFormat, UsesTheSetSeparatorByDefault)
{
    const DistanceText::TSeparatorOverride comma(QStringLiteral(","));
    EXPECT_EQ(DistanceText::Format(2.5), QStringLiteral("2,50"));
    EXPECT_EQ(DistanceText::Parse(u"2,5"), 2.5);
    {
        // The inner override must end before the outer one, since its end puts back the mark it
        // found; the block ensures that order.
        const DistanceText::TSeparatorOverride point(QStringLiteral("."));
        EXPECT_EQ(DistanceText::Format(2.5), QStringLiteral("2.50"));
    }
    EXPECT_EQ(DistanceText::Format(2.5), QStringLiteral("2,50")); // the comma is back
}

} // namespace

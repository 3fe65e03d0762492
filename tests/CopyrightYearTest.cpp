/*
 * Checks that PutYear replaces the first XXXX in a notice with the year and, where there is none,
 * puts the year in front. Each table row gives a notice, a year and the exact text expected.
 */
#include "util/CopyrightYear.h"

#include <gtest/gtest.h>

struct YearCase {
    const char *name;
    const char16_t *notice;
    int year;
    const char16_t *expected;
};

class PutYearTest : public ::testing::TestWithParam<YearCase> {};

TEST_P(PutYearTest, PutsTheYearWhereThePlaceholderWas)
{
    const YearCase &c = GetParam();
    EXPECT_EQ(PutYear(QString::fromUtf16(c.notice), c.year), QString::fromUtf16(c.expected));
}

// The match is taken from the left, so XXXXX becomes 2025X; a missing placeholder is no error, and
// an empty notice becomes just the year.
INSTANTIATE_TEST_SUITE_P(
    Notices, PutYearTest,
    ::testing::Values(YearCase{"Inside", u"Copyright © XXXX Zelkaro", 2025, u"Copyright © 2025 Zelkaro"},
                      YearCase{"AtStart", u"XXXX Zelkaro", 2025, u"2025 Zelkaro"},
                      YearCase{"AtEnd", u"© XXXX", 2025, u"© 2025"},
                      YearCase{"OnlyTheFirst", u"XXXX-XXXX", 2025, u"2025-XXXX"},
                      YearCase{"FiveLettersLeaveOne", u"XXXXX", 2025, u"2025X"},
                      YearCase{"NoPlaceholderPutsItInFront", u"Zelkaro", 2025, u"2025Zelkaro"},
                      YearCase{"LowerCaseIsNoPlaceholder", u"© xxxx", 2025, u"2025© xxxx"},
                      YearCase{"Empty", u"", 2025, u"2025"},
                      YearCase{"NoLeadingZeros", u"© XXXX", 987, u"© 987"}),
    [](const auto &param) { return std::string(param.param.name); });

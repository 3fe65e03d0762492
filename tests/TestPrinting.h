// How tests name their cases and print Qt strings: parameterised cases are
// named after their `name` field (each case type also gets a PrintTo, so that
// a failure names the case), and a QString prints as its text rather than as
// a dump of its characters' bytes.
#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &c) const
    {
        return c.param.name;
    }
};

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// Names parameterised cases after their `name` field in the test names. (Each
// case type also gets a PrintTo so that failures name the case instead of
// dumping its bytes.)
#pragma once

#include <gtest/gtest.h>
#include <string>

struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &c) const
    {
        return c.param.name;
    }
};

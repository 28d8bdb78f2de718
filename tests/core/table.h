#pragma once

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace vellicor::test {

// GoogleTest names a table's rows by the row's own name, with every character that
// may not stand in a test name (anything but letters, digits and '_') made '_':
// "two entries over CR LF" runs as .../two_entries_over_CR_LF.
inline std::string testName(std::string_view name) {
    std::string identifier(name);
    for (char& c : identifier) {
        const bool isAlphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!isAlphanumeric) {
            c = '_';
        }
    }
    return identifier;
}

// For INSTANTIATE_TEST_SUITE_P over rows that have a `name` member. Each row type
// also gets a PrintTo that gives its name, so that a failure names its row.
struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return testName(info.param.name);
    }
};

} // namespace vellicor::test

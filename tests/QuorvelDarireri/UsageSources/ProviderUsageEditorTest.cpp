// The editor's number texts: a point whatever the locale, no grouping, at most six fraction digits.
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct NumberCase
{
    const char *name;
    double value;
    const char *text;
};

TEST(ProviderUsageEditorTest, NumbersAreWrittenWithAPointNoGroupingAndAtMostSixDecimals)
{
    const NumberCase cases[] = {
        {"whole number", 1000, "1000"},
        {"one decimal", 1.5, "1.5"},
        {"rounded to six", 0.1234567, "0.123457"},
        {"large", 10'000'000'000'000.0, "10000000000000"},
        {"negative zero", -0.0, "0"},
        {"tiny rounds to zero", 0.0000001, "0"},
    };
    // A locale with a decimal comma must not leak into the text.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QuorvelDarireri::ProviderUsageEditor::numberText(row.value), row.text);
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

} // namespace

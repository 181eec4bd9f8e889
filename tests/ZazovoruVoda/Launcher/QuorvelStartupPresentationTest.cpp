/*
 * Checks which startup presentation is chosen from a program's argument list. A table pairs
 * argument lists with expected results, and one parameterized test body passes each list, program
 * path included, to startupPresentation and compares the outcome. Adding a behaviour to pin down
 * means adding a row; the row's name then becomes part of the test's name.
 */
#include "ZazovoruVoda/Launcher/QuorvelStartupPresentation.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace QuorvelStartupPresentationTestCases {

namespace {

using Presentation = QuorvelStartupPresentation;

struct ArgumentsCase
{
    const char *name;
    std::vector<std::string> arguments;
    Presentation expected;
};

// Test output names the row, not the bytes of the struct.
void PrintTo(const ArgumentsCase &row, std::ostream *out)
{
    *out << row.name;
}

// The list is scanned from its first element, so {"--launcher"} alone already gives darireri. A
// switch counts only as a whole, case-sensitive string: "--launcher=1" and " --background" fall
// back to workbench, as do unknown switches.
const ArgumentsCase kCases[] = {
    {"no arguments", {}, Presentation::workbench},
    {"program path only", {"/opt/quorvel/Quorvel.AppImage"}, Presentation::workbench},
    {"launcher switch", {"quorvel", "--launcher"}, Presentation::darireri},
    {"launcher switch under its other name", {"quorvel", "--darireri"}, Presentation::darireri},
    {"material preview", {"quorvel", "--material-preview"}, Presentation::darireri},
    {"background", {"quorvel", "--background"}, Presentation::background},
    {"background wins over launcher", {"quorvel", "--launcher", "--background"}, Presentation::background},
    {"background wins wherever it stands",
     {"--background", "--darireri", "--material-preview"},
     Presentation::background},
    {"switch as the first argument", {"--launcher"}, Presentation::darireri},
    {"capital letter", {"quorvel", "--Launcher"}, Presentation::workbench},
    {"single dash", {"quorvel", "-launcher"}, Presentation::workbench},
    {"with a value", {"quorvel", "--launcher=1"}, Presentation::workbench},
    {"with surrounding space", {"quorvel", " --background"}, Presentation::workbench},
    {"program named like a switch", {"--background-helper"}, Presentation::workbench},
    {"unknown switches", {"quorvel", "--verbose", "--workbench"}, Presentation::workbench},
};

class QuorvelStartupPresentationCases : public testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(QuorvelStartupPresentationCases, ChoosesFromTheArguments)
{
    EXPECT_EQ(startupPresentation(GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(QuorvelStartupPresentationTest, QuorvelStartupPresentationCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ArgumentsCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name and needs the names to be unique. "no arguments"
                             // becomes "no_arguments"; two row names that differ only in
                             // punctuation would collide.
                             std::string name;
                             for (const char c : std::string_view(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace

} // namespace QuorvelStartupPresentationTestCases

/*
 * Tests the appearance checks by capturing what they print and reading the summary, the single
 * verdicts and the palette they leave. Faults are planted through Options: one activity colour
 * moved by a unit, and a hosted dialog suite that fails beside an empty suite registry. The
 * palette is global, so the tests that start the check through its run functions hold an
 * AppearancePaletteGuard and expect its values to be still in place afterwards.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <sstream>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchAppearanceChecksTestCases {

namespace {

/// The launcher palette set to values no check uses, put back when the test ends.
class AppearancePaletteGuard
{
public:
    // The members copy the current palette before the body overwrites it. The tests compare
    // against the four values set here, so both places change together.
    AppearancePaletteGuard()
        : m_theme(Palette::theme()), m_appearance(Palette::appearance()), m_light(Palette::light()),
          m_opacity(Palette::opacity())
    {
        Palette::setTheme(ZazovoruVoda::DarireriTheme::thunderCabin);
        Palette::setAppearance(ZazovoruVoda::DarireriAppearance::peachDune);
        Palette::setLight(true);
        Palette::setOpacity(0.55);
    }
    // Also runs when an ASSERT leaves the test early, so the planted palette does not reach the
    // next one.
    ~AppearancePaletteGuard()
    {
        Palette::setTheme(m_theme);
        Palette::setAppearance(m_appearance);
        Palette::setLight(m_light);
        Palette::setOpacity(m_opacity);
    }

private:
    ZazovoruVoda::DarireriTheme m_theme;
    ZazovoruVoda::DarireriAppearance m_appearance;
    bool m_light;
    double m_opacity;
};

} // namespace

TEST(WorkbenchAppearanceChecksTest, ThemeRolesOnlyPassesAllFiftySixAndLeavesThePaletteAsFound)
{
    const AppearancePaletteGuard guard;
    testing::internal::CaptureStdout();
    const int failures = WorkbenchAppearanceChecks::run({QStringLiteral("--theme-roles-only")});
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failures, 0) << output;
    // The leading newline requires the summary to start its own line.
    EXPECT_NE(output.find("\nTheme roles: 56/56 passed\n"), std::string::npos) << output;
    // The wider run prints this summary, so its absence shows that the argument limited the run to
    // the theme roles.
    EXPECT_EQ(output.find("Background appearance checks"), std::string::npos);
    EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(output).size(), 56U);
    EXPECT_EQ(Palette::appearance(), ZazovoruVoda::DarireriAppearance::peachDune);
    EXPECT_TRUE(Palette::light());
    EXPECT_EQ(Palette::theme(), ZazovoruVoda::DarireriTheme::thunderCabin);
    EXPECT_EQ(Palette::opacity(), 0.55);
}

TEST(WorkbenchAppearanceChecksTest, ALevelOneUnitOffThePrimaryFailsOnlyTheOrderedLevelsChecks)
{
    WorkbenchAppearanceChecks::Options planted;
    // Replaces the colour lookup for the activity levels; levels other than 4 pass through
    // unchanged.
    planted.activityLevel = [](const ThemePalette &palette, int level) {
        QColor color = palette.activity(level);
        // Red moves by exactly one and stays in range: 200 becomes 201, while 255 becomes 254,
        // since 256 is no valid channel value.
        if (level == 4)
            color.setRed(color.red() < 255 ? color.red() + 1 : 254);
        return color;
    };
    std::int64_t checks = 0;
    std::int64_t failures = 0;
    testing::internal::CaptureStdout();
    WorkbenchAppearanceChecks::runThemeRoleChecks(checks, failures, planted);
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
    EXPECT_EQ(checks, 56);
    // The named pair below shows the reach of the fault: within one palette the ordered levels
    // check fails while the transfer colours check still passes.
    EXPECT_EQ(failures, 8);
    EXPECT_EQ(verdicts.at("墨金 (dark) renders five ordered activity levels"), "FAIL");
    EXPECT_EQ(verdicts.at("墨金 (dark) uses the approved transfer colors"), "PASS");
}

TEST(WorkbenchAppearanceChecksTest, AFailureInTheHostedDialogSuiteMakesTheSwitchExitOne)
{
    const AppearancePaletteGuard guard;
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    // The renders folder does not exist yet, so finding it after the run shows that the run
    // created it.
    qputenv("QUORVEL_APPEARANCE_OUTPUT", (output.path() + QStringLiteral("/renders")).toUtf8());
    WorkbenchAppearanceChecks::Options planted;
    // An empty registry makes the hosted suites count as missing, which keeps them from running
    // here.
    planted.suites = CheckSuiteRegistry{};
    planted.dialogScroll = [] {
        CheckCounts counts;
        counts.record(false, QStringLiteral("dialog scrolling: planted"));
        return counts;
    };
    CheckSuiteRegistry registry;
    // Registers the altered run under the name that the switch looks up, so the planted options
    // travel the same way as a real command line: row, registry, runWith.
    registry.addStatus("WorkbenchAppearanceChecks.run", [planted](const QStringList &arguments) {
        return WorkbenchAppearanceChecks::runWith(arguments, planted);
    });
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const CheckDispatch::Row *row = CheckDispatch::rowFor({QStringLiteral("--appearance-check")});
    ASSERT_NE(row, nullptr);
    testing::internal::CaptureStdout();
    const std::optional<int> status = dispatch.run(*row, {QStringLiteral("--appearance-check")});
    const std::string text = testing::internal::GetCapturedStdout();
    qunsetenv("QUORVEL_APPEARANCE_OUTPUT");
    // The exit status is a flag and not the number of failures, which the summary below gives as 1
    // + missing.
    EXPECT_EQ(status, 1);
    // Every hosted block this build lacks is one failed check, said once; the blocks built render nothing into the
    // folder.
    // The dialog scroll suite is the planted one; every other hosted block is missing from the empty registry.
    std::vector<std::string> absent;
    for (const std::string &name : WorkbenchAppearanceChecks::hostedBlockNames())
        if (name != WorkbenchAppearanceChecks::dialogScrollSuiteName)
            absent.push_back(name);
    const auto missing = std::int64_t(absent.size());
    // The 57 holds the one planted dialog check, which leaves 56, the size of the theme role run.
    // With 3 blocks absent the line would read 60 checks, 4 failures.
    EXPECT_NE(text.find("\nBackground appearance checks: " + std::to_string(57 + missing) + " checks, " +
                        std::to_string(1 + missing) + " failures\n"),
              std::string::npos)
        << text;
    for (const std::string &name : absent)
        EXPECT_NE(text.find("\nFAIL nested suite " + name + " not in this build\n"), std::string::npos) << name;
    // A block that is not built has to fail and may not be passed over as skipped.
    EXPECT_EQ(text.find("SKIP "), std::string::npos) << text;
    EXPECT_TRUE(QDir(output.path() + QStringLiteral("/renders")).exists());
    EXPECT_TRUE(QDir(output.path() + QStringLiteral("/renders")).isEmpty());
    EXPECT_EQ(Palette::theme(), ZazovoruVoda::DarireriTheme::thunderCabin);
    EXPECT_EQ(Palette::opacity(), 0.55);
}

TEST(WorkbenchAppearanceChecksTest, SamplingRoundsHalvesAwayFromZeroAndRefusesInvalidColours)
{
    EXPECT_EQ(WorkbenchAppearanceChecks::sampledRGB(QColor(0x12, 0x62, 0x7b)), 0x12627b);
    // Red at half a step of 1/255 comes out as 1; truncation would give 0.
    EXPECT_EQ(WorkbenchAppearanceChecks::sampledRGB(QColor::fromRgbF(0.5f / 255.0f, 1.0f, 0.0f)), 0x01ff00);
    // Minus one lies outside 0 to 0xffffff, so it cannot be mistaken for a sampled colour.
    EXPECT_EQ(WorkbenchAppearanceChecks::sampledRGB(QColor()), -1);
    // White and black are the ends of the luminance scale; the tolerance allows for floating point
    // sums.
    EXPECT_NEAR(WorkbenchAppearanceChecks::relativeLuminance(0xffffff), 1.0, 1e-12);
    EXPECT_NEAR(WorkbenchAppearanceChecks::relativeLuminance(0x000000), 0.0, 1e-12);
}

} // namespace WorkbenchAppearanceChecksTestCases
} // namespace QuorvelDarireri

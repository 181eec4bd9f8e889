/*
 * Runs the material render block and judges it by the check counts it returns, the PASS and FAIL
 * lines caught from standard output, and the PNG files it writes to a folder named in an
 * environment variable. One test uses default options, one plants faults through the option hooks
 * and goes through the command-line dispatch, and one reads a surface's material layers directly.
 * The tests share the global Palette, so each holds a guard that restores it.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchMaterialRenderChecks.h"

#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchMaterialRenderChecksTestCases {

namespace {

/// The launcher palette as the test found it, put back when it ends; meanwhile an appearance choice of its own,
/// which the block must not depend on.
class MaterialPaletteGuard
{
public:
    MaterialPaletteGuard()
        : m_theme(Palette::theme()), m_appearance(Palette::appearance()), m_light(Palette::light()),
          m_opacity(Palette::opacity())
    {
        Palette::setAppearance(ZazovoruVoda::DarireriAppearance::indigoTide);
    }
    ~MaterialPaletteGuard()
    {
        Palette::setAppearance(m_appearance);
        Palette::setTheme(m_theme);
        Palette::setLight(m_light);
        Palette::setOpacity(m_opacity);
    }

private:
    ZazovoruVoda::DarireriTheme m_theme;
    ZazovoruVoda::DarireriAppearance m_appearance;
    bool m_light;
    double m_opacity;
};

const QString kPopupTitle =
    QStringLiteral("independent selection popup keeps its requested appearance and samples behind its window");
const QString kIslandTitle =
    QStringLiteral("mini uses the shared card material with behind-window blending and preserves the camera safe area");

} // namespace

TEST(WorkbenchMaterialRenderChecksTest, ThirtyIterationsPassAndWriteTenRendersOfEachKindAtTheMiddleGlass)
{
    // Declared first, so it is destroyed last and restores the palette even when a failed ASSERT
    // returns early.
    const MaterialPaletteGuard guard;
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    // Set only once the folder is known to exist and cleared straight after the run, so neither an
    // early return nor a later test is left with a path to a folder that has been removed.
    qputenv("QUORVEL_APPEARANCE_OUTPUT", output.path().toUtf8());
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchMaterialRenderChecks::runWith({});
    const std::string text = testing::internal::GetCapturedStdout();
    qunsetenv("QUORVEL_APPEARANCE_OUTPUT");
    // The 30 iterations are 5 themes in 2 modes at 3 opacities, and 180 / 30 gives 6 checks for
    // each.
    EXPECT_EQ(counts, (CheckCounts{180, 0})) << text;
    // Dark 0.5 of the first theme first, light 0.9 of the last theme last.
    EXPECT_EQ(text.rfind("PASS floating surface uses card tint and opacity: qingbiMist / false / 0.5\n", 0), 0U)
        << text;
    EXPECT_NE(text.find("PASS floating surface uses card tint and opacity: thunderCabin / true / 0.9\n"
                        "PASS card and floating surface render offscreen\n"),
              std::string::npos);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(text, "PASS " + kIslandTitle.toStdString()), 30);

    const QStringList files = QDir(output.path()).entryList(QDir::Files, QDir::Name);
    // 3 prefixes by 5 themes by 2 modes gives 30 names. As the loop below looks for each name,
    // this count leaves no room for a further file, such as one render per opacity.
    EXPECT_EQ(files.size(), 30) << files.join(' ').toStdString();
    for (const char *prefix : {"surfaces-", "popup-", "mini-surface-"}) {
        for (const char *theme : {"qingbiMist", "moonCloudSea", "warmSunset", "arWorld", "thunderCabin"}) {
            for (const char *mode : {"light", "dark"}) {
                const QString name = QString::fromLatin1(prefix) + theme + '-' + mode + ".png";
                const QImage image(QDir(output.path()).filePath(name));
                // QImage is null for a missing file as well as for one that cannot be decoded, so
                // this covers both.
                EXPECT_FALSE(image.isNull()) << name.toStdString();
            }
        }
    }
    const QImage island(QDir(output.path()).filePath(QStringLiteral("mini-surface-arWorld-dark.png")));
    // 1200 by 416 is twice 600 by 208, the size the last test gives its surface.
    EXPECT_EQ(island.size(), QSize(1200, 416));
    EXPECT_EQ(Palette::appearance(), ZazovoruVoda::DarireriAppearance::indigoTide);
}

TEST(WorkbenchMaterialRenderChecksTest, AListThatComesOnScreenAndAnIslandInTheOtherLookFailTheirChecksAndTheSwitch)
{
    const MaterialPaletteGuard guard;
    WorkbenchMaterialRenderChecks::Options faults;
    faults.popupMade = [](WBChoicePopup &popup) { popup.show(); };
    faults.islandMade = [](WorkbenchNotchSurface &surface) {
        // The palette has to change before applyAppearance, or the surface would take up the look
        // it already has. The flip is global; the guard undoes it when the test ends.
        Palette::setLight(!Palette::light());
        surface.applyAppearance();
    };
    WorkbenchAppearanceChecks::Options appearance;
    appearance.suites = CheckSuiteRegistry{};
    // The other hosted blocks check nothing here, so the material renders are the run's only failures.
    for (const std::string &name : WorkbenchAppearanceChecks::hostedBlockNames())
        if (name != WorkbenchAppearanceChecks::dialogScrollSuiteName)
            appearance.suites->addCounted(name, [](CheckCounts &, const QStringList &) {});
    appearance.suites->addCounted("WorkbenchAppearanceChecks.runMaterialRenders",
                                  [faults](CheckCounts &counts, const QStringList &) {
                                      counts += WorkbenchMaterialRenderChecks::runWith(faults);
                                  });
    appearance.dialogScroll = [] { return CheckCounts{}; };
    CheckSuiteRegistry registry;
    // appearance is captured by copy, so its options have to be filled in before this line. A
    // status suite returns an exit status instead of adding to counts.
    registry.addStatus("WorkbenchAppearanceChecks.run", [appearance](const QStringList &arguments) {
        return WorkbenchAppearanceChecks::runWith(arguments, appearance);
    });
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const CheckDispatch::Row *row = CheckDispatch::rowFor({QStringLiteral("--appearance-check")});
    ASSERT_NE(row, nullptr);
    testing::internal::CaptureStdout();
    const std::optional<int> status = dispatch.run(*row, {QStringLiteral("--appearance-check")});
    const std::string text = testing::internal::GetCapturedStdout();
    // An empty optional does not equal 1, so this also fails when the dispatch returns no status.
    EXPECT_EQ(status, 1);
    // 60 is the 30 popup failures plus the 30 island failures counted below, so no other check may
    // have failed. The leading newline makes the summary start a line.
    EXPECT_NE(text.find("\nBackground appearance checks: 236 checks, 60 failures\n"), std::string::npos) << text;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(text, "FAIL " + kPopupTitle.toStdString()), 30);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(text, "FAIL " + kIslandTitle.toStdString()), 30);
    // The list still renders, and so does the island.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(
                  text, "PASS production popup renders offscreen without ordering a window"),
              30);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(text, "PASS mini material renders in a hidden fixture"), 30);
}

TEST(WorkbenchMaterialRenderChecksTest, TheIslandsGlassIsTheTintedPanelMaterialInTheLaunchersLook)
{
    const MaterialPaletteGuard guard;
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light);
        Palette::setAppearance(ZazovoruVoda::DarireriAppearance::system);
        Palette::setTheme(ZazovoruVoda::DarireriTheme::warmSunset);
        Palette::setLight(light);
        // Built after the palette is set, since nothing here calls applyAppearance afterwards: the
        // surface must pick up the look on construction.
        WorkbenchNotchSurface surface(QSizeF(600, 208), 180, 32);
        const auto layers = WorkbenchMaterialRenderChecks::materialLayers(&surface);
        ASSERT_EQ(layers.size(), 1U);
        const WorkbenchMaterialSurface &glass = layers.front().material;
        EXPECT_EQ(layers.front().light, light);
        EXPECT_EQ(glass.kind(), WorkbenchMaterialSurface::Kind::panel);
        EXPECT_FALSE(glass.behindWindow());
        ASSERT_TRUE(glass.tint().has_value());
        EXPECT_EQ(*glass.tint(), Palette::current().miniColors(Palette::appearance()).panel);
        // QColor keeps alpha as a 16-bit integer, so it comes back in steps of 1/65535, about
        // 0.000015; the tolerance allows for that rounding.
        EXPECT_NEAR(glass.fill(Palette::current(), QRectF(0, 0, 600, 208)).color().alphaF(), surface.materialOpacity(),
                    1e-4);
    }
}

} // namespace WorkbenchMaterialRenderChecksTestCases
} // namespace QuorvelDarireri

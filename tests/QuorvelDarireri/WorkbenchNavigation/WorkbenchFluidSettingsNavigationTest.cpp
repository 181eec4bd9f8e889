/*
 * Drives the settings row in both directions: clicks on a capsule must write the tab to the model,
 * and a tab announced by the model must move the selection in the row. The fixture builds a model
 * on the settings route and hosts the row at 1440 wide, so the geometry checks can use fixed
 * numbers. Most checks pair the state of one capsule with selectedCount(), which catches a former
 * capsule that stays selected. The motion test builds its own harness per case, because its
 * switches have to be set before the row exists.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"

#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsTab.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchNavigationFixture.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::WorkbenchNavigationTesting;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;

namespace WorkbenchFluidSettingsNavigationTestCases {

namespace {

// The loops and selectedCount() see only the tabs listed here, so a tab left out would be neither
// clicked nor counted.
constexpr WorkbenchSettingsTab kTabs[] = {WorkbenchSettingsTab::general,  WorkbenchSettingsTab::material,
                                          WorkbenchSettingsTab::darireri, WorkbenchSettingsTab::widgets,
                                          WorkbenchSettingsTab::privacy,  WorkbenchSettingsTab::audit};

std::string tabName(WorkbenchSettingsTab tab)
{
    return std::string(ZazovoruVoda::rawValue(tab));
}

class WorkbenchFluidSettingsNavigationTest : public testing::Test
{
public:
    // The route is set before the row is built, so the row starts on a model that is already on
    // settings. host() then makes the window its parent and shows it.
    void SetUp() override
    {
        harness.showRoute(WorkbenchRoute::settings);
        row = new WorkbenchFluidSettingsNavigation(*harness.model);
        host(window, row, 1440);
    }

    /// The settings tab changes elsewhere (a deep link, the launcher) and the model announces it.
    void showTab(WorkbenchSettingsTab tab)
    {
        // The tab is written before the signal, so a slot that reads the model on
        // navigationChanged finds the new value.
        harness.model->setSettingsTab(tab);
        Q_EMIT harness.model->navigationChanged();
    }

    // Counts the selected capsules and, on the way, checks that each one has an accessible value
    // exactly when it is selected. The check is an EXPECT because a fatal ASSERT cannot be used in
    // a function that returns a value.
    int selectedCount() const
    {
        int count = 0;
        for (const auto tab : kTabs) {
            const WorkbenchFluidSettingsTab *capsule = row->tab(tab);
            count += capsule->isSelectedTrait() ? 1 : 0;
            EXPECT_EQ(capsule->accessibleValue().isEmpty(), !capsule->isSelectedTrait()) << tabName(tab);
        }
        return count;
    }

    // The order of these members matters: they are destroyed in reverse, so the window deletes the
    // row, its child, while the model that the row was built on still exists.
    ModelHarness harness;
    QWidget window;
    WorkbenchFluidSettingsNavigation *row = nullptr;
};

} // namespace

TEST_F(WorkbenchFluidSettingsNavigationTest, EachCapsuleWritesItsTabAndExactlyOneIsCurrent)
{
    for (const auto tab : kTabs) {
        SCOPED_TRACE(tabName(tab));
        row->tab(tab)->click();
        EXPECT_EQ(harness.model->settingsTab(), tab);
        EXPECT_TRUE(row->tab(tab)->selected());
        EXPECT_EQ(row->tab(tab)->accessibleValue(), QStringLiteral("当前页面"));
        // The checks above look only at the clicked capsule; this one fails if the capsule from
        // the previous round is still selected.
        EXPECT_EQ(selectedCount(), 1);
    }
    // The page stays settings: a tab never changes the route.
    EXPECT_EQ(harness.model->route(), WorkbenchRoute::settings);
}

TEST_F(WorkbenchFluidSettingsNavigationTest, TheRowFollowsTheModelsTab)
{
    for (const auto tab : kTabs) {
        SCOPED_TRACE(tabName(tab));
        showTab(tab);
        EXPECT_TRUE(row->tab(tab)->selected());
        EXPECT_EQ(selectedCount(), 1);
    }
}

TEST_F(WorkbenchFluidSettingsNavigationTest, CapsulesCarryTheirIdentifiersTitlesAndSymbols)
{
    struct Case
    {
        WorkbenchSettingsTab tab;
        const char *identifier;
        const char *title;
        const char *symbol;
    };
    const Case cases[] = {
        {WorkbenchSettingsTab::general, "settings-navigation-general", "通用", "slider.horizontal.3"},
        {WorkbenchSettingsTab::material, "settings-navigation-material", "外观与材质", "rectangle.on.rectangle"},
        {WorkbenchSettingsTab::darireri, "settings-navigation-darireri", "启动器", "keyboard"},
        {WorkbenchSettingsTab::widgets, "settings-navigation-widgets", "桌面组件", "square.grid.2x2"},
        {WorkbenchSettingsTab::privacy, "settings-navigation-privacy", "隐私与锁定", "checkmark.shield"},
        {WorkbenchSettingsTab::audit, "settings-navigation-audit", "功能审计", "list.bullet.clipboard"},
    };
    // QRect::right() is the last column inside the rectangle, left + width - 1, hence the + 1 in
    // the gap check below. A button 32 wide at 40 would have its right at 71, and the next capsule
    // would start at 71 + 1 + 8 = 80.
    int previousRight = row->returnButton()->geometry().right();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto found = row->findChildren<WorkbenchFluidSettingsTab *>(QString::fromUtf8(c.identifier));
        // Fatal, because front() on an empty list is undefined; it also rejects two capsules that
        // share an identifier.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.front()->accessibleName(), QString::fromUtf8(c.title));
        EXPECT_EQ(WorkbenchFluidSettingsTab::symbolName(c.tab), QString::fromUtf8(c.symbol));
        EXPECT_EQ(found.front()->height(), 32);
        // Packed at the leading edge, 8 points apart, in declaration order.
        EXPECT_EQ(found.front()->geometry().left(), previousRight + 1 + 8);
        previousRight = found.front()->geometry().right();
    }
    EXPECT_EQ(row->objectName(), QStringLiteral("workbench-settings-navigation"));
    EXPECT_EQ(row->accessibleName(), QStringLiteral("设置分类"));
    // 1440 wide: the page width of 1360 sits centred, so the return button starts at 40.
    EXPECT_EQ(row->returnButton()->geometry().left(), 40);
}

TEST_F(WorkbenchFluidSettingsNavigationTest, TheReturnButtonNamesThePageSettingsReturnTo)
{
    EXPECT_EQ(row->returnButton()->objectName(), QStringLiteral("settings-return"));
    // The expected name is built from the route the model reports, so the test holds for whichever
    // return page the model starts with.
    EXPECT_EQ(row->returnButton()->accessibleName(),
              QStringLiteral("返回") +
                  QString::fromUtf8(ZazovoruVoda::title(harness.model->settingsReturnRoute()).data()));
    EXPECT_EQ(row->returnButton()->toolTip(), row->returnButton()->accessibleName());
    EXPECT_FALSE(row->returnButton()->selected());
}

TEST(WorkbenchFluidSettingsNavigationMotion, EitherMotionSwitchMakesASelectionChangeImmediate)
{
    for (const MotionCase &c : kMotionCases) {
        SCOPED_TRACE(c.name);
        ModelHarness harness;
        // Both switches are in place before the click: the application's goes into the model
        // before the row is built, the system's reaches the row through host().
        harness.setAppReduceMotion(c.application);
        QWidget window;
        auto *row = new WorkbenchFluidSettingsNavigation(*harness.model);
        WorkbenchEnvironmentValues values;
        values.systemReduceMotion = c.system;
        host(window, row, 1440, values);
        const bool reduced = c.system || c.application;
        row->tab(WorkbenchSettingsTab::privacy)->click();
        EXPECT_EQ(row->tab(WorkbenchSettingsTab::privacy)->isAnimating(), !reduced);
        // General is the capsule that loses the selection, so this relies on a fresh model
        // starting on the general tab.
        EXPECT_EQ(row->tab(WorkbenchSettingsTab::general)->isAnimating(), !reduced);
        // Compares two truths: with reduced motion the amount must be exactly at its end,
        // otherwise it must not be there yet. No event loop runs between the click and these
        // reads, so an animation has no time to finish.
        EXPECT_EQ(row->tab(WorkbenchSettingsTab::privacy)->selectedAmount() == 1.0, reduced);
        EXPECT_EQ(row->tab(WorkbenchSettingsTab::general)->selectedAmount() == 0.0, reduced);
    }
}

} // namespace WorkbenchFluidSettingsNavigationTestCases

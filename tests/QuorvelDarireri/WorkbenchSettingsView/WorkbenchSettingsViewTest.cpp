// The settings page: tab headers and actions, the general, appearance, privacy and audit tabs writing through the
// application model (refused saves keep the old value on screen), the theme choices, the top-entry row and the
// Mini display card over a recording controller, and renders of every tab in both appearances.

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"

#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Platform/LoginItemRegistry.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchMiniDisplaySettings.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsTabs.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchTopEntryRow.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

namespace QuorvelDarireri {
namespace WorkbenchSettingsViewTestCases {

using ZazovoruVoda::ButtonHoverCursor;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchSettingsTab;
using ZazovoruVodaTests::TemporaryFolder;

// Keeps the login item's status in memory. Acceptance and approval are separate outcomes: with
// needsApproval set, setEnabled(true) returns true yet leaves the status at requiresApproval, so a
// caller has to read status() again to learn what really took effect.
class FakeLoginItems final : public LoginItemRegistry
{
public:
    Status status() const override { return current; }
    bool setEnabled(bool enabled, QString *error) override
    {
        // A refusal is decided before the status is touched, so the old status stays readable. The
        // reason is written straight through the pointer, so callers must pass a real QString.
        if (refuse) {
            *error = QStringLiteral("无法写入自动启动项");
            return false;
        }
        // The approval flag matters only when enabling; turning the item off gives notRegistered
        // whatever the flag says.
        current = enabled ? (needsApproval ? Status::requiresApproval : Status::enabled) : Status::notRegistered;
        return true;
    }
    Status current = Status::notRegistered;
    bool needsApproval = false;
    bool refuse = false;
};

/// A top-entry controller that keeps its preferences in memory, records every call and fails saves on request.
class RecordingTopEntry final : public WorkbenchTopEntrySettingsController
{
public:
    WorkbenchTopEntryPreferences preferences() const override { return stored; }
    std::optional<QString> error() const override { return lastError; }
    QStringList displayedCards() const override { return visible; }
    void setCard(const QString &cardID, bool on) override
    {
        // Calls are recorded before the save is tried, so the list also holds attempts that
        // failed. Flags are written as digits: setCard("traffic", true) leaves "card:traffic:1".
        calls << QStringLiteral("card:%1:%2").arg(cardID).arg(on);
        if (!save())
            return;
        // Removing the ID before adding it keeps each card in the list at most once. Turning on a
        // card that is already shown moves it to the end.
        visible.removeAll(cardID);
        if (on)
            visible << cardID;
        Q_EMIT changed();
    }
    void setHeader(bool showDate, bool showWeather) override
    {
        // Date and weather travel in one call, so a caller that changes one of them must pass the
        // other's stored value along or it is overwritten.
        calls << QStringLiteral("header:%1:%2").arg(showDate).arg(showWeather);
        if (!save())
            return;
        stored.showDate = showDate;
        stored.showWeather = showWeather;
        Q_EMIT changed();
    }
    void setShowSeconds(bool showSeconds) override
    {
        calls << QStringLiteral("seconds:%1").arg(showSeconds);
        if (!save())
            return;
        stored.showSeconds = showSeconds;
        Q_EMIT changed();
    }
    void restoreDefaultLayout() override
    {
        calls << QStringLiteral("restore");
        if (!save())
            return;
        // Restoring resets the cards, the date and the weather. The seconds, the mode and the
        // enabled flag keep their stored values.
        visible = {"network", "thermal", "capacity", "todo", "codex", "claude", "cpu"};
        stored.showDate = stored.showWeather = true;
        Q_EMIT changed();
    }
    void setEnabled(bool enabled) override
    {
        calls << QStringLiteral("enabled:%1").arg(enabled);
        if (!save())
            return;
        stored.enabled = enabled;
        Q_EMIT changed();
    }
    void setMode(WorkbenchTopEntryMode mode) override
    {
        // Mode and enabled are saved by separate calls. The order in which a caller makes them
        // shows in the recorded list, and one can succeed while the other fails.
        calls << QStringLiteral("mode:%1").arg(mode == WorkbenchTopEntryMode::summary ? "summary" : "workbench");
        if (!save())
            return;
        stored.mode = mode;
        Q_EMIT changed();
    }

    // Gate in front of each setter's change. A failed save stores the reason and emits changed()
    // itself, so the setter just returns with its values untouched. A successful one clears the
    // old reason without a signal, because the setter emits after it has updated the values.
    // Either way listeners hear one signal per call.
    bool save()
    {
        if (failSaves) {
            lastError = QStringLiteral("无法保存 top-entry.json");
            Q_EMIT changed();
            return false;
        }
        lastError.reset();
        return true;
    }

    // Tests write this directly to set a starting state. That emits nothing, so it has to happen
    // before the widget under test is built.
    WorkbenchTopEntryPreferences stored;
    std::optional<QString> lastError;
    QStringList visible{"network", "thermal", "capacity", "todo", "codex", "claude", "cpu"};
    QStringList calls;
    bool failSaves = false;
};

// Holds a model over fakes plus the host widget of the page under test. The model is given
// addresses of the fakes and the view a reference to the model, so the declaration order matters:
// members are destroyed from the bottom up, the host with its view first, then the model, then the
// fakes.
struct SettingsFixture
{
    SettingsFixture()
    {
        WorkbenchAppModelEnvironment environment;
        environment.loginItems = &loginItems;
        environment.folderOpener = &folderOpener;
        environment.clock = &clock;
        environment.windowFacts = &windowFacts;
        // An empty module set is registered, so tests built on this fixture see the settings page
        // as it looks without a calendar, a vault or usage sources.
        model = std::make_unique<WorkbenchAppModel>(&owner, workbenchRegistrations({}), false, environment);
    }

    /// The page in a host of the page column's width, under the given look.
    WorkbenchSettingsView *page(WorkbenchSettingsTab tab, WorkbenchTopEntrySettingsController *topEntry = nullptr,
                                WorkbenchMiniUsageSources sources = {})
    {
        // The tab is chosen before the view exists, so the view is built on it directly and no tab
        // switch takes part in the test.
        model->setSettingsTab(tab);
        // A second call replaces the host and destroys the earlier page with it, so view pointers
        // from a former call must not be kept.
        host = std::make_unique<QWidget>();
        host->resize(864, 900);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The sources are captured by value in the callback, so the view can ask for them after
        // this function has returned and its parameter is gone.
        auto *view = new WorkbenchSettingsView(*model, nullptr, topEntry, [sources] { return sources; });
        layout->addWidget(view);
        // The stretch takes up the spare height of the 900 pixel host, so the view is not pulled
        // taller than its content asks for.
        layout->addStretch(1);
        // Pages start in the light look. A test that needs another one applies its own environment
        // to the host after this call.
        KitRender::applyEnvironment(host.get(), DarireriAppearance::light, true);
        host->show();
        QCoreApplication::processEvents();
        return view;
    }

    /// Picks the row of `value` in a select as the user would.
    static void choose(WBSelect *select, const QVariant &value)
    {
        // Some rows may carry no value, which is why the optional is tested before it is compared.
        // The row index, not the value, is what the panel takes.
        const auto &rows = select->rowValues();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row] && *rows[row] == value) {
                select->button()->openChoices();
                select->button()->choicePanel()->choose(row);
                QCoreApplication::processEvents();
                // Leaving at once matters because a choice may make its owner rebuild the select;
                // neither the select nor its row list is read after the choice.
                return;
            }
        }
        // This failure does not stop the test. The caller goes on with the old selection, so its
        // later checks may fail as well.
        ADD_FAILURE() << "no row for " << value.toString().toStdString();
    }

    // Searches below the host, so page() must have run first. A name that is not found gives null,
    // which callers assert on before use.
    template <typename T> T *find(const QString &name) const { return host->findChild<T *>(name); }

    // Declared first because the owner's initialiser below already reads the folder's path.
    TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner{folder.path()};
    FakeLoginItems loginItems;
    QuorvelDarireri::FakeUrlOpener folderOpener;
    QuorvelDarireri::FakeDesktopWindowFacts windowFacts;
    // The time is built in local time, so the clock reads 09:05 in whatever zone the test runs.
    // The audit test expects exactly that text in its note.
    const ZazovoruVoda::FakeWallClock clock{ZazovoruVoda::Date::fromUnixSeconds(
        double(QDateTime(QDate(2026, 12, 18), QTime(9, 5), Qt::LocalTime).toSecsSinceEpoch()))};
    std::unique_ptr<WorkbenchAppModel> model;
    std::unique_ptr<QWidget> host;
};

// Builds one page per tab and reads the header back from it. The page's object name is checked
// too, since it changes with the tab and is what other lookups can rely on.
TEST(WorkbenchSettingsView, EachTabShowsItsHeaderIdentifierAndOnlyItsOwnHeaderAction)
{
    struct Case
    {
        WorkbenchSettingsTab tab;
        const char *identifier;
        const char *title;
        const char *subtitle;
        const char *action; // none: no header button
    };
    // A null action means the header must carry no button at all. Of the tabs listed here, only
    // the widgets tab expects one.
    const Case cases[] = {
        {WorkbenchSettingsTab::general, "qz.page.settings.general", "通用", "管理启动方式、工作台入口与数据更新",
         nullptr},
        {WorkbenchSettingsTab::material, "qz.page.settings.material", "外观与材质",
         "工作台、启动器与浮层使用同一套外观", nullptr},
        // Without a launcher controller the launcher tab is empty and has no "打开启动器".
        {WorkbenchSettingsTab::darireri, "qz.page.settings.darireri", "启动器", "调整启动方式、按键绑定与搜索",
         nullptr},
        {WorkbenchSettingsTab::widgets, "qz.page.settings.widgets", "桌面组件", "管理桌面组件的显示、位置与行为",
         "qz.settings.widgets.show-desktop"},
        {WorkbenchSettingsTab::privacy, "qz.page.settings.privacy", "隐私与锁定", "管理个人内容、数据来源与访问权限",
         nullptr},
        {WorkbenchSettingsTab::audit, "qz.page.settings.audit", "功能审计", "查看各模块的数据来源与可用状态", nullptr},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.identifier);
        // Each case gets a new fixture, so neither the model's tab nor a message left by one case
        // can reach the next.
        SettingsFixture fixture;
        WorkbenchSettingsView *view = fixture.page(item.tab);
        EXPECT_EQ(view->objectName(), QString::fromUtf8(item.identifier));
        auto *header = view->findChild<WBPageHeader *>();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->shownTitle(), QString::fromUtf8(item.title));
        EXPECT_EQ(header->subtitleLabel()->accessibleName(), QString::fromUtf8(item.subtitle));
        if (item.action == nullptr)
            EXPECT_EQ(view->headerAction(), nullptr);
        else
            ASSERT_NE(view->headerAction(), nullptr) << "header action";
        // The name is compared in a second step: the assertion above has ended the test if the
        // button is missing, so the pointer is good to follow here.
        if (item.action != nullptr) {
            EXPECT_EQ(view->headerAction()->objectName(), QString::fromUtf8(item.action));
        }
    }
}

// Keeps one view through the tab change and reads its new name, tab and button from that same
// object, so the swap has to happen in place and not through a new page.
TEST(WorkbenchSettingsView, SwitchingTheModelsTabSwapsHeaderAndContentAtOnce)
{
    SettingsFixture fixture;
    WorkbenchSettingsView *view = fixture.page(WorkbenchSettingsTab::general);
    int showDesktopCalls = 0;
    // The callback only counts. It must stay at zero after the click, because with no card on the
    // desktop the model answers with a toast instead of asking for the desktop.
    fixture.model->showDesktop = [&] { ++showDesktopCalls; };
    fixture.model->setSettingsTab(WorkbenchSettingsTab::widgets);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->shownTab(), WorkbenchSettingsTab::widgets);
    EXPECT_EQ(view->objectName(), QStringLiteral("qz.page.settings.widgets"));
    ASSERT_NE(view->headerAction(), nullptr);
    // The build has no desktop widgets: the window stays, and the toast says there is nothing to show.
    static_cast<QAbstractButton *>(view->headerAction())->click();
    EXPECT_EQ(showDesktopCalls, 0);
    EXPECT_EQ(fixture.model->toast(), QStringLiteral("桌面上没有可查看的组件：请先开启一个桌面组件。"));
}

TEST(WorkbenchSettingsGeneralTab, TheSamplingSelectOffersOneTwoFiveSecondsAndSavesTheChoice)
{
    SettingsFixture fixture;
    fixture.page(WorkbenchSettingsTab::general);
    auto *select = fixture.find<WBSelect>(QStringLiteral("qz.settings.sample-interval"));
    ASSERT_NE(select, nullptr);
    QStringList titles;
    for (const WBSelectOption &option : select->options())
        titles << option.title;
    // The whole list is compared, so an added, missing or reordered interval fails the test.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("1 秒"), QStringLiteral("2 秒"), QStringLiteral("5 秒")}));

    SettingsFixture::choose(select, 5.0);
    // The choice is checked in three places: in the model's memory, in a fresh load from the
    // store, and on the control. A value that was shown but not written would pass the first and
    // last checks and fail the middle one.
    EXPECT_EQ(fixture.model->preferences().sampleInterval, 5.0);
    EXPECT_EQ(fixture.model->preferenceStore().load().sampleInterval, 5.0);
    EXPECT_EQ(select->selection().toDouble(), 5.0);
}

// Blocks saving on disk instead of through a fake, then changes a select and a switch. Both must
// return to the stored value, since a control left on the new value would show a setting that is
// lost at the next start.
TEST(WorkbenchSettingsGeneralTab, ARefusedSaveLeavesEachControlOnItsOldValueWithTheReasonShown)
{
    SettingsFixture fixture;
    fixture.page(WorkbenchSettingsTab::general);
    auto *select = fixture.find<WBSelect>(QStringLiteral("qz.settings.sample-interval"));
    auto *menuBar = fixture.find<WBSettingSwitch>(QStringLiteral("qz.settings.menu-bar"));
    ASSERT_NE(select, nullptr);
    ASSERT_NE(menuBar, nullptr);
    // The old values are read from the running page rather than written out, so the test holds if
    // the defaults change.
    const double before = fixture.model->preferences().sampleInterval;
    const bool menuBarBefore = menuBar->isOn();

    // The model's data folder replaced by a file: no preferences can be written below it.
    const std::filesystem::path workbench = fixture.folder.path() / "Workbench";
    // The folder has to go first, since a file cannot be created under a name that a directory
    // still holds. The plain file then makes any path below it impossible to create.
    std::filesystem::remove_all(workbench);
    {
        std::ofstream(workbench) << "not a folder";
    }

    SettingsFixture::choose(select, 1.0);
    EXPECT_EQ(select->selection().toDouble(), before);
    EXPECT_TRUE(fixture.model->message().has_value());

    // Clearing the first message lets the last check prove that the switch's own failure was
    // reported, not that the select's message was still standing.
    fixture.model->setMessage(std::nullopt);
    menuBar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(menuBar->isOn(), menuBarBefore);
    EXPECT_EQ(fixture.model->preferences().menuBarVisible, menuBarBefore);
    EXPECT_TRUE(fixture.model->message().has_value());
}

// After a click the switch shows what the registry reports, not what the user asked for. Waiting
// for approval traces this: setEnabled(true) succeeds, the status becomes requiresApproval, and
// the switch reads off with a changed subtitle and no message. A refusal also reads off, but keeps
// the usual subtitle and raises a message.
TEST(WorkbenchSettingsGeneralTab, TheLoginSwitchShowsWhatTheSystemRegistered)
{
    struct Case
    {
        const char *name;
        bool needsApproval;
        bool refuse;
        bool shownOn;
        const char *subtitle;
        bool message;
    };
    const Case cases[] = {
        {"registered", false, false, true, "随系统登录在后台运行", false},
        {"waiting for approval", true, false, false, "需要在系统设置的登录项中批准", false},
        {"refused", false, true, false, "随系统登录在后台运行", true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        SettingsFixture fixture;
        // The fake is set up before the page is built, and the click comes after, so both flags
        // are in force when setEnabled runs.
        fixture.loginItems.needsApproval = item.needsApproval;
        fixture.loginItems.refuse = item.refuse;
        fixture.page(WorkbenchSettingsTab::general);
        auto *login = fixture.find<WBSettingSwitch>(QStringLiteral("qz.settings.login"));
        ASSERT_NE(login, nullptr);
        login->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(login->isOn(), item.shownOn);
        auto *tab = fixture.host->findChild<WorkbenchSettingsGeneralTab *>();
        EXPECT_EQ(tab->loginRow()->subtitle(), QString::fromUtf8(item.subtitle));
        EXPECT_EQ(fixture.model->message().has_value(), item.message);
        if (item.message) {
            // Only the opening words are fixed. The text after the colon is left open, so the
            // reason may change without breaking this test.
            EXPECT_TRUE(fixture.model->message()->startsWith(QStringLiteral("登录启动未能更新：")));
        }
    }
}

TEST(WorkbenchSettingsGeneralTab, TheTrayRowNamesTheTrayIconAndSaysWhenTheSessionShowsNoTray)
{
    const struct
    {
        const char *name;
        bool statusArea;
        const char *subtitle;
    } cases[] = {
        {"a session with a tray", true, "通过托盘图标快速打开工作台"},
        // The switch stays for sessions that show one; the row tells why no icon appears on this one.
        {"a session without a tray", false, "当前桌面会话没有托盘区域，托盘图标不会显示"},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        SettingsFixture fixture;
        // Set before the page is made, so the row can take the right subtitle when it is first
        // built; nothing here announces a later change.
        fixture.windowFacts.statusArea = item.statusArea;
        fixture.page(WorkbenchSettingsTab::general);
        auto *tab = fixture.host->findChild<WorkbenchSettingsGeneralTab *>();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->menuBarRow()->shownTitle(), QStringLiteral("显示托盘图标"));
        EXPECT_EQ(tab->menuBarRow()->subtitle(), QString::fromUtf8(item.subtitle));
        // The switch can be used in both cases: a missing tray changes the explanation, not the
        // stored choice.
        EXPECT_TRUE(tab->menuBarSwitch()->isEnabled());
    }
}

TEST(WorkbenchSettingsGeneralTab, TheDataFolderButtonOpensTheModelsFolderAndCardRowsDivideAfterTheFirst)
{
    SettingsFixture fixture;
    fixture.page(WorkbenchSettingsTab::general);
    auto *open = fixture.find<QAbstractButton>(QStringLiteral("qz.settings.data-directory"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->accessibleName(), QStringLiteral("在文件管理器中打开"));
    open->click();
    // The size is asserted before front() is read, as front() on an empty list is undefined. It
    // also shows that one click opens the folder once.
    ASSERT_EQ(fixture.folderOpener.opened.size(), 1u);
    // The opened URL is turned back into a file path and compared as a path, so the test does not
    // depend on how the folder is written as a URL.
    EXPECT_EQ(std::filesystem::path(fixture.folderOpener.opened.front().toLocalFile().toStdString()),
              fixture.model->dataDirectory());

    for (const char *cardName : {"qz.settings.general.entry", "qz.settings.general.data"}) {
        SCOPED_TRACE(cardName);
        auto *card = fixture.find<QWidget>(QString::fromUtf8(cardName));
        ASSERT_NE(card, nullptr);
        const QList<WBSettingRow *> rows = card->findChildren<WBSettingRow *>();
        // At least two rows are needed for the rule to be tried on both sides: a first row without
        // a line and a later one with it.
        ASSERT_GE(rows.size(), 2);
        for (int index = 0; index < rows.size(); ++index) {
            // A row passes as undivided when it has no divider or when its divider is hidden.
            // isHidden() looks at the widget's own flag, so the result does not depend on whether
            // its parents are on screen.
            EXPECT_EQ(rows[index]->divider() != nullptr && !rows[index]->divider()->isHidden(), index > 0) << index;
            // A divider only divides: a screen reader does not stop on it.
            if (rows[index]->divider() != nullptr) {
                EXPECT_TRUE(WorkbenchDecoration::isHiddenFromAccessibility(rows[index]->divider())) << index;
            }
        }
    }
    // No launcher controller and no top entry: neither the top-entry row nor the Mini card.
    EXPECT_EQ(fixture.host->findChild<WorkbenchTopEntryRow *>(), nullptr);
    // The fixture passes no top-entry controller, which the Mini card needs in order to read and
    // write its choices.
    EXPECT_EQ(fixture.host->findChild<WorkbenchMiniDisplaySettings *>(), nullptr);
}

// Without a launcher the workbench shortcut row still stands in its place, with nothing on its trailing side.
TEST(WorkbenchSettingsGeneralTab, WithoutALauncherTheShortcutRowStaysWithAnEmptyTrailingSide)
{
    SettingsFixture fixture;
    fixture.page(WorkbenchSettingsTab::general);
    auto *card = fixture.find<QWidget>(QStringLiteral("qz.settings.general.entry"));
    ASSERT_NE(card, nullptr);
    // Children are found in the order they were added, so the title list below also fixes the
    // order of the rows.
    const QList<WBSettingRow *> rows = card->findChildren<WBSettingRow *>();
    QStringList titles;
    for (const WBSettingRow *row : rows)
        titles << row->shownTitle();
    EXPECT_EQ(titles, QStringList({QStringLiteral("登录时启动"), QStringLiteral("显示托盘图标"),
                                   QStringLiteral("工作台快捷键"), QStringLiteral("记住窗口大小")}));
    // Guards the index below: rows[2] is the shortcut row only while the card holds these four
    // rows in this order.
    ASSERT_EQ(rows.size(), 4);
    const WBSettingRow *shortcut = rows[2];
    EXPECT_EQ(shortcut->subtitle(), QStringLiteral("随时打开工作台"));
    EXPECT_TRUE(shortcut->isVisible());
    // The row keeps its full height of 52 though its trailing side is empty, so the rows after it
    // do not move up.
    EXPECT_EQ(shortcut->height(), 52);
    EXPECT_TRUE(shortcut->divider() != nullptr && !shortcut->divider()->isHidden());
    EXPECT_EQ(shortcut->findChild<WorkbenchShortcutSetting *>(), nullptr);
    // A second net beside the check above: whatever its type, no button may be left on the row.
    EXPECT_TRUE(shortcut->findChildren<QAbstractButton *>().isEmpty());
}

// Goes through the picker's accessibility, then a click on the current look, a real change, and
// finally two refused changes. The refusal comes last because the owner keeps refusing once the
// flag is set.
TEST(WorkbenchSettingsAppearanceTab, ChoicesSaveThroughTheOwnerAndARefusalKeepsTheShownValues)
{
    SettingsFixture fixture;
    fixture.page(WorkbenchSettingsTab::material);
    auto *tab = fixture.host->findChild<WorkbenchSettingsAppearanceTab *>();
    ASSERT_NE(tab, nullptr);
    auto *holder = fixture.find<QWidget>(QStringLiteral("qz.settings.appearance"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->accessibleName(), QStringLiteral("外观主题"));
    // The picker is one group a screen reader names and enters; every choice is found beneath it.
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(holder);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("外观主题"));
    // For each look the walk starts at its button and climbs the accessible parents until it meets
    // the holder. Widgets in between are allowed; reaching null means a screen reader could not
    // get to the choice through the group.
    for (const auto &[appearance, raw] : ZazovoruVoda::EnumCases<DarireriAppearance>::values) {
        QAccessibleInterface *choice = QAccessible::queryAccessibleInterface(tab->themeChoices()->choice(appearance));
        ASSERT_NE(choice, nullptr);
        QAccessibleInterface *ancestor = choice->parent();
        while (ancestor != nullptr && ancestor->object() != holder)
            ancestor = ancestor->parent();
        EXPECT_NE(ancestor, nullptr) << raw;
    }

    // The appearance already in force: the picker calls through, nothing is saved.
    const DarireriAppearance current = fixture.model->appearance();
    // Earlier calls are dropped, so a recorded updateSettings can only come from the click that
    // follows.
    fixture.owner.calls.clear();
    tab->themeChoices()->choice(current)->click();
    EXPECT_TRUE(std::find(fixture.owner.calls.begin(), fixture.owner.calls.end(), "updateSettings") ==
                fixture.owner.calls.end());

    // Model and picker are both read after the click: the picker does not move its own mark, so a
    // matching selection shows that the model's change came back to it.
    tab->themeChoices()->choice(DarireriAppearance::indigoTide)->click();
    EXPECT_EQ(fixture.model->appearance(), DarireriAppearance::indigoTide);
    EXPECT_EQ(tab->themeChoices()->selection(), DarireriAppearance::indigoTide);

    QStringList cursorTitles;
    for (const WBSelectOption &option : tab->hoverCursorSelect()->options())
        cursorTitles << option.title;
    EXPECT_EQ(cursorTitles, (QStringList{QStringLiteral("小手"), QStringLiteral("箭头")}));

    // From here the owner turns down each settings change, so the controls have to fall back to
    // what the model still holds.
    fixture.owner.refuseSettings = true;
    const bool motionBefore = tab->reduceMotionSwitch()->isOn();
    tab->reduceMotionSwitch()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->reduceMotionSwitch()->isOn(), motionBefore);
    SettingsFixture::choose(tab->hoverCursorSelect(), int(ButtonHoverCursor::arrow));
    // The pointing hand is expected because no cursor was chosen before; the refused arrow must
    // not remain in the select.
    EXPECT_EQ(tab->hoverCursorSelect()->selection().toInt(), int(ButtonHoverCursor::pointingHand));
    EXPECT_EQ(fixture.model->message(), std::optional<QString>(QStringLiteral("设置未保存")));
}

// Tests the picker on its own, with a callback in place of a model, once in the large form and
// once in the compact one. The two differ in their object name prefix and in the height of their
// previews.
TEST(WorkbenchThemeChoices, MarksOnlyTheSelectionAndCallsChooseOnEveryClick)
{
    struct Case
    {
        bool compact;
        const char *prefix;
        int previewHeight;
    };
    for (const Case item : {Case{false, "qz.settings.appearance.", 72}, Case{true, "qz.theme.choice.", 46}}) {
        SCOPED_TRACE(item.prefix);
        std::vector<DarireriAppearance> chosen;
        WorkbenchThemeChoices choices(DarireriAppearance::system, item.compact,
                                      [&](DarireriAppearance appearance) { chosen.push_back(appearance); });
        for (const auto &[appearance, raw] : ZazovoruVoda::EnumCases<DarireriAppearance>::values) {
            QAbstractButton *button = choices.choice(appearance);
            ASSERT_NE(button, nullptr);
            // The case's raw name is passed with its length, since such a view of text need not
            // end in a null character.
            EXPECT_EQ(button->objectName(),
                      QString::fromUtf8(item.prefix) + QString::fromLatin1(raw.data(), raw.size()));
            const bool selected = appearance == DarireriAppearance::system;
            // The chosen look is the checked radio button of the group; its description says nothing of it.
            QAccessibleInterface *readout = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(readout, nullptr);
            EXPECT_EQ(readout->role(), QAccessible::RadioButton);
            EXPECT_EQ(readout->state().checked, selected);
            EXPECT_EQ(readout->state().selected, selected);
            EXPECT_EQ(button->accessibleDescription(), QString());
            // The system choice is left out of the height rule. For the others 32 is added to the
            // preview: 72 + 32 = 104 in the large form and 46 + 32 = 78 in the compact one.
            if (appearance != DarireriAppearance::system) {
                EXPECT_EQ(button->height(), item.previewHeight + 32);
            }
        }
        // System is already selected, yet its click must be reported too. Filtering out a choice
        // that changes nothing is left to the callback's owner, as the appearance test above
        // shows.
        choices.choice(DarireriAppearance::system)->click();
        choices.choice(DarireriAppearance::mistJade)->click();
        EXPECT_EQ(chosen, (std::vector{DarireriAppearance::system, DarireriAppearance::mistJade}));
        // The view changes nothing until its parent hands in a new selection.
        EXPECT_EQ(choices.selection(), DarireriAppearance::system);
        // Setting the selection moves the mark to indigoTide and takes it from system. Both ends
        // are checked, so two choices cannot read as checked together.
        choices.setSelection(DarireriAppearance::indigoTide);
        EXPECT_TRUE(WorkbenchAccessibleChoice::isChosen(choices.choice(DarireriAppearance::indigoTide)));
        EXPECT_TRUE(
            QAccessible::queryAccessibleInterface(choices.choice(DarireriAppearance::indigoTide))->state().checked);
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(choices.choice(DarireriAppearance::system))->state().checked);
    }
}

// Compares each row with the entry the model gives for it, then runs the storage check from the
// page and reads the note again. Expected texts come from the entries themselves, so a new audit
// entry is covered without a change here.
TEST(WorkbenchSettingsAuditTab, RowsShowStatesAndTheNoteGainsTheCheckTime)
{
    SettingsFixture fixture;
    fixture.page(WorkbenchSettingsTab::audit);
    auto *tab = fixture.host->findChild<WorkbenchSettingsAuditTab *>();
    ASSERT_NE(tab, nullptr);
    const QString exportSentence =
        QStringLiteral("导出包含功能与连接状态，不包含提醒正文、聊天内容、私密文字或认证信息。");
    EXPECT_EQ(tab->shownNote(), exportSentence);

    // A copy is taken before the check is run, so the rows are compared with the state the page
    // was built from.
    const std::vector<WorkbenchAuditEntry> entries = fixture.model->auditEntries();
    ASSERT_FALSE(entries.empty());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const WorkbenchAuditEntry &entry = entries[index];
        SCOPED_TRACE(entry.id.toStdString());
        auto *row = fixture.find<WBSettingRow>(QStringLiteral("qz.settings.audit.") + entry.id);
        ASSERT_NE(row, nullptr);
        // The summary is preferred and the detail is only the fallback for an entry without one.
        EXPECT_EQ(row->subtitle(), entry.summary.isEmpty() ? entry.detail : entry.summary);
        EXPECT_EQ(row->divider() != nullptr && !row->divider()->isHidden(), index > 0);
        auto *pill = row->findChild<WBStatusPill *>();
        ASSERT_NE(pill, nullptr);
        EXPECT_EQ(pill->title(), entry.state);
        EXPECT_EQ(pill->good(), entry.isHealthy());
    }

    QAbstractButton *recheck = nullptr;
    // The button is found by the name a screen reader reads, as no object name is used for it
    // here. The loop does not stop at a hit, so with two matches the later one would be used.
    for (auto *button : fixture.host->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("重新检查"))
            recheck = button;
    ASSERT_NE(recheck, nullptr);
    recheck->click();
    QCoreApplication::processEvents();
    // The check time goes in front of the export sentence and does not replace it. 09:05 is the
    // fixture's fixed clock, so the text is the same on each run.
    EXPECT_EQ(tab->shownNote(), QStringLiteral("本机存储检查于 09:05。") + exportSentence);
    EXPECT_EQ(fixture.model->auditStorageResult(), QStringLiteral("读写校验通过"));
}

// With no modules registered the card still has its four rows, but a button that would lead
// nowhere is not made.
TEST(WorkbenchSettingsPrivacyTab, RowsWithoutTheirModuleHaveNoButton)
{
    SettingsFixture fixture;
    fixture.page(WorkbenchSettingsTab::privacy);
    auto *card = fixture.find<QWidget>(QStringLiteral("qz.settings.privacy.card"));
    ASSERT_NE(card, nullptr);
    const QList<WBSettingRow *> rows = card->findChildren<WBSettingRow *>();
    // The count is asserted first because the last row is then read by its index.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3]->subtitle(), QStringLiteral("实例凭据存入密钥环；浏览器连接只同步额度"));
    EXPECT_TRUE(card->findChildren<QAbstractButton *>().isEmpty());
    EXPECT_EQ(fixture.find<QWidget>(QStringLiteral("qz.settings.privacy.vault-protection")), nullptr);
}

// Plants one traffic source and one balance on disk, lets the usage modules read them, and checks
// both what the Mini card would list and where the privacy tab's button leads.
TEST(WorkbenchSettingsPrivacyTab, TheServiceTrafficRowOpensTheUsageOverviewAndTheMiniCardListsTheModelsSources)
{
    TemporaryFolder folder;
    ZazovoruVoda::ProviderUsageConfiguration order;
    order.id = *ZazovoruVoda::Uuid::parse("0E6A1C52-8F3B-4B8E-9A51-2D7F0C9E4B11");
    order.name = "IPRoyal";
    order.resourceID = "4242";
    order.refreshPolicy = {1'000'000, 60, 3600};
    ZazovoruVoda::ProviderUsageDocument traffic;
    traffic.sources = {order};
    // The files must be in place before the modules are mounted below, since the sources checked
    // later are the ones the modules load from this folder.
    ZazovoruVoda::ProviderUsageStore{folder.path() / "Workbench/ProviderUsage/provider-usage.json"}.save(traffic);
    ZazovoruVoda::APIBalanceDocument balances;
    balances.sources.emplace_back(*ZazovoruVoda::Uuid::parse("6F1C2D3E-0000-4000-8000-000000000001"),
                                  ZazovoruVoda::APIBalanceProvider::deepseek, "DeepSeek", std::nullopt,
                                  ZazovoruVoda::Date::now(), true);
    ZazovoruVoda::APIBalanceStore{folder.path() / "Workbench/APIBalance/api-balances.json"}.save(balances);
    QuietUsageSources usage;
    WorkbenchModules modules;
    usage.mount(folder.path(), modules);

    const WorkbenchMiniUsageSources sources =
        workbenchMiniUsageSources(modules.providerUsage.get(), modules.apiBalance.get());
    ASSERT_EQ(sources.providers.size(), 1u);
    // The ID was parsed from capitals but the card ID has small letters. A stored card is matched
    // by this exact string, so the spelling must stay stable.
    EXPECT_EQ(sources.providers[0].cardID, QStringLiteral("provider:0e6a1c52-8f3b-4b8e-9a51-2d7f0c9e4b11"));
    EXPECT_EQ(sources.providers[0].name, QStringLiteral("IPRoyal"));
    // A provider has to be opted into while a balance, checked below, does not. The two kinds must
    // keep their own flag when the lists are built.
    EXPECT_TRUE(sources.providers[0].needsOptIn);
    ASSERT_EQ(sources.balances.size(), 1u);
    EXPECT_EQ(sources.balances[0].cardID, QStringLiteral("balance:6f1c2d3e-0000-4000-8000-000000000001"));
    EXPECT_FALSE(sources.balances[0].needsOptIn);

    // The owner works in a folder of its own, apart from the usage files planted above.
    FakeWorkbenchLauncherOwner owner{folder.path() / "settings"};
    WorkbenchAppModel model(&owner, workbenchRegistrations(modules), false, WorkbenchAppModelEnvironment{});
    // The route starts at settings, so the check at the end shows that the click moved it to the
    // usage page.
    model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
    model.setSettingsTab(WorkbenchSettingsTab::privacy);
    WorkbenchSettingsView view(model, nullptr);
    QAbstractButton *manage = nullptr;
    // The calendar row's button carries the same accessible name in the test below. With both
    // modules registered this loop would keep the last match, so such a test would need a narrower
    // search.
    for (auto *button : view.findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("管理来源"))
            manage = button;
    ASSERT_NE(manage, nullptr) << "the service traffic row leads to the usage overview";
    manage->click();
    EXPECT_EQ(model.route(), ZazovoruVoda::WorkbenchRoute::ai);
    usage.reset();
}

// Adds nothing to the calendar fixture. It only gives the test a suite name of its own while
// keeping makeModel().
class WorkbenchSettingsPrivacyCalendar : public CalendarTesting::CalendarModelFixture
{
};

TEST_F(WorkbenchSettingsPrivacyCalendar, ManageSourcesOpensTheCalendarPageOnItsSourcesWithTheWayBackToPrivacy)
{
    TemporaryFolder settingsFolder;
    FakeWorkbenchLauncherOwner owner{settingsFolder.path()};
    std::shared_ptr<CalendarModel> calendar = makeModel();
    // Only the calendar module is handed over; the test keeps its own pointer to the calendar
    // model so that it can read what the click did to it.
    WorkbenchAppModel model(&owner,
                            workbenchRegistrations({.device = nullptr,
                                                    .context = nullptr,
                                                    .calendar = std::make_shared<CalendarModule>(calendar),
                                                    .vault = nullptr}),
                            false, WorkbenchAppModelEnvironment{});
    model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
    model.setSettingsTab(WorkbenchSettingsTab::privacy);
    WorkbenchSettingsView view(model, nullptr);
    QAbstractButton *manage = nullptr;
    for (auto *button : view.findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("管理来源"))
            manage = button;
    ASSERT_NE(manage, nullptr) << "the calendar row leads to its sources";
    manage->click();
    // The button must do more than change the page: the calendar opens on its sources and
    // remembers that the way back is the privacy tab. Without the second flag the user would be
    // left in the calendar.
    EXPECT_TRUE(calendar->showSources());
    EXPECT_TRUE(calendar->sourcesReturnToPrivacy());
    EXPECT_EQ(model.route(), ZazovoruVoda::WorkbenchRoute::calendar);
}

// Follows one button through a locked vault, an unlocked one and an open dialog, then checks that
// leaving the vault locks it again. The same tab is kept throughout, so the button has to follow
// the lock state without being rebuilt.
TEST(WorkbenchSettingsPrivacyTab, ProtectionAndBackupShowsWhileUnlockedAndOpensTheProtectionPageFromSettings)
{
    TemporaryFolder folder;
    HandVaultSchedule hand;
    InMemoryVaultClipboardBackend::State board;
    VaultModel::Environment environment;
    // The clipboard and the vault model get their schedule from the same object, so both run on
    // time that the test controls.
    environment.clipboard =
        std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
    environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>();
    environment.uptime = hand.uptime();
    environment.schedule = hand.schedule();
    environment.watchIdle = false;
    const std::filesystem::path vaultFolder = folder.path() / "Vault";
    // The vault is written before the module is created on that folder, so the module starts with
    // an existing vault rather than an empty space.
    QuorvelDarireriTests::plantSharedTestVault(vaultFolder);
    auto vault =
        std::make_shared<VaultModule>(vaultFolder, nullptr, vaultEnvironmentOnThisMachine(std::move(environment)));
    VaultModel &space = vault->model();
    FakeWorkbenchLauncherOwner owner{folder.path()};
    WorkbenchAppModel model(&owner, workbenchRegistrations({.vault = vault}), false, WorkbenchAppModelEnvironment{});
    model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
    model.setSettingsTab(WorkbenchSettingsTab::privacy);
    // The tab is made alone, without the settings view, so navigating the model cannot swap it out
    // and the button pointer stays good for the whole test.
    WorkbenchSettingsPrivacyTab tab(model);
    QAbstractButton *button = tab.vaultProtectionButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("qz.settings.privacy.vault-protection"));
    EXPECT_EQ(button->text(), QStringLiteral("保护与备份"));

    // One situation and its outcome. shown and routeAfterClick are separate because the button can
    // be visible and still lead nowhere, as it does while a dialog is open.
    struct Row
    {
        const char *name;
        bool unlocked;
        bool modalOpen;
        bool shown;
        ZazovoruVoda::WorkbenchRoute routeAfterClick;
        bool protectionShown;
    };
    using ZazovoruVoda::WorkbenchRoute;
    const Row rows[] = {
        {"locked: no button, a racing click opens nothing", false, false, false, WorkbenchRoute::settings, false},
        {"unlocked: the protection page, remembering the settings", true, false, true, WorkbenchRoute::vault, true},
        {"a dialog open: the window only shows, the user stays here", true, true, true, WorkbenchRoute::settings,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row before may have ended on the vault page. Going back to settings also locks the
        // vault, so the lock state is set after this step and not before it.
        model.navigate(WorkbenchRoute::settings);
        if (row.unlocked)
            space.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        else
            space.sessionModel().lock(QStringLiteral("测试锁定"));
        ASSERT_EQ(space.sessionModel().isUnlocked(), row.unlocked);
        EXPECT_EQ(!button->isHidden(), row.shown);
        // The dialog's callback reads this flag by reference, so the dialog has to be gone before
        // the flag leaves scope at the end of the pass.
        bool presented = true;
        if (row.modalOpen) {
            WorkbenchModalCoordinator::Presentation dialog;
            dialog.id = QUuid::createUuid();
            dialog.isStillPresented = [&presented] { return presented; };
            model.modals().present(dialog);
        }
        // click() works on a hidden button as well, so in the locked row the handler really runs
        // and has to refuse by itself.
        button->click();
        EXPECT_EQ(model.route(), row.routeAfterClick);
        // Both flags are expected together: the protection page is either open and marked as
        // reached from settings, or neither is set.
        EXPECT_EQ(space.protectionModel().showingProtection(), row.protectionShown);
        EXPECT_EQ(space.protectionModel().protectionFromSettings(), row.protectionShown);
        // Clearing the flag makes the dialog count as stale, and the next line drops it. Otherwise
        // the modal would block the following pass and keep a reference to a dead variable.
        presented = false;
        model.modals().removeStalePresentations();
    }
    // Leaving the private space locks it, and the button goes with the lock.
    model.navigate(WorkbenchRoute::vault);
    // The last row left the vault unlocked on the settings page. This confirms that entering the
    // vault page keeps it so, which makes the lock after the next step the result of leaving.
    ASSERT_TRUE(space.sessionModel().isUnlocked());
    model.navigate(WorkbenchRoute::settings);
    EXPECT_FALSE(space.sessionModel().isUnlocked());
    EXPECT_TRUE(button->isHidden());
    model.shutdown();
}

// The row offers a single choice where the controller stores two values. This test checks how the
// two are read as one and in which order a choice is written back.
TEST(WorkbenchTopEntryRow, ChoicesFoldEnabledAndModeAndWriteInOrder)
{
    EXPECT_EQ(WorkbenchTopEntryRow::choiceFromRawValue(QStringLiteral("summary")),
              WorkbenchTopEntryRow::Choice::summary);
    // Parsing is exact: "summary" is recognised, while the same word with a capital gives no
    // choice instead of a guess.
    EXPECT_EQ(WorkbenchTopEntryRow::choiceFromRawValue(QStringLiteral("Summary")), std::nullopt);
    EXPECT_EQ(WorkbenchTopEntryRow::choiceFromRawValue(QString()), std::nullopt);

    struct Case
    {
        const char *name;
        WorkbenchTopEntryPreferences stored;
        WorkbenchTopEntryRow::Choice shown;
        WorkbenchTopEntryRow::Choice chosen;
        bool failSaves;
        QStringList calls;
        bool enabledAfter;
        WorkbenchTopEntryMode modeAfter;
    };
    using Choice = WorkbenchTopEntryRow::Choice;
    using Mode = WorkbenchTopEntryMode;
    // Sets only the two values that the choice depends on; the rest of the preferences keep their
    // defaults.
    const auto stored = [](bool enabled, Mode mode) {
        WorkbenchTopEntryPreferences preferences;
        preferences.enabled = enabled;
        preferences.mode = mode;
        return preferences;
    };
    // Turning on writes the mode first and enables afterwards, so the entry never appears in its
    // old mode. Off with summary stored, then summary chosen, gives "mode:summary" and
    // "enabled:1". If the mode cannot be saved, enabling is not tried and the entry stays off.
    // Turning off writes only the enabled flag, so the mode is there for the next time.
    const Case cases[] = {
        {"off with summary mode, turned to the Mini panel",
         stored(false, Mode::summary),
         Choice::disabled,
         Choice::summary,
         false,
         {"mode:summary", "enabled:1"},
         true,
         Mode::summary},
        {"workbench switched off keeps its mode",
         stored(true, Mode::workbench),
         Choice::workbench,
         Choice::disabled,
         false,
         {"enabled:0"},
         false,
         Mode::workbench},
        {"a failed mode save leaves the entry off",
         stored(false, Mode::summary),
         Choice::disabled,
         Choice::workbench,
         true,
         {"mode:workbench"},
         false,
         Mode::summary},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Made before the row and destroyed after it, since the row works on this controller by
        // reference.
        RecordingTopEntry controller;
        controller.stored = item.stored;
        controller.failSaves = item.failSaves;
        // The enabled flag decides first: a stored summary mode still reads as disabled while the
        // entry is off.
        EXPECT_EQ(WorkbenchTopEntryRow::choiceOf(controller.stored), item.shown);
        WorkbenchTopEntryRow row(controller);
        EXPECT_EQ(row.select()->selection().toString(), WorkbenchTopEntryRow::rawValue(item.shown));
        SettingsFixture::choose(row.select(), WorkbenchTopEntryRow::rawValue(item.chosen));
        EXPECT_EQ(controller.calls, item.calls);
        EXPECT_EQ(controller.stored.enabled, item.enabledAfter);
        EXPECT_EQ(controller.stored.mode, item.modeAfter);
        // The rebuilt content leaves its old widgets to be deleted later, and processEvents() does
        // not carry out such deletions. Sending them here means the checks below meet only the
        // current widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The select is fetched anew and compared with the stored state, not with the choice made.
        // After the failed save that state is still disabled although workbench was picked.
        EXPECT_EQ(row.select()->selection().toString(),
                  WorkbenchTopEntryRow::rawValue(WorkbenchTopEntryRow::choiceOf(controller.stored)));
        if (item.failSaves) {
            EXPECT_EQ(row.row()->subtitle(), QStringLiteral("无法保存 top-entry.json"));
        } else {
            EXPECT_EQ(row.row()->subtitle(), QStringLiteral("靠近屏幕顶部，查看简要信息或进入工作台"));
        }
    }
}

TEST(WorkbenchTopEntryRow, AChoiceMadeFromTheKeyboardKeepsTheFocusOnTheSelect)
{
    // Each choice remakes the row; the focus must not fall to the control after it.
    using Choice = WorkbenchTopEntryRow::Choice;
    RecordingTopEntry controller;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *row = new WorkbenchTopEntryRow(controller);
    layout->addWidget(row);
    // A second control that can take the focus. Without it the focus would have nowhere else to
    // fall and the test would prove little.
    layout->addWidget(new QPushButton(QStringLiteral("之后")));
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus is only dependable in the active window, so the test stops here if the window
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Each choice differs from the one before it. Going from disabled to workbench saves mode and
    // enabled in turn, so the controller signals twice and the focus has to survive both.
    for (const Choice chosen : {Choice::disabled, Choice::workbench, Choice::summary}) {
        SCOPED_TRACE(WorkbenchTopEntryRow::rawValue(chosen).toStdString());
        row->select()->button()->setFocus(Qt::TabFocusReason);
        SettingsFixture::choose(row->select(), WorkbenchTopEntryRow::rawValue(chosen));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(row->select()->selection().toString(), WorkbenchTopEntryRow::rawValue(chosen));
        // The button is asked for again after the old one has been deleted, so the focus must sit
        // on the new select and not merely on something with the same look.
        EXPECT_EQ(window.focusWidget(), row->select()->button());
    }
}

TEST(WorkbenchMiniDisplaySettings, ColumnsFollowThePageWidth)
{
    // Pairs stand on both sides of each limit. A second column opens at 360, a third at 532 and a
    // fourth at 704, that is 172 apart: 531 still gives 2 and 532 gives 3. Wider pages stay at 4,
    // as 1360 shows. Zero, a negative width and NaN all give 1, so the grid never has to work with
    // no columns.
    const std::pair<double, int> cases[] = {{864, 4}, {1360, 4}, {704, 4}, {703, 3}, {532, 3},         {531, 2},
                                            {360, 2}, {359, 1},  {0, 1},   {-5, 1},  {std::nan(""), 1}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(WorkbenchMiniDisplaySettings::columnCount(width), columns) << width;
}

// Works on two cards in turn over one controller: the first without usage sources, for the toggles
// and the failed save, the second with many, for the list of sources.
TEST(WorkbenchMiniDisplaySettings, TogglesWriteThroughTheControllerAndSourcesAppearOnlyWhenConfigured)
{
    RecordingTopEntry controller;
    {
        // This card lives in its own block, so it is gone before the second one starts listening
        // to the same controller.
        WorkbenchMiniDisplaySettings card(controller, [] { return WorkbenchMiniUsageSources{}; });
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("mini-display-sources")), nullptr);
        ASSERT_NE(card.toggle(QStringLiteral("mini-display-card-traffic")), nullptr);
        EXPECT_FALSE(card.toggle(QStringLiteral("mini-display-card-traffic"))->isChecked());
        EXPECT_TRUE(card.toggle(QStringLiteral("mini-display-card-todo"))->isChecked());

        // Date off keeps the weather on.
        card.toggle(QStringLiteral("mini-display-date"))->click();
        EXPECT_EQ(controller.calls.last(), QStringLiteral("header:0:1"));
        // A change rebuilds the card. The old toggles are cleared away here, and each check
        // afterwards asks the card for the toggle again instead of keeping a pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(card.toggle(QStringLiteral("mini-display-date"))->isChecked());
        EXPECT_TRUE(card.toggle(QStringLiteral("mini-display-weather"))->isChecked());

        card.toggle(QStringLiteral("mini-display-card-traffic"))->click();
        EXPECT_EQ(controller.calls.last(), QStringLiteral("card:traffic:1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.toggle(QStringLiteral("mini-display-card-traffic"))->isChecked());

        // The cpu card starts out shown. The refused click is recorded, but the list stays as it
        // was, so the rebuilt toggle must read checked again with the reason displayed.
        controller.failSaves = true;
        card.toggle(QStringLiteral("mini-display-card-cpu"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.toggle(QStringLiteral("mini-display-card-cpu"))->isChecked());
        auto *error = card.findChild<QLabel *>(QStringLiteral("mini-display-error"));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text(), QStringLiteral("无法保存 top-entry.json"));
    }
    // Saves work again, but the old error stays in the controller until the next successful save
    // clears it.
    controller.failSaves = false;
    const QString balance = QStringLiteral("balance:6f1c2d3e-0000-4000-8000-000000000001");
    WorkbenchMiniDisplaySettings card(controller, [balance] {
        WorkbenchMiniUsageSources sources;
        sources.balances.push_back({balance, QStringLiteral("OpenRouter")});
        // Index 7 is padded to 07, so each generated ID keeps twelve digits in its last group and
        // all forty are distinct. With the balance above, the list has 41 entries, enough to run
        // past its height limit.
        for (int index = 0; index < 40; ++index)
            sources.providers.push_back(
                {QStringLiteral("provider:6f1c2d3e-0000-4000-8000-0000000001%1").arg(index, 2, 10, QLatin1Char('0')),
                 QStringLiteral("服务 %1").arg(index)});
        return sources;
    });
    // Many sources: the list stops at 180 and scrolls in the workbench's own scroll view, its indicators shown.
    auto *sourcesList =
        qobject_cast<WorkbenchScrollView *>(card.findChild<QWidget *>(QStringLiteral("mini-display-sources")));
    // The cast gives null both for a missing list and for one of another scroll type, so this one
    // assertion covers the two.
    ASSERT_NE(sourcesList, nullptr);
    EXPECT_EQ(sourcesList->height(), 180);
    EXPECT_EQ(sourcesList->axes(), Qt::Vertical);
    EXPECT_TRUE(sourcesList->showsIndicators());
    // A source's toggle is named by the usual prefix followed by its full card ID, the same ID
    // that setCard() receives.
    ASSERT_NE(card.toggle(QStringLiteral("mini-display-card-") + balance), nullptr);
    card.findChild<QAbstractButton *>(QStringLiteral("mini-display-restore-defaults"))->click();
    EXPECT_EQ(controller.calls.last(), QStringLiteral("restore"));
}

TEST(WorkbenchMiniDisplaySettings, TheHeaderGridHoldsTheDateAndTheWeatherAndLeavesTheSecondsAsStored)
{
    struct Case
    {
        const char *name;
        const char *toggle;
        bool showDate;
        bool showSeconds;
        QStringList calls;
    };
    // Each case flips one value and expects the other to be passed on unchanged: with the date
    // stored as off and the weather on, a click on the date gives "header:1:1".
    const Case cases[] = {
        {"the date off with seconds stored", "mini-display-date", true, true, {"header:0:1"}},
        {"the date on with seconds stored", "mini-display-date", false, true, {"header:1:1"}},
        {"the weather off", "mini-display-weather", true, false, {"header:1:0"}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        RecordingTopEntry controller;
        controller.stored.showDate = item.showDate;
        controller.stored.showWeather = true;
        controller.stored.showSeconds = item.showSeconds;
        WorkbenchMiniDisplaySettings card(controller, [] { return WorkbenchMiniUsageSources{}; });
        // Two toggles above 卡片内容: the seconds are not one of the card's choices.
        QStringList header;
        // The card toggles are left out by their name prefix, so whatever else is a checkbox lands
        // in this list and an extra header toggle would be noticed.
        for (WBCheckbox *box : card.findChildren<WBCheckbox *>())
            if (!box->objectName().startsWith(QStringLiteral("mini-display-card-")))
                header << box->text();
        EXPECT_EQ(header, (QStringList{QStringLiteral("日期时间"), QStringLiteral("城市天气")}));
        card.toggle(QString::fromLatin1(item.toggle))->click();
        // The full list is compared, which also proves that the click caused no separate seconds
        // call.
        EXPECT_EQ(controller.calls, item.calls);
        EXPECT_EQ(controller.stored.showSeconds, item.showSeconds) << "a header change keeps the stored seconds";
    }
}

TEST(WorkbenchMiniDisplaySettings, AToggleSwitchedFromTheKeyboardKeepsTheFocus)
{
    // Each switch remakes the card; the focus must not fall to the control after it.
    RecordingTopEntry controller;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *card = new WorkbenchMiniDisplaySettings(controller, [] { return WorkbenchMiniUsageSources{}; });
    layout->addWidget(card);
    // Gives the focus another place to go, so losing it would show.
    layout->addWidget(new QPushButton(QStringLiteral("之后")));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The three names cover a header value, a card that is off and is turned on, and a card that
    // is on and is turned off.
    for (const char *name : {"mini-display-weather", "mini-display-card-traffic", "mini-display-card-todo"}) {
        SCOPED_TRACE(name);
        WBCheckbox *toggle = card->toggle(QString::fromLatin1(name));
        ASSERT_NE(toggle, nullptr);
        // The state is saved as a plain value because the toggle itself may be deleted before the
        // comparison.
        const bool before = toggle->isChecked();
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Compared with the widget found now: the card remakes its toggles, so the old pointer
        // must not be followed after the deletions above.
        WBCheckbox *remade = card->toggle(QString::fromLatin1(name));
        ASSERT_NE(remade, nullptr);
        EXPECT_NE(remade->isChecked(), before);
        EXPECT_EQ(QApplication::focusWidget(), remade);
    }
}

TEST(WorkbenchSettingsView, RendersEveryTabInBothAppearances)
{
    // Shared by all the pages and declared outside the loops, so it outlives each fixture that
    // refers to it.
    RecordingTopEntry topEntry;
    WorkbenchMiniUsageSources sources;
    sources.providers.push_back(
        {QStringLiteral("provider:0e6a1c52-8f3b-4b8e-9a51-2d7f0c9e4b11"), QStringLiteral("IPRoyal")});
    const std::pair<WorkbenchSettingsTab, const char *> tabs[] = {{WorkbenchSettingsTab::general, "general"},
                                                                  {WorkbenchSettingsTab::material, "material"},
                                                                  {WorkbenchSettingsTab::widgets, "widgets"},
                                                                  {WorkbenchSettingsTab::privacy, "privacy"},
                                                                  {WorkbenchSettingsTab::audit, "audit"}};
    for (const auto &[tab, name] : tabs) {
        for (const KitRender::AppearanceCase look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                                     KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
            SettingsFixture fixture;
            WorkbenchSettingsView *view = fixture.page(tab, &topEntry, sources);
            // The page stands on the window's background, as in the program.
            auto *backdrop = new QWidget;
            backdrop->setAutoFillBackground(true);
            WorkbenchEnvironmentValues values;
            values.appearance = look.appearance;
            values.systemLight = look.systemLight;
            QPalette palette = backdrop->palette();
            palette.setColor(QPalette::Window, look.systemLight ? QColor(232, 240, 242) : QColor(24, 26, 30));
            backdrop->setPalette(palette);
            auto *layout = new QVBoxLayout(backdrop);
            layout->setContentsMargins(24, 24, 24, 24);
            // The view is taken out of the fixture's host and handed to the backdrop, which owns
            // it from then on. Hiding the host first keeps its now empty window off the screen.
            fixture.host->hide();
            view->setParent(backdrop);
            layout->addWidget(view);
            layout->addStretch(1);
            // A width of 912 leaves the page its usual 864 after margins of 24 on each side. The
            // height is a first estimate; the window must be laid out once before the final one
            // can be asked for.
            backdrop->resize(912, view->sizeHint().height() + 48);
            backdrop->show();
            QCoreApplication::processEvents();
            // Wrapped text makes the height depend on the width, so it is asked for at 864, with
            // 48 added for the top and bottom margins. A view without such a rule answers with a
            // negative number and the size hint is used.
            backdrop->resize(912, view->heightForWidth(864) > 0 ? view->heightForWidth(864) + 48
                                                                : view->sizeHint().height() + 48);
            const QImage image = KitRender::renderAndSave(
                backdrop, QStringLiteral("settings-") + QString::fromUtf8(name), look.appearance, look.systemLight);
            EXPECT_FALSE(image.isNull());
            // Deleted by hand, as it has no parent. It takes the view with it while the fixture's
            // model is still alive.
            delete backdrop;
        }
    }
}

TEST(WorkbenchSettingsView, ATabShownAcrossALookSwitchKeepsItsWidgetsAndDrawsAsOneMadeInTheNewLook)
{
    // Every row, card, switch and select of a tab takes the new colours from its environment: a tab made anew at
    // each switch would cost the switch's frame, and one that kept any old colour would show it.
    RecordingTopEntry topEntry;
    WorkbenchMiniUsageSources sources;
    sources.providers.push_back(
        {QStringLiteral("provider:0e6a1c52-8f3b-4b8e-9a51-2d7f0c9e4b11"), QStringLiteral("IPRoyal")});
    struct Case
    {
        const char *name;
        WorkbenchSettingsTab tab;
        KitRender::AppearanceCase from;
        KitRender::AppearanceCase to;
    };
    // Appearance is tried in both directions, since a colour left over from dark shows up only
    // when going to light.
    const Case cases[] = {
        {"general, light to dark",
         WorkbenchSettingsTab::general,
         {DarireriAppearance::light, true},
         {DarireriAppearance::dark, false}},
        {"appearance, light to dark",
         WorkbenchSettingsTab::material,
         {DarireriAppearance::light, true},
         {DarireriAppearance::dark, false}},
        {"appearance, dark to light",
         WorkbenchSettingsTab::material,
         {DarireriAppearance::dark, false},
         {DarireriAppearance::light, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture switched;
        // The model's look is set before the page is built. page() then applies the light
        // environment, so the starting look has to be applied again after it.
        switched.model->setAppearance(c.from.appearance);
        WorkbenchSettingsView *view = switched.page(c.tab, &topEntry, sources);
        KitRender::applyEnvironment(switched.host.get(), c.from.appearance, c.from.systemLight);
        QCoreApplication::processEvents();
        QWidget *bodyBefore =
            view->findChild<QWidget *>(c.tab == WorkbenchSettingsTab::general ? QStringLiteral("qz.settings.general")
                                                                              : QStringLiteral("qz.settings.material"));
        ASSERT_NE(bodyBefore, nullptr);
        // The pointer turns null when the widget is destroyed, which is how the test can tell a
        // kept tab from one that was replaced under the same name.
        const QPointer<QWidget> body(bodyBefore);
        // As the window does it: the model's look first, then the scene's environment.
        switched.model->setAppearance(c.to.appearance);
        KitRender::applyEnvironment(switched.host.get(), c.to.appearance, c.to.systemLight);
        QCoreApplication::processEvents();
        // A replaced tab would only be marked for deletion at this point. Carrying the deletions
        // out now keeps such a tab from looking as if it had survived.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(body.isNull()) << "the tab was made anew";

        // The reference page: built with the target look from the start, with the same tab,
        // controller and sources, so any difference in the pictures comes from the switch.
        SettingsFixture fresh;
        fresh.model->setAppearance(c.to.appearance);
        fresh.page(c.tab, &topEntry, sources);
        KitRender::applyEnvironment(fresh.host.get(), c.to.appearance, c.to.systemLight);
        QCoreApplication::processEvents();

        // The window shown last holds the keyboard focus and rings its first switch; the look is what is compared.
        for (QWidget *host : {switched.host.get(), fresh.host.get()})
            if (QWidget *focused = host->focusWidget())
                focused->clearFocus();
        const QImage kept = KitRender::grab(switched.host.get());
        const QImage made = KitRender::grab(fresh.host.get());
        // Equal sizes are required first, because the loops below use one picture's bounds to read
        // both.
        ASSERT_EQ(kept.size(), made.size());
        int differing = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                differing += kept.pixel(x, y) != made.pixel(x, y) ? 1 : 0;
        // No tolerance is allowed: a single pixel in an old colour fails. The count in the message
        // gives an idea of how much was missed.
        EXPECT_EQ(differing, 0);
    }
}

TEST(WorkbenchMiniDisplaySettings, RendersWithTheTopEntryRowInBothAppearances)
{
    RecordingTopEntry topEntry;
    // The error is placed in the controller before the widgets are made, so they have to read it
    // when they are built; no signal will tell them.
    topEntry.lastError = QStringLiteral("无法保存 top-entry.json：权限不足");
    for (const KitRender::AppearanceCase look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                                 KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, look.systemLight ? QColor(232, 240, 242) : QColor(24, 26, 30));
        host.setPalette(palette);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(12);
        KitRender::applyEnvironment(&host, look.appearance, look.systemLight);
        auto *row = new WorkbenchTopEntryRow(topEntry);
        layout->addWidget(row);
        layout->addWidget(new WorkbenchMiniDisplaySettings(topEntry, [] {
            WorkbenchMiniUsageSources sources;
            sources.providers.push_back(
                {QStringLiteral("provider:0e6a1c52-8f3b-4b8e-9a51-2d7f0c9e4b11"), QStringLiteral("IPRoyal")});
            sources.balances.push_back(
                {QStringLiteral("balance:6f1c2d3e-0000-4000-8000-000000000001"), QStringLiteral("OpenRouter")});
            return sources;
        }));
        // The width again leaves 864 inside the margins, which by the column rule tested above
        // gives four columns.
        host.resize(912, layout->sizeHint().height());
        host.show();
        QCoreApplication::processEvents();
        // The three grids share their columns: a toggle of a column starts where the toggles above it start,
        // whatever the labels of the row ask for.
        const auto left = [&host](const QString &name) {
            // Positions are turned into the host's coordinates, since the toggles sit in different
            // grids and their own x values could not be compared. A toggle that is not found gives
            // -1.
            QWidget *toggle = host.findChild<QWidget *>(name);
            return toggle != nullptr ? toggle->mapTo(&host, QPoint()).x() : -1;
        };
        for (const QString &name : {QStringLiteral("mini-display-weather"),
                                    QStringLiteral("mini-display-card-balance:6f1c2d3e-0000-4000-8000-000000000001")})
            EXPECT_EQ(left(name), left(QStringLiteral("mini-display-card-thermal"))) << name.toStdString();
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("settings-mini-display"), look.appearance, look.systemLight);
        EXPECT_FALSE(image.isNull());
        // The pending save error stands in place of the row's subtitle, in the warning colour.
        EXPECT_EQ(row->row()->subtitle(), *topEntry.lastError);
    }
}

} // namespace WorkbenchSettingsViewTestCases
} // namespace QuorvelDarireri

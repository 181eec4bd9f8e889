/*
 * Checks a WorkbenchAppModel outside of quitting: how it starts, what it takes from the preference
 * file, whom it tells about visibility, how toasts carry their actions and how the data folder is
 * opened. Tests that depend on the environment or on stored preferences prepare them before
 * makeModel, because the model takes them in while it is built. They then act through setters and
 * read the outcome from getters, signal spies or the visibility lists filled by the fake modules.
 * Table tests build a new model for each row while the fixture stays, so what a row leaves in the
 * fixture can reach the next one.
 */
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"

#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <string>

namespace WorkbenchAppModelTestCases {

using QuorvelDarireri::DesktopServicesUrlOpener;
using QuorvelDarireri::WorkbenchAppModel;
using QuorvelDarireri::WorkbenchModuleVisibility;
using QuorvelDarireri::WorkbenchToastId;
using QuorvelDarireriTests::WorkbenchAppModelFixture;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;

class WorkbenchAppModelTest : public ::testing::Test, public WorkbenchAppModelFixture
{
protected:
    std::filesystem::path preferencesFile() const { return folder / "Workbench" / "preferences.json"; }

    void storePreferences(const ZazovoruVoda::WorkbenchPreferences &preferences) const
    {
        // Written through the real store, so the file has the format that the model reads back.
        ZazovoruVoda::WorkbenchPreferenceStore(preferencesFile()).save(preferences);
    }
};

TEST_F(WorkbenchAppModelTest, FreshModelStartsOnTheHomePageWithTheWorkbenchFolderInsideTheConfigurationFolder)
{
    const auto model = makeModel();

    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_EQ(model->settingsTab(), WorkbenchSettingsTab::general);
    EXPECT_EQ(model->settingsReturnRoute(), WorkbenchRoute::overview);
    EXPECT_FALSE(model->deviceDetail().has_value());
    EXPECT_FALSE(model->readingReturnRoute().has_value());
    EXPECT_EQ(model->darireriSection(), 0);
    EXPECT_EQ(model->auditStorageResult(), QStringLiteral("尚未检查"));
    EXPECT_FALSE(model->message().has_value());
    EXPECT_FALSE(model->toast().has_value());
    EXPECT_FALSE(model->confirmingQuit());
    EXPECT_FALSE(model->quitting());
    EXPECT_FALSE(model->isPreparingQuit());
    EXPECT_FALSE(model->isTopEntryPresentation());
    EXPECT_FALSE(model->windowVisible());
    EXPECT_EQ(model->preferences(), ZazovoruVoda::WorkbenchPreferences());
    EXPECT_EQ(model->dataDirectory(), folder / "Workbench");
    EXPECT_EQ(model->preferenceStore().url(), folder / "Workbench" / "preferences.json");
    EXPECT_EQ(model->owner(), &owner);
    // Each module makes its own folder; the model itself writes nothing at start.
    EXPECT_FALSE(std::filesystem::exists(folder / "Workbench"));
}

struct AcceptanceCase
{
    const char *name;
    std::optional<bool> key;
    WorkbenchRoute route;
};

const AcceptanceCase kAcceptanceCases[] = {
    {"key true opens the device page", true, WorkbenchRoute::device},
    {"key false keeps home", false, WorkbenchRoute::overview},
    {"key absent keeps home", std::nullopt, WorkbenchRoute::overview},
};

TEST_F(WorkbenchAppModelTest, DeviceAcceptanceKeyChoosesTheStartPage)
{
    for (const AcceptanceCase &row : kAcceptanceCases) {
        SCOPED_TRACE(row.name);
        // Must be in place before the model is built, since the start page is chosen then. The
        // model is a temporary and is gone before the next row.
        environment.deviceAcceptance = row.key;
        EXPECT_EQ(makeModel()->route(), row.route);
    }
}

TEST_F(WorkbenchAppModelTest, StoredPreferencesReplaceTheDefaults)
{
    ZazovoruVoda::WorkbenchPreferences stored;
    // 5 is one of the accepted intervals 1, 2 and 5; a value such as 3 would make the file
    // unreadable and leave the defaults in force.
    stored.sampleInterval = 5;
    stored.menuBarVisible = false;
    storePreferences(stored);

    const auto model = makeModel();

    EXPECT_EQ(model->preferences(), stored);
    EXPECT_FALSE(model->message().has_value());
}

struct UnreadablePreferencesCase
{
    const char *name;
    std::string bytes;
    /// The exact text when the store has a fixed one; empty: any non-empty text.
    QString message;
};

TEST_F(WorkbenchAppModelTest, UnreadablePreferencesKeepTheDefaultsAndSayWhyWithoutTouchingTheFile)
{
    // Four ways to be unreadable: broken syntax, a newer schema number, valid JSON with a
    // forbidden value, and size. The last row is one byte above kCapBytes. As it holds nothing but
    // spaces it is not valid JSON either, so its fixed message shows that the size is what gets
    // reported.
    const UnreadablePreferencesCase cases[] = {
        {"not JSON", "{\"schemaVersion\": 1,", {}},
        {"newer schema", R"({"schemaVersion": 2, "sampleInterval": 2, "menuBarVisible": true, "cards": []})", {}},
        {"sampling interval outside 1, 2, 5",
         R"({"schemaVersion": 1, "sampleInterval": 3, "menuBarVisible": true, "cards": []})",
         {}},
        {"one MiB or more", std::string(ZazovoruVoda::WorkbenchPreferenceStore::kCapBytes + 1, ' '),
         QStringLiteral("工作台设置过大。")},
    };
    for (const UnreadablePreferencesCase &row : cases) {
        SCOPED_TRACE(row.name);
        std::filesystem::create_directories(preferencesFile().parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before the model reads them. The trunc flag removes what the previous row wrote.
        std::ofstream(preferencesFile(), std::ios::binary | std::ios::trunc) << row.bytes;

        const auto model = makeModel();

        ASSERT_TRUE(model->message().has_value());
        EXPECT_FALSE(model->message()->isEmpty());
        if (!row.message.isEmpty()) {
            EXPECT_EQ(*model->message(), row.message);
        }
        EXPECT_EQ(model->preferences(), ZazovoruVoda::WorkbenchPreferences());
        // The file must keep its bytes: a model that saved its defaults at start would overwrite
        // what the user had.
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(preferencesFile()), row.bytes);
        EXPECT_FALSE(std::filesystem::exists(folder / "Workbench" / "preferences.json.previous"));
    }
}

TEST_F(WorkbenchAppModelTest, AFolderInPlaceOfThePreferencesKeepsTheDefaultsAndSaysWhy)
{
    std::filesystem::create_directories(preferencesFile());

    const auto model = makeModel();

    ASSERT_TRUE(model->message().has_value());
    EXPECT_FALSE(model->message()->isEmpty());
    EXPECT_EQ(model->preferences(), ZazovoruVoda::WorkbenchPreferences());
    EXPECT_TRUE(std::filesystem::is_directory(preferencesFile()));
}

TEST_F(WorkbenchAppModelTest, ModalStackChangesAreAnnouncedAsModelChanges)
{
    const auto model = makeModel();
    QSignalSpy changed(model.get(), &WorkbenchAppModel::changed);

    const QUuid id = presentDialog(*model, true);
    // At least one, because the number of signals per change to the stack is left open. For the
    // same reason the second check compares with a count taken just before the dismissal.
    EXPECT_GE(changed.count(), 1);

    const auto before = changed.count();
    model->modals().dismiss(id);
    EXPECT_GT(changed.count(), before);
}

TEST_F(WorkbenchAppModelTest, AConfigurationNoticeIsHandledLaterAndNeverReachesAModelThatIsGone)
{
    auto model = makeModel();
    QSignalSpy changed(model.get(), &WorkbenchAppModel::changed);

    notifications.post(QString::fromUtf8(WorkbenchAppModel::kConfigurationChangedNotification));
    // Nothing runs inside the launcher's own commit.
    EXPECT_EQ(changed.count(), 0);

    // The notice has not been handled yet when the model goes. The events served next would run
    // its handler on a destroyed object if the pending call were not dropped together with the
    // model.
    model.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(WorkbenchAppModelTest, WithoutAnOwnerTheModelStillComesUpWithDefaults)
{
    auto model = std::make_unique<WorkbenchAppModel>(nullptr, slots(), false, environment);
    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_EQ(model->preferences(), ZazovoruVoda::WorkbenchPreferences());
    model->showDarireri();
    // The fixture's launcher exists but was not handed to this model, so showDarireri must return
    // without having called it.
    EXPECT_TRUE(owner.calls.empty());
}

// ----- module visibility -----

struct VisibilityCase
{
    const char *name;
    WorkbenchRoute route;
    WorkbenchSettingsTab tab;
    bool window;
    bool mini;
    bool deviceCardVisible;
    WorkbenchModuleVisibility cleaning;
    WorkbenchModuleVisibility context;
    WorkbenchModuleVisibility device;
};

// In these constants the first flag stands for a page in view and the second for a desktop card or
// its preview. The two are independent, so the device module can be told of both at once.
constexpr WorkbenchModuleVisibility kHidden{false, false, false};
constexpr WorkbenchModuleVisibility kShown{true, false, false};
constexpr WorkbenchModuleVisibility kWidgetsOnly{false, true, false};
// The device page shows the device module's processes too.
constexpr WorkbenchModuleVisibility kDevicePage{true, false, false, false, nullptr, true};
constexpr WorkbenchModuleVisibility kDevicePageWithWidgets{true, true, false, false, nullptr, true};

// The rows follow three rules. Context is shown while the main or the Mini window is visible.
// Cleaning is shown on its own page in a visible window. Device is shown on the overview, device,
// cleaning and network pages in a visible window, and gets the second flag from a visible device
// card or from the widgets tab open in the window. Example: settings on the audit tab with a
// device card gives {false, true, false}, since the page adds nothing and the card sets the second
// flag.
const VisibilityCase kVisibilityCases[] = {
    {"home in the window", WorkbenchRoute::overview, WorkbenchSettingsTab::general, true, false, false, kHidden, kShown,
     kShown},
    {"device page", WorkbenchRoute::device, WorkbenchSettingsTab::general, true, false, false, kHidden, kShown,
     kDevicePage},
    {"cleaning page", WorkbenchRoute::cleaning, WorkbenchSettingsTab::general, true, false, false, kShown, kShown,
     kShown},
    {"network page", WorkbenchRoute::network, WorkbenchSettingsTab::general, true, false, false, kHidden, kShown,
     kShown},
    {"calendar page", WorkbenchRoute::calendar, WorkbenchSettingsTab::general, true, false, false, kHidden, kShown,
     kHidden},
    {"AI page", WorkbenchRoute::ai, WorkbenchSettingsTab::general, true, false, false, kHidden, kShown, kHidden},
    {"private space", WorkbenchRoute::vault, WorkbenchSettingsTab::general, true, false, false, kHidden, kShown,
     kHidden},
    {"settings on general", WorkbenchRoute::settings, WorkbenchSettingsTab::general, true, false, false, kHidden,
     kShown, kHidden},
    {"settings on widgets previews device data", WorkbenchRoute::settings, WorkbenchSettingsTab::widgets, true, false,
     false, kHidden, kShown, kWidgetsOnly},
    {"cards opens the widgets preview", WorkbenchRoute::cards, WorkbenchSettingsTab::widgets, true, false, false,
     kHidden, kShown, kWidgetsOnly},
    {"widgets tab in a hidden window previews nothing", WorkbenchRoute::settings, WorkbenchSettingsTab::widgets, false,
     false, false, kHidden, kHidden, kHidden},
    {"a visible device card consumes data on any tab", WorkbenchRoute::settings, WorkbenchSettingsTab::audit, true,
     false, true, kHidden, kShown, kWidgetsOnly},
    {"a visible device card consumes data with the window hidden", WorkbenchRoute::overview,
     WorkbenchSettingsTab::general, false, false, true, kHidden, kHidden, kWidgetsOnly},
    {"device page and a visible device card", WorkbenchRoute::device, WorkbenchSettingsTab::general, true, false, true,
     kHidden, kShown, kDevicePageWithWidgets},
    {"the Mini window alone keeps the context", WorkbenchRoute::cleaning, WorkbenchSettingsTab::general, false, true,
     false, kHidden, kShown, kHidden},
    {"nothing visible", WorkbenchRoute::cleaning, WorkbenchSettingsTab::general, false, false, false, kHidden, kHidden,
     kHidden},
};

TEST_F(WorkbenchAppModelTest, EachModuleLearnsWhoLooksAtItFromRouteTabWindowMiniAndCards)
{
    for (const VisibilityCase &row : kVisibilityCases) {
        SCOPED_TRACE(row.name);
        ZazovoruVoda::WorkbenchPreferences stored;
        for (auto &card : stored.cards)
            card.visible = card.id == DesktopCardKind::device && row.deviceCardVisible;
        // Another visible card kind never counts for the device.
        for (auto &card : stored.cards)
            if (card.id == DesktopCardKind::ai)
                card.visible = true;
        storePreferences(stored);

        const auto model = makeModel();
        // The window is written last, so the final entry in each list is computed from the
        // complete row. Reading back() ignores the entries from the half-set states before it.
        model->navigate(row.route);
        model->setSettingsTab(row.tab);
        model->setMiniContextVisible(row.mini);
        model->setWindowVisible(row.window);

        ASSERT_FALSE(cleaning->visibilities.empty());
        ASSERT_FALSE(context->visibilities.empty());
        ASSERT_FALSE(device->visibilities.empty());
        EXPECT_EQ(cleaning->visibilities.back(), row.cleaning);
        EXPECT_EQ(context->visibilities.back(), row.context);
        EXPECT_EQ(device->visibilities.back(), row.device);
        // The modules outlive the row's model. Without clearing, an old entry could satisfy the
        // checks for a model that reported nothing.
        cleaning->visibilities.clear();
        context->visibilities.clear();
        device->visibilities.clear();
    }
}

TEST_F(WorkbenchAppModelTest, WithoutServicesOnlyTheCleaningModelHearsAboutVisibility)
{
    const auto model = makeModel(false);
    model->navigate(WorkbenchRoute::cleaning);
    model->setWindowVisible(true);
    model->setMiniContextVisible(true);

    ASSERT_FALSE(cleaning->visibilities.empty());
    EXPECT_EQ(cleaning->visibilities.back(), kShown);
    // The lists stay empty rather than holding kHidden: without services these two modules are not
    // told anything.
    EXPECT_TRUE(context->visibilities.empty());
    EXPECT_TRUE(device->visibilities.empty());
}

TEST_F(WorkbenchAppModelTest, EveryTabWriteRunsTheRuleButAnUnchangedMiniStateDoesNot)
{
    const auto model = makeModel();
    model->setWindowVisible(true);
    const auto told = device->visibilities.size();

    // Writes the value that is already set. It still counts as a write and brings the total to
    // told + 1.
    model->setSettingsTab(model->settingsTab());
    EXPECT_EQ(device->visibilities.size(), told + 1);

    // The Mini state is already false, so this write is dropped and the total stays at told + 1.
    // The real change below makes it told + 2.
    model->setMiniContextVisible(false);
    EXPECT_EQ(device->visibilities.size(), told + 1);

    model->setMiniContextVisible(true);
    EXPECT_EQ(device->visibilities.size(), told + 2);

    // The window is already visible, yet the write reports again, as with the tab, which gives
    // told + 3.
    model->setWindowVisible(true);
    EXPECT_EQ(device->visibilities.size(), told + 3);
}

TEST_F(WorkbenchAppModelTest, EmptySlotsAreSkipped)
{
    const auto model = makeModel(QuorvelDarireri::WorkbenchModuleSlots{});
    model->setWindowVisible(true);
    model->navigate(WorkbenchRoute::network);
    model->navigate(WorkbenchRoute::vault);
    EXPECT_TRUE(model->selectPrimaryRoute(WorkbenchRoute::ai));
    EXPECT_FALSE(model->handleEscape());
    model->shutdown();
    EXPECT_EQ(model->route(), WorkbenchRoute::ai);
}

// ----- toast -----

struct ToastCase
{
    const char *name;
    std::optional<QString> title;
    bool withAction;
    std::optional<QString> shownTitle;
};

// Four combinations of title and action. The action decides whether there is a button; the title
// merely replaces the default text.
const ToastCase kToastCases[] = {
    {"action without title reads 撤销", std::nullopt, true, QStringLiteral("撤销")},
    {"action with its own title", QStringLiteral("重做"), true, QStringLiteral("重做")},
    {"title without action shows no button", QStringLiteral("重做"), false, std::nullopt},
    {"no action clears an earlier one", std::nullopt, false, std::nullopt},
};

TEST_F(WorkbenchAppModelTest, ToastActionFollowsTheToastAndIsWrittenFirst)
{
    for (const ToastCase &row : kToastCases) {
        SCOPED_TRACE(row.name);
        const auto model = makeModel();
        // Leaves an older action behind, so that the rows without an action prove that it is
        // cleared, and not just that none was set.
        model->showToast(QStringLiteral("旧的提示"), std::nullopt, [] {});
        int performed = 0;
        std::optional<QString> actionMessageSeenWithToast;
        // Reads the action from inside the signal, where a listener must already find the new one.
        // If the toast were announced before its action was written, the older action's message
        // would be recorded here.
        QObject::connect(model.get(), &WorkbenchAppModel::toastChanged, model.get(), [&] {
            if (model->toastAction())
                actionMessageSeenWithToast = model->toastAction()->message;
        });

        std::function<void()> action;
        if (row.withAction)
            action = [&performed] { ++performed; };
        model->showToast(QStringLiteral("已删除"), row.title, action);

        EXPECT_EQ(model->toast(), QStringLiteral("已删除"));
        if (row.shownTitle) {
            ASSERT_TRUE(model->toastAction().has_value());
            EXPECT_EQ(model->toastAction()->title, *row.shownTitle);
            EXPECT_EQ(model->toastAction()->message, QStringLiteral("已删除"));
            EXPECT_EQ(actionMessageSeenWithToast, QStringLiteral("已删除"));
            model->toastAction()->perform();
            EXPECT_EQ(performed, 1);
        } else {
            EXPECT_FALSE(model->toastAction().has_value());
        }
    }
}

TEST_F(WorkbenchAppModelTest, AToastWrittenDirectlyLeavesTheOlderActionUnmatched)
{
    const auto model = makeModel();
    model->showToast(QStringLiteral("已移到废纸篓"), std::nullopt, [] {});
    QSignalSpy toastChanged(model.get(), &WorkbenchAppModel::toastChanged);

    model->setToast(QStringLiteral("已保存"));

    EXPECT_EQ(toastChanged.count(), 1);
    ASSERT_TRUE(model->toastAction().has_value());
    // setToast leaves the action alone, so its message still names the older toast. Comparing the
    // two texts tells that the action does not belong to what is shown.
    EXPECT_NE(model->toastAction()->message, *model->toast());
}

// Whoever posted a toast can take it down while it is still the one shown, and only then.
TEST_F(WorkbenchAppModelTest, APostedToastIsTakenDownByItsOwnIdOnly)
{
    struct Case
    {
        const char *name;
        // What happens between the post and the dismissal; answers whether the posted toast should still go.
        std::function<bool(WorkbenchAppModel &)> between;
        std::optional<QString> left;
    };
    const Case cases[] = {
        {"the toast still shown goes with its action", [](WorkbenchAppModel &) { return true; }, std::nullopt},
        {"a newer toast of the same text stays",
         [](WorkbenchAppModel &model) {
             // Text and button title equal those of the posted toast, so a dismissal that compared
             // texts instead of ids would take down the wrong one.
             model.showToast(QStringLiteral("已完成「寄快递」"), QStringLiteral("撤销"), [] {});
             return false;
         },
         QStringLiteral("已完成「寄快递」")},
        {"a toast written directly stays",
         [](WorkbenchAppModel &model) {
             model.setToast(QStringLiteral("已保存"));
             return false;
         },
         QStringLiteral("已保存")},
        {"a toast already gone stays gone",
         [](WorkbenchAppModel &model) {
             model.setToast(std::nullopt);
             return false;
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = makeModel();
        const WorkbenchToastId posted =
            model->showToast(QStringLiteral("已完成「寄快递」"), QStringLiteral("撤销"), [] {});
        // 0 must not be handed out as an id, because dismissToast(0) below stands for having none.
        EXPECT_NE(posted, 0u);
        const bool goes = c.between(*model);
        const std::optional<QString> before = model->toast();
        // Created after between has run, so it counts the signals of the dismissals and not those
        // of the newer toast.
        QSignalSpy toastChanged(model.get(), &WorkbenchAppModel::toastChanged);
        model->dismissToast(posted);
        EXPECT_EQ(model->toast(), c.left);
        EXPECT_EQ(toastChanged.count(), goes ? 1 : 0);
        if (goes)
            EXPECT_FALSE(model->toastAction().has_value());
        else if (before) {
            EXPECT_EQ(model->toast(), before);
        }
        // Taking it down twice, or with no id, changes nothing more.
        model->dismissToast(posted);
        model->dismissToast(0);
        EXPECT_EQ(toastChanged.count(), goes ? 1 : 0);
    }
    const auto model = makeModel();
    EXPECT_NE(model->showToast(QStringLiteral("一")), model->showToast(QStringLiteral("一")))
        << "every post has an id of its own";
}

TEST_F(WorkbenchAppModelTest, OpeningTheDataFolderShowsTheWorkbenchFolderOrSaysWhyNothingOpened)
{
    struct Case
    {
        const char *name;
        bool fileManagerInstalled;
        std::optional<QString> toast;
    };
    const QString folderText = QString::fromStdString((folder / "Workbench").string());
    const Case cases[] = {
        {"a file manager opens it, silently", true, std::nullopt},
        {"no file manager: the toast names the reason and the folder", false,
         QStringLiteral("无法打开数据目录：没有找到可以打开文件夹的文件管理器。数据目录位于 ") + folderText},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QuorvelDarireri::FakeUrlOpener opener;
        opener.accepts = testCase.fileManagerInstalled;
        // The environment holds a plain pointer. The opener is declared before the model, so it is
        // destroyed after it.
        environment.folderOpener = &opener;
        const auto model = makeModel();
        model->openDataDirectory();
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened.front().toLocalFile(), folderText);
        EXPECT_EQ(model->toast(), testCase.toast);
    }

    // The program's own opener over a real xdg-open: its exit status decides, as the root hands it to the model.
    struct RealCase
    {
        const char *name;
        // Shell commands run in the place of xdg-open; their exit status is what the opener judges
        // by.
        const char *xdgOpen;
        std::optional<QString> toast;
    };
    // Status 0 opens silently, while 3 and 4 end in the same toast. The last row would also exit
    // with 4, but after 30 seconds, and a program still running when the opener's wait is over
    // counts as opened.
    const RealCase realCases[] = {
        {"xdg-open opens it", "exit 0", std::nullopt},
        {"xdg-open finds no tool", "exit 3",
         QStringLiteral("无法打开数据目录：没有找到可以打开文件夹的文件管理器。数据目录位于 ") + folderText},
        {"the tool it runs fails", "exit 4",
         QStringLiteral("无法打开数据目录：没有找到可以打开文件夹的文件管理器。数据目录位于 ") + folderText},
        {"a file manager kept in the foreground", "sleep 30; exit 4", std::nullopt},
    };
    for (const RealCase &testCase : realCases) {
        SCOPED_TRACE(testCase.name);
        const QuorvelDarireri::TestSupport::XdgOpenOnPath xdgOpen(testCase.xdgOpen);
        DesktopServicesUrlOpener opener(300);
        environment.folderOpener = &opener;
        const auto model = makeModel();
        model->openDataDirectory();
        // Waits until the script has started; the loop that follows then serves events for 30
        // rounds of 20 ms, about 600 ms. That leaves room for the opener's answer and stays far
        // below the 30 seconds of the last row, whose exit status is therefore not seen.
        QuorvelDarireri::TestSupport::processUntil([&] { return !xdgOpen.arguments().empty(); });
        // The answer comes when xdg-open ends, or after the short wait.
        for (int round = 0; round < 30; ++round)
            QuorvelDarireri::TestSupport::serveEvents(std::chrono::milliseconds(20));
        EXPECT_EQ(model->toast(), testCase.toast);
        EXPECT_EQ(xdgOpen.arguments(),
                  QUrl::fromLocalFile(folderText).toString(QUrl::FullyEncoded).toStdString() + "\n");
    }

    // Without an opener (a self-check's model) the button does nothing and says nothing.
    environment.folderOpener = nullptr;
    // The pointer had to be cleared before building this model, since the opener of the last row
    // no longer exists.
    const auto model = makeModel();
    model->openDataDirectory();
    EXPECT_EQ(model->toast(), std::nullopt);
}

TEST_F(WorkbenchAppModelTest, PublishedWritesAnnounceOnlyRealChanges)
{
    const auto model = makeModel();
    QSignalSpy changed(model.get(), &WorkbenchAppModel::changed);
    QSignalSpy messages(model.get(), &WorkbenchAppModel::messageChanged);

    // Six writes but four changes: the repeated message and the repeated full-screen value are
    // silent, while message, full screen, brand menu and section are announced once each. For the
    // message, messageChanged comes in addition to changed, not instead of it.
    model->setMessage(QStringLiteral("出错了"));
    model->setMessage(QStringLiteral("出错了"));
    model->setFullScreen(true);
    model->setFullScreen(true);
    model->setBrandMenuPresented(true);
    model->setDarireriSection(2);

    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(model->isFullScreen());
    EXPECT_TRUE(model->brandMenuPresented());
    EXPECT_EQ(model->darireriSection(), 2);
}

} // namespace WorkbenchAppModelTestCases

// The workbench window's main menu on the offscreen platform, as the brand menu shows it: its items in order with
// the keys beside them, what each item does when chosen, the edit items on the focused field, and the two
// acceptance sizes. The keys themselves are pressed on a real X server in WorkbenchMainMenuOnRealXTest.
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchMainMenu.h"

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeAppUpdates.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMenu.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchMainMenuTestCases {
namespace {

/// One row as the brand menu lists it: an item's identifier, title and keys, or a separator ("—" and its title).
struct Row
{
    QString identifier;
    QString title;
    QString keys;

    // Vectors of rows are compared with EXPECT_EQ, which needs this operator. All three strings
    // take part, so a changed title or key fails the comparison as surely as a missing item.
    friend bool operator==(const Row &, const Row &) = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of Row. With it, a failed comparison prints lines such as workbench-menu-quit "退出 Quorvel" Ctrl
// Q instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << row.identifier.toStdString() << " \"" << row.title.toStdString() << "\" " << row.keys.toStdString();
}

// The fixture starts without a controller. A test calls make() first, as brandMenu(), rows() and
// showWindow() all go through m_controller. The owner, the activation and the toggle counter
// belong to the fixture, so they carry over from one make() to the next within a test.
class WorkbenchMainMenuTest : public testing::Test
{
public:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an owner
    // that lacks its folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_owner = std::make_shared<FakeWorkbenchLauncherOwner>(m_folder.path().toStdString());
    }

    // The controller goes first, while the activation it was given by address and the temporary
    // folder still exist.
    void TearDown() override { m_controller.reset(); }

    /// The controller over a model without modules; the window neither fades nor rounds its corners.
    WorkbenchWindowController &make(std::optional<bool> acceptance = std::nullopt, AppUpdateControlling *updates = {})
    {
        WorkbenchAppModelEnvironment modelEnvironment;
        // Three states are passed on as they come: std::nullopt for a key that is absent, false
        // for one set to false, and true for an acceptance build.
        modelEnvironment.deviceAcceptance = acceptance;
        // A null pointer leaves the environment's own updates entry untouched, which is how a test
        // gets a model without an update engine. The lambda copies the pointer and takes no
        // ownership, so the object stays the caller's to keep alive.
        if (updates)
            modelEnvironment.updates = [updates] { return updates; };
        // The model gets a plain pointer to the owner, while the controller below gets a share in
        // it. The fixture keeps its own share, through which tests change settings and read the
        // recorded calls.
        auto model = std::make_unique<WorkbenchAppModel>(m_owner.get(), WorkbenchModuleSlots{}, false,
                                                         std::move(modelEnvironment));
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &m_activation;
        environment.windowFacts = &withoutCompositor;
        // The new controller is fully built before the assignment destroys the old one, so for a
        // moment both exist. After a second make() in the same test, references and widget
        // pointers taken from the first controller are no longer valid.
        m_controller =
            std::make_unique<WorkbenchWindowController>(m_owner, std::move(model), std::move(environment), false);
        // Counting replaces the real toggle, so choosing the full screen item leaves the window's
        // state alone. The hook belongs to the controller, so it has to be set again each time one
        // is built, and after construction.
        m_controller->performFullScreenToggle = [this](QWidget *) { ++m_fullScreenToggles; };
        return *m_controller;
    }

    WorkbenchBrandMenu &brandMenu() const
    {
        // The menu is looked up on each call and not kept, because make() replaces the root view
        // along with the controller.
        auto *menu = m_controller->rootView()->findChild<WorkbenchBrandMenu *>(QStringLiteral("workbench-brand-menu"));
        EXPECT_NE(menu, nullptr);
        return *menu;
    }

    std::vector<Row> rows() const
    {
        // A separator is recorded with a dash in place of its identifier and with empty keys, but
        // keeps its title. The heading of the edit group thus becomes {"—", "编辑", ""} and the
        // plain line before quit {"—", "", ""}.
        std::vector<Row> result;
        for (const WorkbenchBrandMenu::Item &item : brandMenu().items())
            result.push_back(item.separator ? Row{QStringLiteral("—"), item.title, {}}
                                            : Row{item.identifier, item.title, item.shortcut});
        return result;
    }

    void showWindow()
    {
        m_controller->show(std::nullopt, std::nullopt);
        // The window is waited for because the tests go on to give focus to its children and to
        // read its geometry. A failure here leaves this helper, not the test that called it.
        ASSERT_TRUE(processUntil([this] { return m_controller->window()->isVisible(); }));
    }

    QTemporaryDir m_folder;
    std::shared_ptr<FakeWorkbenchLauncherOwner> m_owner;
    FakeWindowActivation m_activation;
    int m_fullScreenToggles = 0;
    // Declared last, so that even without TearDown it would be destroyed before the activation and
    // the owner declared above it.
    std::unique_ptr<WorkbenchWindowController> m_controller;
};

// Fourteen rows: eleven items and three separators, two of which carry a group title. The order
// matters, as the vectors are compared position by position.
const std::vector<Row> kOrdinaryRows{
    {"workbench-menu-about", "关于 Quorvel", ""},      {"workbench-menu-settings", "设置", "Ctrl ,"},
    {"workbench-menu-updates", "检查更新", ""},        {"—", "", ""},
    {"workbench-menu-quit", "退出 Quorvel", "Ctrl Q"}, {"—", "编辑", ""},
    {"workbench-menu-undo", "撤销", "Ctrl Z"},         {"workbench-menu-cut", "剪切", "Ctrl X"},
    {"workbench-menu-copy", "拷贝", "Ctrl C"},         {"workbench-menu-paste", "粘贴", "Ctrl V"},
    {"workbench-menu-select-all", "全选", "Ctrl A"},   {"—", "窗口", ""},
    {"workbench-menu-close", "关闭窗口", "Ctrl W"},    {"workbench-menu-full-screen", "切换全屏", "Ctrl Super F"},
};

} // namespace

TEST_F(WorkbenchMainMenuTest, TheBrandMenuListsTheMainMenuInOrderWithTheKeysBesideTheItems)
{
    // The acceptance list starts as a copy, so both builds are held to the same first fourteen
    // rows. One untitled separator and two items follow, making seventeen.
    std::vector<Row> acceptanceRows = kOrdinaryRows;
    acceptanceRows.push_back({"—", "", ""});
    acceptanceRows.push_back({"workbench-menu-acceptance-compact", "验收：紧凑窗口 900 × 620", "Ctrl Alt 1"});
    acceptanceRows.push_back({"workbench-menu-acceptance-standard", "验收：标准窗口 1120 × 758", "Ctrl Alt 2"});
    struct Case
    {
        const char *name;
        std::optional<bool> acceptance;
        // A reference, so both vectors must outlive the table; one is a namespace constant and the
        // other a local declared before it.
        const std::vector<Row> &expected;
    };
    const Case cases[] = {
        {"an ordinary build", std::nullopt, kOrdinaryRows},
        {"the acceptance key set to false", false, kOrdinaryRows},
        {"an acceptance build", true, acceptanceRows},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        make(item.acceptance);
        EXPECT_EQ(rows(), item.expected);
        // Full screen answers F11 too, the key Linux desktops use for it.
        QAction *fullScreen = m_controller->mainMenu()->item(QStringLiteral("workbench-menu-full-screen"));
        ASSERT_NE(fullScreen, nullptr);
        // The list is compared in order. The first entry is the action's primary shortcut and
        // matches the "Ctrl Super F" shown in the row; the second works without being displayed
        // there.
        EXPECT_EQ(fullScreen->shortcuts(),
                  (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::META | Qt::Key_F), QKeySequence(Qt::Key_F11)}));
    }
}

TEST_F(WorkbenchMainMenuTest, AModelWithoutAWindowControllerOffersTheLauncherAndQuitting)
{
    // No controller is made here, so m_controller stays null and the fixture's brandMenu() cannot
    // be used. The root view is declared after the model it refers to and is therefore destroyed
    // before it.
    WorkbenchAppModel model(m_owner.get(), WorkbenchModuleSlots{}, false, WorkbenchAppModelEnvironment{});
    WorkbenchRootView root(model);
    auto *menu = root.findChild<WorkbenchBrandMenu *>(QStringLiteral("workbench-brand-menu"));
    ASSERT_NE(menu, nullptr);
    std::vector<QString> identifiers;
    for (const WorkbenchBrandMenu::Item &item : menu->items())
        identifiers.push_back(item.identifier);
    EXPECT_EQ(identifiers, (std::vector<QString>{"workbench-menu-launcher", "workbench-menu-quit"}));
    EXPECT_TRUE(menu->choose(QStringLiteral("workbench-menu-launcher")));
    EXPECT_EQ(m_owner->calls.back(), "showDarireri");
    // Choosing reports false for an identifier that the menu does not list, so a caller can tell
    // an absent item from one that ran.
    EXPECT_FALSE(menu->choose(QStringLiteral("workbench-menu-settings")));
}

TEST_F(WorkbenchMainMenuTest, EachItemChosenInTheBrandMenuDoesWhatItSays)
{
    // Both update controllers are declared outside the loop, so what they record lasts across the
    // cases.
    FakeAppUpdates updates;
    // An update controller of a build without an update channel, with the status the settings page shows of it.
    struct WithoutChannel final : AppUpdateControlling
    {
        bool needsModeChoice() const override { return false; }
        void setChoosingUpdateMode(bool) override {}
        void startSchedule() override {}
        void backgroundCheck() override {}
        // Counts instead of checking, so that the case below can prove the menu item did not ask
        // for a check when there is no channel.
        void checkForUpdatesNow() override { ++checks; }
        bool hasUpdateChannel() const override { return false; }
        const std::string &status() const override { return text; }
        std::string text = "更新通道配置不完整，请使用维护者提供的安装包。";
        int checks = 0;
    } withoutChannel;
    struct Case
    {
        const char *name;
        const char *identifier;
        AppUpdateControlling *updates;
        // The fixture is passed in as an argument, because the table is filled before any case has
        // built its controller.
        std::function<void(WorkbenchMainMenuTest &)> check;
    };
    const Case cases[] = {
        {"about shows the launcher's keyboard help", "workbench-menu-about", nullptr,
         [](WorkbenchMainMenuTest &t) {
             EXPECT_EQ(t.m_owner->calls.back(), "showAbout");
             // The route is still the start page, so showing the help has not moved the workbench
             // to another page.
             EXPECT_EQ(t.m_controller->model().route(), ZazovoruVoda::WorkbenchRoute::overview);
         }},
        {"settings opens the settings page on its general tab", "workbench-menu-settings", nullptr,
         [](WorkbenchMainMenuTest &t) {
             EXPECT_EQ(t.m_controller->model().route(), ZazovoruVoda::WorkbenchRoute::settings);
             // The loop puts the tab on darireri before choosing, so general here shows that the
             // item itself selects the tab and does not merely reopen the last one.
             EXPECT_EQ(t.m_controller->model().settingsTab(), ZazovoruVoda::WorkbenchSettingsTab::general);
             EXPECT_EQ(t.m_controller->model().settingsReturnRoute(), ZazovoruVoda::WorkbenchRoute::overview);
         }},
        {"checking for updates asks the update controller", "workbench-menu-updates", &updates,
         [&updates](WorkbenchMainMenuTest &t) {
             // The whole list is compared, so a second request or any other recorded call would
             // fail too.
             EXPECT_EQ(updates.calls, (std::vector<std::string>{"checkForUpdatesNow"}));
             EXPECT_FALSE(t.m_controller->model().toast().has_value());
         }},
        {"checking for updates without a channel says what the settings page says", "workbench-menu-updates",
         &withoutChannel,
         [&withoutChannel](WorkbenchMainMenuTest &t) {
             // Without a channel no check is started; the controller's status text goes to the
             // toast word for word instead.
             EXPECT_EQ(withoutChannel.checks, 0);
             EXPECT_EQ(t.m_controller->model().toast(),
                       std::optional<QString>(QString::fromStdString(withoutChannel.text)));
         }},
        {"checking for updates without an update engine says so", "workbench-menu-updates", nullptr,
         [](WorkbenchMainMenuTest &t) {
             EXPECT_EQ(t.m_controller->model().toast(),
                       std::optional<QString>(QStringLiteral("当前构建尚未配置更新通道")));
         }},
        {"quitting asks for the confirmation in the window", "workbench-menu-quit", nullptr,
         [](WorkbenchMainMenuTest &t) {
             EXPECT_TRUE(t.m_controller->model().confirmingQuit());
             // The item stops at the question: the confirmation is up, but quitting has not begun
             // and the window stays visible to show it.
             EXPECT_FALSE(t.m_controller->model().quitting());
             EXPECT_TRUE(t.m_controller->window()->isVisible());
         }},
        {"closing the window hides it", "workbench-menu-close", nullptr,
         [](WorkbenchMainMenuTest &t) {
             EXPECT_TRUE(processUntil([&t] { return !t.m_controller->window()->isVisible(); }));
             EXPECT_FALSE(t.m_controller->model().windowVisible());
         }},
        {"full screen asks the window to toggle it", "workbench-menu-full-screen", nullptr,
         [](WorkbenchMainMenuTest &t) { EXPECT_EQ(t.m_fullScreenToggles, 1); }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // The fake and the toggle counter outlive the controller of each case, so they are reset
        // here; otherwise an earlier case could satisfy or spoil a later check.
        updates.calls.clear();
        m_fullScreenToggles = 0;
        make(std::nullopt, item.updates);
        showWindow();
        m_controller->model().setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::darireri);
        // Cleared after the window is shown, so that calls recorded during the setup are not taken
        // for the chosen item's.
        m_owner->calls.clear();
        // The menu is marked open first, so that the check after choosing sees a real change from
        // open to closed.
        m_controller->model().setBrandMenuPresented(true);
        EXPECT_TRUE(brandMenu().choose(QString::fromLatin1(item.identifier)));
        EXPECT_FALSE(m_controller->model().brandMenuPresented()) << "the menu closes before the item runs";
        item.check(*this);
    }
}

TEST_F(WorkbenchMainMenuTest, TheEditItemsActOnTheFocusedFieldAndLeaveOtherControlsAlone)
{
    make();
    // Both controls are added before the window is shown. A child added to a visible parent stays
    // hidden until it is shown itself, and a hidden widget cannot hold the focus. The root view
    // owns them as their Qt parent.
    auto *field = new QLineEdit(m_controller->rootView());
    field->setObjectName(QStringLiteral("main-menu-test-field"));
    auto *button = new QPushButton(QStringLiteral("按钮"), m_controller->rootView());
    showWindow();
    field->setFocus();
    // QLineEdit::setText also clears the undo history, so the undo step at the end can take back
    // nothing but the edits made through the menu.
    field->setText(QStringLiteral("北京 天气"));
    // The window's own focus widget is read, which does not depend on the window being the active
    // one.
    ASSERT_EQ(m_controller->window()->focusWidget(), field);
    // The old clipboard text differs from the field's, so the copy step has a visible effect and
    // the select step before it can be seen to leave the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("旧的剪贴板"));

    struct Step
    {
        const char *identifier;
        QString text;
        QString selected;
        QString clipboard;
    };
    // Each step starts from the state the one before left. Selecting marks "北京 天气", copying puts
    // it on the clipboard and keeps the selection, and cutting empties the field. Pasting brings
    // the text back with nothing selected, and undo takes back the paste alone, so the field is
    // empty again and the clipboard unchanged.
    const Step steps[] = {
        {"workbench-menu-select-all", "北京 天气", "北京 天气", "旧的剪贴板"},
        {"workbench-menu-copy", "北京 天气", "北京 天气", "北京 天气"},
        {"workbench-menu-cut", "", "", "北京 天气"},
        {"workbench-menu-paste", "北京 天气", "", "北京 天气"},
        {"workbench-menu-undo", "", "", "北京 天气"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.identifier);
        ASSERT_TRUE(brandMenu().choose(QString::fromLatin1(step.identifier)));
        EXPECT_EQ(field->text(), step.text);
        EXPECT_EQ(field->selectedText(), step.selected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), step.clipboard);
    }

    // A control with nothing to edit is left as it is, and nothing reaches the field it took the focus from.
    field->setText(QStringLiteral("保留"));
    button->setFocus();
    ASSERT_EQ(m_controller->window()->focusWidget(), button);
    // Choosing still reports true: the item is listed and runs, but finds nothing to act on. Had
    // it reached the field, cutting would have emptied it or pasting would have added the
    // clipboard's text.
    for (const char *identifier : {"workbench-menu-select-all", "workbench-menu-cut", "workbench-menu-paste"})
        EXPECT_TRUE(brandMenu().choose(QString::fromLatin1(identifier)));
    EXPECT_EQ(field->text(), QStringLiteral("保留"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("北京 天气"));
}

TEST_F(WorkbenchMainMenuTest, TheAcceptanceSizesResizeAndCentreTheWindowOnlyWhereTheyMay)
{
    struct Case
    {
        const char *name;
        std::optional<bool> acceptance;
        // May be empty, for a case that needs no preparation; the loop tests it before calling, as
        // calling an empty std::function throws.
        std::function<void(WorkbenchMainMenuTest &)> before;
        bool resizes;
    };
    // One case resizes and four are refused, each for a single reason: the build, a hidden window,
    // full screen or an attached sheet. Full screen is set on the window directly, since the
    // fixture's toggle only counts.
    const Case cases[] = {
        {"a shown window in an acceptance build", true, {}, true},
        {"an ordinary build", std::nullopt, {}, false},
        {"a hidden window", true,
         [](WorkbenchMainMenuTest &t) {
             t.m_controller->window()->hide();
             ASSERT_FALSE(t.m_controller->window()->isVisible());
         },
         false},
        {"a window in full screen", true,
         [](WorkbenchMainMenuTest &t) { t.m_controller->window()->setWindowState(Qt::WindowFullScreen); }, false},
        {"a window with an attached sheet", true,
         [](WorkbenchMainMenuTest &t) {
             // The sheet is opened with show(), which returns at once, where exec() would block
             // the loop. The window is its Qt parent and deletes it.
             auto *sheet = new QDialog(t.m_controller->window());
             sheet->setWindowModality(Qt::WindowModal);
             sheet->show();
             // Confirms that the controller takes the dialog for a sheet; without this, an
             // unchanged geometry would not show why the resize was refused.
             ASSERT_EQ(t.m_controller->attachedSheet(), sheet);
         },
         false},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        make(item.acceptance);
        showWindow();
        // Neither the size nor the place is one the test expects later: 1000 × 700 is no
        // acceptance size, and the rectangle's centre is (539, 379), since QRect halves 40 + 1039
        // and 30 + 729 and drops the remainder.
        m_controller->window()->setGeometry(40, 30, 1000, 700);
        if (item.before)
            item.before(*this);
        // Read after the preparation, because going to full screen may itself change the geometry.
        const QRect start = m_controller->window()->geometry();
        // Called on the controller and not through the menu, since an ordinary build lists no
        // acceptance item to choose.
        m_controller->resizeForAcceptance(WorkbenchMainMenu::kCompactAcceptanceSize);
        if (!item.resizes) {
            EXPECT_EQ(m_controller->window()->geometry(), start);
            continue;
        }
        // The size is written out instead of taken from the constant, so a change to the constant
        // that no longer fits the "900 × 620" in the item's title fails here.
        EXPECT_EQ(m_controller->window()->size(), QSize(900, 620));
        EXPECT_EQ(m_controller->window()->geometry().center(), screen.center());
        // The standard size through the menu's own item, as its Ctrl Alt 2 would.
        ASSERT_TRUE(brandMenu().choose(QStringLiteral("workbench-menu-acceptance-standard")));
        // This second resize starts from the centred compact window, so it also shows that the
        // window is centred anew for its larger size.
        EXPECT_EQ(m_controller->window()->size(), QSize(1120, 758));
        EXPECT_EQ(m_controller->window()->geometry().center(), screen.center());
    }
}

TEST_F(WorkbenchMainMenuTest, AClickOnTheBrandOpensTheMenuAndAnotherClosesIt)
{
    make();
    showWindow();
    QWidget *brand = m_controller->rootView()->findChild<QWidget *>(QStringLiteral("window-brand"));
    ASSERT_NE(brand, nullptr);
    const QPoint inside = brand->rect().center();
    // A click is a press and a release. The buttons argument gives the state after the event: the
    // left button is held after the press and none after the release. sendEvent returns once the
    // event is handled, so the model can be checked right after a click.
    const auto click = [brand, inside] {
        QMouseEvent press(QEvent::MouseButtonPress, inside, brand->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(brand, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, brand->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(brand, &release);
    };
    click();
    EXPECT_TRUE(m_controller->model().brandMenuPresented());
    // The popover may have no popup yet, so the pointer is fetched again on each pass and tested
    // for null before use.
    ASSERT_TRUE(processUntil([this] {
        WBContentPopup *popup = brandMenu().popover()->popup();
        return popup != nullptr && popup->isVisible();
    }));
    EXPECT_NE(brandMenu().popover()->popup()->findChild<QWidget *>(QStringLiteral("workbench-menu-about")), nullptr);
    // The event goes straight to the brand widget, so the open popup does not receive this click
    // in its place.
    click();
    EXPECT_FALSE(m_controller->model().brandMenuPresented());
    // Either outcome counts as closed: the popup is gone, or it still exists but is hidden.
    EXPECT_TRUE(processUntil([this] {
        WBContentPopup *popup = brandMenu().popover()->popup();
        return popup == nullptr || !popup->isVisible();
    }));
}

TEST_F(WorkbenchMainMenuTest, RendersOfTheOpenMenuLightAndDark)
{
    struct Look
    {
        const char *name;
        ZazovoruVoda::DarireriAppearance appearance;
        bool light;
    };
    const Look looks[] = {{"light", ZazovoruVoda::DarireriAppearance::light, true},
                          {"dark", ZazovoruVoda::DarireriAppearance::dark, false}};
    const QString folder =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/workbench-window");
    QDir().mkpath(folder);
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        // The settings are written before make(), so the new model finds them in the owner when
        // applyAppearance() runs. Both fields are set in each round, so nothing of the light look
        // remains in the dark one.
        m_owner->currentSettings.workbenchAppearance = look.appearance;
        m_owner->currentSettings.lightAppearance = look.light;
        // An acceptance build, so the picture and the width check include the long acceptance
        // titles with their keys.
        make(true);
        m_controller->model().applyAppearance();
        showWindow();
        m_controller->model().setBrandMenuPresented(true);
        ASSERT_TRUE(processUntil([this] {
            WBContentPopup *popup = brandMenu().popover()->popup();
            return popup != nullptr && popup->isVisible();
        }));
        WBContentPopup *popup = brandMenu().popover()->popup();
        EXPECT_EQ(popup->light(), look.light);
        // Every row holds its title and its keys side by side, with room between them.
        QFont keysFont = popup->font();
        keysFont.setPixelSize(12);
        for (const WorkbenchBrandMenu::Item &row : brandMenu().items()) {
            // Rows without keys, such as about and updates, have no second text to keep apart from
            // the title. Of the seventeen rows, eleven are measured.
            if (row.separator || row.shortcut.isEmpty())
                continue;
            auto *button = popup->findChild<QWidget *>(row.identifier);
            ASSERT_NE(button, nullptr) << row.identifier.toStdString();
            // The fixed room is 10 at each edge and 12 between the texts, 32 pixels in all. A
            // title 120 wide with keys 60 wide would thus need a button of at least 212.
            const int needed = 10 + QFontMetrics(button->font()).horizontalAdvance(row.title) + 12 +
                               QFontMetrics(keysFont).horizontalAdvance(row.shortcut) + 10;
            EXPECT_LE(needed, button->width()) << row.identifier.toStdString();
            // The keys must also reach assistive technology, through the button's accessible
            // description.
            EXPECT_EQ(button->accessibleDescription(), row.shortcut);
        }
        // Drawn at a scale of two, so the image has twice the popup's pixels in each direction;
        // the ratio stored in the image is checked below.
        const QImage image = KitRender::grab(popup, 2.0);
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        // The look's name is part of the file name, giving brand-menu-light.png and
        // brand-menu-dark.png, so the second round does not overwrite the first.
        EXPECT_TRUE(QuorvelDarireri::writeReviewPicture(image, folder + QStringLiteral("/brand-menu-") +
                                                                   QLatin1String(look.name) + QStringLiteral(".png")));
    }
}

} // namespace WorkbenchMainMenuTestCases

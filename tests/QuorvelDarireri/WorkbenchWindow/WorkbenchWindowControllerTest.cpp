// The workbench window's controller on the offscreen platform: its presentation, fades, activation, dismissal,
// minimise, full screen, private-space locks and Escape routing. Fades run on a clock the test steps; the window
// system's answers (activation, state changes) come from Qt's offscreen platform or from the fakes.
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchShellModule.h"
#include "QuorvelDarireri/Fakes/NotificationDaemonMock.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessageDialog.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCloseNotice.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchSettingsNotices.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowFrameMemory.h"

#include "Support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchWindowControllerTestCases {

namespace {

/// A window on the display's own screens and nothing else of the program's surroundings.
WorkbenchWindowEnvironment onTheDisplay()
{
    WorkbenchWindowEnvironment environment;
    // The two closely related tests that build a controller by hand use this rather than `make()`.
    // Window facts, activation, session events, clock and defaults keep their default values here,
    // so nothing in such a test may depend on a fake or on `m_clock`.
    environment.screens = &displayScreens();
    return environment;
}

/// A private space that records why it was locked and how often it was asked to write, and answers the quit as
/// the test sets.
class RecordingVault final : public WorkbenchShellModule, public WorkbenchLocking
{
public:
    void lock(const QString &reason) override { reasons.push_back(reason.toStdString()); }
    bool savePendingChanges() override
    {
        // The attempt is counted before the answer is given, so a refused write shows in `saves`
        // as well. That lets a test tell "asked and failed" from "not asked", which the returned
        // value alone cannot do.
        ++saves;
        return writes;
    }
    bool hasPendingPasswordChange() const override { return passwordChangeKept; }

    // Reasons in the order the locks came, duplicates included: a module locked twice for one act
    // leaves two equal entries, and tests compare the whole list.
    std::vector<std::string> reasons;
    int saves = 0;
    // The answer `savePendingChanges()` gives. It is set before the controller is asked and
    // changes nothing else in this fake.
    bool writes = true;
    bool passwordChangeKept = false;
};

/// An event filter standing in for the private space's field editor; it counts the events it saw.
class CountingEditor final : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        // Counting is the whole effect. Returning false lets the event go on to the field, so
        // typing behaves as usual while a test can see whether the filter was attached.
        ++events;
        return false;
    }
    int events = 0;
};

// The fixture owns the fakes and hands the controller plain pointers to several of them. A test
// therefore sets the flags first, calls `make()`, and then drives the controller through
// `advance()` and the event loop. The fade clock and the event loop are separate: moving one does
// not move the other.
class WorkbenchWindowControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion, because the launcher owner on the next line works in this folder and
        // no test could mean anything without it.
        ASSERT_TRUE(m_folder.isValid());
        m_owner = std::make_shared<FakeWorkbenchLauncherOwner>(m_folder.path().toStdString());
        m_vault = std::make_shared<RecordingVault>();
    }

    // The controller goes while the test's fakes are whole. It was given pointers to the
    // activation, facts and session-event fakes, and its clock function reads `m_clock` through
    // the fixture.
    void TearDown() override { m_controller.reset(); }

    /// The controller over a model of its own with the recording vault; fades run on `m_clock`.
    WorkbenchWindowController &make(std::function<void(WorkbenchWindowEnvironment &)> adjust = {},
                                    bool autosavesFrame = false)
    {
        // The slots are filled from the fixture's members at the moment of the call. A test that
        // wants another vault, or none, changes `m_vault` before `make()`; a null pointer leaves
        // that slot without a module.
        WorkbenchModuleSlots modules;
        modules.vault = m_vault;
        modules.cleaning = m_cleaning;
        WorkbenchAppModelEnvironment modelEnvironment;
        // Empty, false and true are three different settings here, and the value is copied now.
        // Changing the member later has no effect on a controller that already exists.
        modelEnvironment.deviceAcceptance = m_deviceAcceptance;
        // The desktop's Reduce Motion as the test set it, its scheme the one the palette shows.
        m_desktop.setLight(QGuiApplication::palette().color(QPalette::Window).lightness() >= 128);
        // Copied from the flag at this point, so `m_systemReducesMotion` has to be set before
        // `make()` is called.
        m_desktop.setReducesMotion(m_systemReducesMotion);
        modelEnvironment.desktopAppearance = &m_desktop;
        auto model = std::make_unique<WorkbenchAppModel>(m_owner.get(), modules, false, modelEnvironment);
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &m_activation;
        environment.sessionEvents = &m_sessionEvents;
        // A compositing session; what a test leaves unset of the rest is the toolkit's.
        m_facts = FakeDesktopWindowFacts{};
        // The facts are reset on each call so that one row of a table does not leak into the next.
        // A flag written to `m_facts` before `make()` is lost for the same reason; tests set
        // theirs inside `adjust`, which runs after this.
        m_facts.composites = true;
        environment.windowFacts = &m_facts;
        // Read through `this` at each call rather than copied, so a later `advance()` moves the
        // time the controller sees.
        environment.uptimeSeconds = [this] { return m_clock; };
        // Runs last before construction, when both `environment` and `m_facts` hold their
        // defaults. It may change either, and what it writes wins.
        if (adjust)
            adjust(environment);
        // The new controller is built before the assignment destroys the previous one, so for a
        // moment two exist over the same owner, vault and fakes. References returned by an earlier
        // `make()` dangle from here on.
        m_controller = std::make_unique<WorkbenchWindowController>(m_owner, std::move(model), std::move(environment),
                                                                   autosavesFrame);
        return *m_controller;
    }

    /// Moves the fade clock on by `seconds` and runs a tick.
    void advance(double seconds)
    {
        // The order matters: the clock moves first, so the tick computes the opacity for the new
        // time. With the two swapped the window would lag one step behind and a fade would seem to
        // end a step late. No event is processed here, so queued work still needs the event loop.
        m_clock += seconds;
        m_controller->stepOpacityTransitions();
    }

    /// Shows the window and lets its fade run to the end.
    void showFully()
    {
        m_controller->show(std::nullopt, std::nullopt);
        // One second is longer than each fade these tests measure (0.24 s in, 0.16 s out, less
        // with reduced motion), so a single tick lands past the end and finishes it. The content
        // slide runs on real time and may still be moving afterwards.
        advance(1);
    }

    // The task-bar policy changes among the owner's recorded calls, oldest first and with repeats
    // kept. A call counts when the text starts with "policy:"; the same letters further on in a
    // call do not. The list grows until `m_owner->calls` is cleared, also across several
    // controllers of one test.
    std::vector<std::string> policies() const
    {
        std::vector<std::string> result;
        for (const std::string &call : m_owner->calls)
            if (call.rfind("policy:", 0) == 0)
                result.push_back(call);
        return result;
    }

    QTemporaryDir m_folder;
    // Shared with the controller, while the model receives a bare pointer to the same object. The
    // fixture's share keeps it alive for as long as the test wants to read its calls.
    std::shared_ptr<FakeWorkbenchLauncherOwner> m_owner;
    std::shared_ptr<RecordingVault> m_vault;
    /// A module in a slot without the lock: it locks if asked, but its registration does not say it locks.
    std::shared_ptr<FakeWorkbenchShellModule> m_cleaning;
    FakeWindowActivation m_activation;
    FakeDesktopWindowFacts m_facts;
    FakeDesktopAppearance m_desktop;
    FakeSessionEvents m_sessionEvents;
    // Left empty for an ordinary run. The frame's autosave name depends on it, and there a stored
    // false counts the same as empty.
    std::optional<bool> m_deviceAcceptance;
    bool m_systemReducesMotion = false;
    // Seconds on the fade clock. Tests work with differences from it, so the starting value
    // carries no meaning.
    double m_clock = 100;
    // Declared last, so it would also be destroyed first if `TearDown()` did not release it: the
    // fakes it points to stand above it.
    std::unique_ptr<WorkbenchWindowController> m_controller;
};

// ----- construction ----------------------------------------------------------------------------------------------

TEST_F(WorkbenchWindowControllerTest, BuildsAHiddenCentredWindowOfTheDefaultSizeAndWiresTheModel)
{
    WorkbenchWindowController &controller = make();
    QWidget *window = controller.activeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1120, 758));
    EXPECT_EQ(window->minimumSize(), QSize(900, 620));
    EXPECT_EQ(window->windowTitle(), "Quorvel");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // Centres are compared rather than corners, so the check holds on a screen smaller than the
    // window too: on one 800 wide, a 1120 wide window starts at -160 and both centres are 399.
    EXPECT_EQ(window->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(controller.model().hostWindow(), window);
    EXPECT_EQ(controller.model().modals().hostWindow(), window);
    // The model reaches its window through these functions alone, and an empty one would throw
    // when called. The test wants each of them filled as soon as the controller is constructed.
    for (const auto *closure :
         {&controller.model().revealWindow, &controller.model().showDesktop, &controller.model().keepInOrdinaryWindow,
          &controller.model().minimizeWindow, &controller.model().toggleFullScreen, &controller.model().closeWindow})
        EXPECT_TRUE(static_cast<bool>(*closure));
    EXPECT_FALSE(controller.isTopEntryPresented());
    EXPECT_FALSE(controller.isTopEntryHeldByOwnModal());
    EXPECT_EQ(controller.presentationGeneration(), 0);
}

// A page may keep one of these functions past the life of the window. The test keeps copies,
// destroys the controller and calls them; a function that held a bare pointer to the controller
// would touch freed memory here.
TEST_F(WorkbenchWindowControllerTest, TheModelsWindowClosuresDoNothingOnceTheControllerIsGone)
{
    WorkbenchModuleSlots modules;
    auto model = std::make_unique<WorkbenchAppModel>(m_owner.get(), modules, false, WorkbenchAppModelEnvironment{});
    WorkbenchAppModel *raw = model.get();
    auto controller = std::make_unique<WorkbenchWindowController>(m_owner, std::move(model), onTheDisplay(), false);
    // Copied before the reset, because the controller owns the model: `raw` points to nothing once
    // `controller.reset()` has run, while the copied functions live on.
    std::function<void()> reveal = raw->revealWindow;
    std::function<void()> close = raw->closeWindow;
    controller.reset();
    reveal();
    close();
    SUCCEED() << "closures kept from a released controller are harmless";
}

TEST_F(WorkbenchWindowControllerTest, TheFrameAutosaveNameFollowsTheAcceptanceProfile)
{
    const QString path = QDir(m_folder.path()).filePath("user-defaults.json");
    UserDefaults defaults(path.toStdString());
    struct Row
    {
        const char *name;
        bool autosaves;
        std::optional<bool> acceptance;
        QString expected;
    };
    const Row rows[] = {
        {"ordinary run", true, std::nullopt, "QuorvelWorkbench"},
        {"acceptance profile false", true, false, "QuorvelWorkbench"},
        {"acceptance profile", true, true, "QuorvelDeviceAcceptance"},
        {"no autosave", false, true, ""},
    };
    for (const Row &row : rows) {
        // Set before `make()`, which reads it while it builds the model's environment.
        m_deviceAcceptance = row.acceptance;
        make([&](WorkbenchWindowEnvironment &environment) { environment.defaults = &defaults; }, row.autosaves);
        // The name is empty without autosave whatever the profile says. With autosave, only a
        // stored true picks the acceptance name, so an acceptance run does not write over the
        // frame of ordinary use.
        EXPECT_EQ(m_controller->frameAutosaveName(), row.expected) << row.name;
    }
}

TEST_F(WorkbenchWindowControllerTest, TheFrameTheWindowWasClosedWithIsRestoredInTheNextRun)
{
    const std::string path = QDir(m_folder.path()).filePath("user-defaults.json").toStdString();
    QRect closedWith;
    {
        UserDefaults defaults(path);
        make([&](WorkbenchWindowEnvironment &environment) { environment.defaults = &defaults; }, true);
        m_controller->model().revealWindow();
        advance(1);
        // Larger than the minimum of 900 x 620 in both directions, so the window takes the size as
        // it is and the saved frame differs from the default one.
        m_controller->window()->setGeometry(QRect(30, 20, 960, 700));
        // Read back rather than repeated, so the later comparison uses what the window really had
        // when it was closed.
        closedWith = m_controller->window()->geometry();
        m_controller->model().closeWindow();
        advance(1);
        ASSERT_FALSE(m_controller->window()->isVisible());
        // Ends the first run. The controller was given a pointer to `defaults`, which goes with
        // the block, so the controller has to go before it.
        m_controller.reset();
    }
    UserDefaults reread(path);
    // A fresh object over the same path: what it finds must have reached the file, not just the
    // memory of the first run. The key is the autosave name behind a fixed prefix.
    ASSERT_TRUE(reread.string("NSWindow Frame QuorvelWorkbench").has_value()) << "the frame was not saved";
    const std::optional<QRect> remembered =
        WorkbenchWindowFrameMemory(reread, "QuorvelWorkbench", &displayScreens()).restore(QSize(900, 620));
    ASSERT_TRUE(remembered.has_value());
    // Lets the frame shrink to the work area but not grow, and not fall below the minimum. With
    // 960 x 700 saved on a screen 800 wide, 900 x 700 comes back: bounded gives 900 x 700,
    // expanded leaves it, and the two agree. A remembered width of 1000 would be bounded to 960
    // and fail.
    EXPECT_EQ(remembered->size(), closedWith.size().boundedTo(remembered->size()).expandedTo(QSize(900, 620)));
    make([&](WorkbenchWindowEnvironment &environment) { environment.defaults = &reread; }, true);
    // The frame the window takes at construction must be the one the frame memory gives on its
    // own, position included, before anything has been shown.
    EXPECT_EQ(m_controller->window()->geometry(), *remembered);
}

// ----- what became of the settings file ---------------------------------------------------------------------------

namespace {

/// The text of the status message dialog on top of the window's modal host; empty when none is.
QString statusMessageOnTop(WorkbenchWindowController &controller)
{
    // No presentation and a presentation of another kind both lead to an empty text: the cast
    // gives null for content that is not the status message dialog. An empty result therefore
    // means "no status message on top", not "no dialog open".
    const auto topmost = controller.model().modals().topmostPresentation();
    if (!topmost)
        return {};
    auto *dialog = qobject_cast<WorkbenchStatusMessageDialog *>(topmost->content.data());
    return dialog != nullptr ? dialog->textLabel()->text() : QString();
}

// Presses the dialog's own button as a user would. Its assertions return from this function only,
// so callers wrap it in `ASSERT_NO_FATAL_FAILURE` to stop the test as well.
void acknowledgeStatusMessage(WorkbenchWindowController &controller)
{
    const auto topmost = controller.model().modals().topmostPresentation();
    ASSERT_TRUE(topmost.has_value());
    auto *dialog = qobject_cast<WorkbenchStatusMessageDialog *>(topmost->content.data());
    ASSERT_NE(dialog, nullptr);
    dialog->acknowledgeButton()->click();
    // What follows an acknowledgement, such as the next waiting sentence, may come on a later
    // turn. Running the queue here lets callers look at the model straight away.
    QCoreApplication::processEvents();
}

} // namespace

// A settings file that could not be read, and one whose values of another type were replaced with the file kept
// aside, are each told in the window's own status message, whenever the window is shown: the damage found at the
// start, a value replaced before the window was made, and one the window's own frame memory replaces while it shows.
TEST_F(WorkbenchWindowControllerTest, WhatBecameOfTheSettingsFileIsToldInTheWindow)
{
    const QString unreadable =
        QStringLiteral("设置文件“user-defaults.json”无法读取，原文件已保留；本次运行中更改的设置不会写入。");
    // Ends in the middle of the kept file's name, because what follows "preserved-" differs from
    // run to run. That is why the message is compared with `startsWith`.
    const QString keptAside =
        QStringLiteral("设置文件中有类型不符的值，已换成默认值；原文件已保留为“user-defaults.preserved-");
    struct Row
    {
        const char *name;
        std::function<void(const std::filesystem::path &)> make;
        /// Changes the settings before the window is made.
        std::function<void(UserDefaults &)> before;
        /// The start of the sentence told, or nothing told.
        std::optional<QString> told;
        /// The frame memory replaces the value while the window shows: the sentence comes then, not at the start.
        bool toldAtClose = false;
    };
    const auto write = [](const char *text) {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before `UserDefaults` opens the file. The captured pointer stays valid because the rows
        // pass string literals.
        return [text](const std::filesystem::path &file) { std::ofstream(file) << text; };
    };
    const Row rows[] = {
        {"a readable file", write(R"({"other": 1})"), {}, std::nullopt},
        {"damaged JSON", write("{broken"), {}, unreadable},
        {"a folder in its place",
         [](const std::filesystem::path &file) { std::filesystem::create_directory(file); },
         {},
         unreadable},
        {"a value replaced before the window", write(R"({"Quorvel.applicationIcon": 5})"),
         [](UserDefaults &defaults) {
             // Puts a string where the file holds the number 5. The difference in type is what
             // causes the copy aside and the sentence; it happens before a window exists, so the
             // notice has to wait for one.
             defaults.setValue("Quorvel.applicationIcon", ZazovoruVoda::PropertyListValue::string("desk"));
         },
         keptAside},
        {"the window's frame replaced", write(R"({"NSWindow Frame QuorvelWorkbench": {"x": 1}})"), {}, keptAside, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "user-defaults.json";
        // The damage must be in place before `UserDefaults` is constructed on the next line, since
        // that is when an unreadable file is noticed.
        row.make(file);
        UserDefaults defaults(file);
        if (row.before)
            row.before(defaults);
        WorkbenchWindowController &controller =
            make([&](WorkbenchWindowEnvironment &environment) { environment.defaults = &defaults; }, true);
        showFully();
        QCoreApplication::processEvents();
        // A readable file that nobody replaced a value in must leave the window silent: neither a
        // message in the model nor a dialog on top.
        if (!row.told) {
            EXPECT_FALSE(controller.model().message());
            EXPECT_TRUE(statusMessageOnTop(controller).isEmpty());
            continue;
        }
        // Here the stored frame is a dictionary instead of a string. Reading it at the start
        // replaces nothing; the replacement comes when the closing window saves its own frame
        // under that key. So the row checks for silence first, closes, and expects the sentence at
        // the next showing.
        if (row.toldAtClose) {
            EXPECT_FALSE(controller.model().message()) << "nothing was replaced yet";
            controller.window()->setGeometry(QRect(40, 30, 980, 700));
            controller.model().closeWindow();
            advance(1);
            // The message is awaited instead of read at once, as the report of the replaced value
            // may reach the model on a later turn of the event loop.
            ASSERT_TRUE(processUntil([&] { return controller.model().message().has_value(); }));
            showFully();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(controller.model().message());
        EXPECT_TRUE(controller.model().message()->startsWith(*row.told)) << controller.model().message()->toStdString();
        // The model's message and the dialog's text are checked against each other, so a sentence
        // that is set but not shown would fail here.
        EXPECT_EQ(statusMessageOnTop(controller), *controller.model().message()) << "shown in the window's dialog";
        ASSERT_NO_FATAL_FAILURE(acknowledgeStatusMessage(controller));
        EXPECT_FALSE(controller.model().message()) << "told once";
        // Acknowledging must empty the waiting list as well as the message. A sentence left there
        // would be told again after the next message.
        EXPECT_TRUE(controller.settingsNotices()->pending().empty());
    }
}

// Another message that takes the dialog's place before the settings sentence is acknowledged leaves it for later:
// it comes back once that message is read, and a second sentence waits for the first.
TEST_F(WorkbenchWindowControllerTest, ASettingsNoticeThatAnotherMessageDisplacedComesBackAfterIt)
{
    QTemporaryDir folder;
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "user-defaults.json";
    // Two keys with two types, so that each can be replaced by the other type later and cause a
    // notice of its own.
    std::ofstream(file) << R"({"a": 1, "b": "text"})";
    UserDefaults defaults(file);
    WorkbenchWindowController &controller =
        make([&](WorkbenchWindowEnvironment &environment) { environment.defaults = &defaults; });
    showFully();
    // Takes the message's place before a notice exists, so both settings sentences have to wait
    // behind it.
    controller.model().setMessage(QStringLiteral("导出失败：磁盘已满"));
    {
        // The copy aside fails first (no file past a few bytes can be written), then succeeds: two sentences.
        ZazovoruVodaTests::FileSizeLimit limit(8);
        // The file is 21 bytes long, so a copy of it cannot be written under a limit of 8. The
        // replacement of "a" therefore ends in the sentence that the original could not be kept
        // and nothing was written. The limit ends with this block.
        defaults.setValue("a", ZazovoruVoda::PropertyListValue::string("one"));
    }
    // With the limit gone the copy succeeds, and the second sentence is the ordinary one about a
    // kept file. The two texts differ, which lets the test check their order.
    defaults.setValue("b", ZazovoruVoda::PropertyListValue::integer(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.model().message(), QStringLiteral("导出失败：磁盘已满")) << "the message on screen stays";
    // Both sentences are held back, in the order they arose. An unrelated message on screen
    // neither loses them nor is overwritten by them.
    ASSERT_EQ(controller.settingsNotices()->pending().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(acknowledgeStatusMessage(controller));
    ASSERT_TRUE(controller.model().message());
    EXPECT_TRUE(
        controller.model().message()->startsWith(QStringLiteral("设置文件中有类型不符的值，原文件无法保留，未写入：")));
    // Displaces the first sentence before anyone acknowledged it. A notice counts as told once it
    // is acknowledged, not once it is shown, so this one has to return.
    controller.model().setMessage(QStringLiteral("登录启动未能更新：拒绝"));
    ASSERT_NO_FATAL_FAILURE(acknowledgeStatusMessage(controller));
    ASSERT_TRUE(controller.model().message()) << "the displaced sentence comes back";
    EXPECT_TRUE(
        controller.model().message()->startsWith(QStringLiteral("设置文件中有类型不符的值，原文件无法保留，未写入：")));
    // Now the first sentence itself is acknowledged, and the second may take its turn. One more
    // acknowledgement then leaves nothing to tell.
    ASSERT_NO_FATAL_FAILURE(acknowledgeStatusMessage(controller));
    ASSERT_TRUE(controller.model().message());
    EXPECT_TRUE(controller.model().message()->startsWith(QStringLiteral("设置文件中有类型不符的值，已换成默认值；")));
    ASSERT_NO_FATAL_FAILURE(acknowledgeStatusMessage(controller));
    EXPECT_FALSE(controller.model().message());
}

TEST(WorkbenchWindowFrameMemoryTest, StoresFramesFromTheBottomLeftAndBringsThemBackOnScreen)
{
    // The main screen with a 32 high panel along its top, and a smaller screen to its right, its top level with
    // the main screen's.
    const FakeDesktopScreens screens{std::vector<DesktopScreen>{
        {QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)}, {QRect(1920, 0, 1280, 800), QRect(1920, 0, 1280, 800)}}};
    QTemporaryDir folder;
    UserDefaults defaults(QDir(folder.path()).filePath("user-defaults.json").toStdString());
    WorkbenchWindowFrameMemory memory(defaults, "QuorvelWorkbench", &screens);
    // Reads the stored text anew at each call. The value must exist by then: an empty optional is
    // dereferenced without a check, so it is used after `save()`.
    const auto saved = [&] { return *defaults.string("NSWindow Frame QuorvelWorkbench"); };

    struct Row
    {
        const char *name;
        QRect frame;
        /// The text saved: the frame and the free area of its screen, y up from the main screen's bottom left.
        const char *text;
    };
    // Heights are turned over against the full height of the main screen, 1080, also for a frame
    // on the other screen. First row: 1080 - 50 - 200 = 830, and for the free area 1080 - 32 -
    // 1048 = 0. Second row: 1080 - 100 - 200 = 780, and 1080 - 0 - 800 = 280. The trailing space
    // belongs to the format.
    const Row rows[] = {
        {"on the main screen", QRect(10, 50, 300, 200), "10 830 300 200 0 0 1920 1048 "},
        {"on the screen to the right", QRect(2000, 100, 300, 200), "2000 780 300 200 1920 280 1280 800 "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        memory.save(row.frame);
        EXPECT_EQ(saved(), row.text);
        // The minimum of 100 x 100 lies below both frames, so it cannot influence the result, and
        // the way back must undo the conversion exactly.
        EXPECT_EQ(memory.restore(QSize(100, 100)), row.frame) << "it comes back where it was";
    }

    // A frame left on a screen that is gone comes back inside the main screen's free area, and one larger than
    // its screen's free area shrinks to it, never below the minimum size.
    defaults.setValue("NSWindow Frame QuorvelWorkbench",
                      ZazovoruVoda::PropertyListValue::string("5000 -3000 300 200 4000 -3000 1920 1080"));
    // Turned over, the saved frame has its top at 1080 + 3000 - 200 = 3880 and its left edge at
    // 5000, where neither screen reaches. It is moved into the main screen's free area, and since
    // it fits there its size stays 300 x 200.
    const std::optional<QRect> moved = memory.restore(QSize(100, 100));
    ASSERT_TRUE(moved.has_value());
    EXPECT_TRUE(QRect(0, 32, 1920, 1048).contains(*moved)) << "restored inside the work area";
    EXPECT_EQ(moved->size(), QSize(300, 200));
    defaults.setValue("NSWindow Frame QuorvelWorkbench",
                      ZazovoruVoda::PropertyListValue::string("1930 0 2000 900 1920 280 1280 800"));
    // The text stands for a frame at (1930, 180) of 2000 x 900, which lies over the right screen.
    // Its free area is 1280 x 800, still above the minimum, so the frame shrinks to exactly that
    // area and its corner moves to (1920, 0).
    EXPECT_EQ(memory.restore(QSize(900, 620)), QRect(1920, 0, 1280, 800));
    // The minimum wins over the free area: the width would shrink to 1280 but may not go below
    // 1300, so the window reaches 20 past the screen's edge. The height has no such conflict and
    // becomes 800.
    EXPECT_EQ(memory.restore(QSize(1300, 620)), QRect(1920, 0, 1300, 800));

    defaults.setValue("NSWindow Frame QuorvelWorkbench", ZazovoruVoda::PropertyListValue::string("damaged"));
    // Text that cannot be read gives no frame at all rather than a guessed one, which leaves the
    // choice of a default to the caller.
    EXPECT_EQ(memory.restore(QSize(100, 100)), std::nullopt);
}

// A list without screens and a null list are treated alike. Saving needs a main screen to measure
// from, and restoring needs a free area to fit into, so both do nothing even when the stored text
// is well formed.
TEST(WorkbenchWindowFrameMemoryTest, WithoutAScreenNothingIsSavedOrBroughtBack)
{
    QTemporaryDir folder;
    UserDefaults defaults(QDir(folder.path()).filePath("user-defaults.json").toStdString());
    const FakeDesktopScreens none;
    for (const DesktopScreens *screens :
         {static_cast<const DesktopScreens *>(&none), (const DesktopScreens *)nullptr}) {
        WorkbenchWindowFrameMemory memory(defaults, "QuorvelWorkbench", screens);
        memory.save(QRect(10, 50, 300, 200));
        EXPECT_FALSE(defaults.string("NSWindow Frame QuorvelWorkbench").has_value());
        defaults.setValue("NSWindow Frame QuorvelWorkbench",
                          ZazovoruVoda::PropertyListValue::string("10 830 300 200 0 0 1920 1048"));
        EXPECT_EQ(memory.restore(QSize(100, 100)), std::nullopt);
        // Clears the frame written by hand, since the next pass begins by expecting that `save()`
        // stored nothing under this key.
        defaults.removeValue("NSWindow Frame QuorvelWorkbench");
    }
}

// Checks the parser on its own, without screens. It wants eight numbers although it returns the
// first four: the frame. Origins may be negative, as on a screen left of the main one, while a
// size of zero is refused. The trailing space of the written form does no harm.
TEST(WorkbenchWindowFrameMemoryTest, ReadsOnlyEightNumbersWithAPositiveSize)
{
    struct Row
    {
        const char *name;
        std::string text;
        std::optional<ZazovoruVoda::ScreenRect> expected;
    };
    const Row rows[] = {
        {"written form", "120 190 1300 800 0 0 2560 1415 ", ZazovoruVoda::ScreenRect{120, 190, 1300, 800}},
        {"negative origin on a left screen", "-900 10 1120 758 -1920 0 1920 1080",
         ZazovoruVoda::ScreenRect{-900, 10, 1120, 758}},
        {"too few numbers", "120 190 1300 800", std::nullopt},
        {"zero width", "120 190 0 800 0 0 2560 1415", std::nullopt},
        {"words", "left top wide tall a b c d", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(WorkbenchWindowFrameMemory::parseFrame(row.text), row.expected) << row.name;
}

// ----- presentation and fades ----------------------------------------------------------------------------------

TEST_F(WorkbenchWindowControllerTest, ShowingFadesInFromClearWithOneTimerAndEndsFullyShown)
{
    WorkbenchWindowController &controller = make();
    controller.show(ZazovoruVoda::WorkbenchRoute::settings, ZazovoruVoda::WorkbenchSettingsTab::darireri);
    QWidget *window = controller.activeWindow();
    EXPECT_TRUE(window->isVisible());
    // The window is on screen but still clear, because no tick has run: the fade begins at 0 and
    // its first step belongs to `advance()`.
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 0.0);
    EXPECT_EQ(controller.runningOpacityTransitions(), 1);
    EXPECT_EQ(controller.activeOpacityTimers(), 1);
    EXPECT_TRUE(controller.entryAnimationRunning());
    EXPECT_EQ(controller.model().route(), ZazovoruVoda::WorkbenchRoute::settings);
    EXPECT_EQ(controller.model().settingsTab(), ZazovoruVoda::WorkbenchSettingsTab::darireri);
    EXPECT_TRUE(controller.model().windowVisible());
    // Exactly one change. The window enters the task bar when it is shown, not again when its fade
    // ends.
    EXPECT_EQ(policies(), std::vector<std::string>{"policy:regular"});

    // Half of the 0.24 s the fade takes. The expected value follows a cubic ease-out: 1 - 0.5 *
    // 0.5 * 0.5 = 0.875.
    advance(0.12);
    // Half the time of an eased-out fade is well past half the way.
    EXPECT_NEAR(window->windowOpacity(), 1 - 0.125, 0.01);
    advance(0.12);
    // The end value is set exactly, not just approached, and both the transition and its timer are
    // gone with the same tick.
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    EXPECT_EQ(controller.runningOpacityTransitions(), 0);
    EXPECT_EQ(controller.activeOpacityTimers(), 0);
}

TEST_F(WorkbenchWindowControllerTest, ReducedMotionShortensTheFadesAndDropsTheSlide)
{
    // Must stand before `make()`, which copies the flag into the desktop fake.
    m_systemReducesMotion = true;
    WorkbenchWindowController &controller = make();
    controller.show(std::nullopt, std::nullopt);
    EXPECT_FALSE(controller.entryAnimationRunning());
    // Without a slide the content has to sit at its final place from the start; an offset left
    // from a skipped animation would stay there.
    EXPECT_DOUBLE_EQ(controller.window()->contentOffset(), 0.0);
    advance(0.12);
    EXPECT_EQ(controller.runningOpacityTransitions(), 0) << "the fade in takes 0.12 s";

    // The second argument tells a close (true) from a collapse (false). The close fade with
    // reduced motion is measured from here.
    controller.dismissWindow(nullptr, true);
    advance(0.1);
    EXPECT_FALSE(controller.window()->isVisible()) << "the fade out takes 0.1 s";
}

TEST_F(WorkbenchWindowControllerTest, ShowingAFullyShownWindowNeitherFadesNorSlides)
{
    WorkbenchWindowController &controller = make();
    showFully();
    // The slide is a Qt animation and runs on real time, so `advance()` cannot finish it. The test
    // waits for it; otherwise the check further down could see the first slide still running and
    // take it for a new one.
    ASSERT_TRUE(processUntil([&] { return !controller.entryAnimationRunning(); }));
    const std::int64_t before = controller.presentationGeneration();
    controller.show(ZazovoruVoda::WorkbenchRoute::calendar, std::nullopt);
    EXPECT_EQ(controller.runningOpacityTransitions(), 0);
    EXPECT_FALSE(controller.entryAnimationRunning());
    EXPECT_DOUBLE_EQ(controller.window()->windowOpacity(), 1.0);
    EXPECT_EQ(controller.model().route(), ZazovoruVoda::WorkbenchRoute::calendar);
    // The generation grows even though nothing moves on screen. Work queued for an earlier
    // presentation compares it and can tell that a newer one has happened.
    EXPECT_GT(controller.presentationGeneration(), before);
}

TEST_F(WorkbenchWindowControllerTest, WithoutACompositorFadesEndAtOnce)
{
    // Set inside `adjust` because `make()` resets the facts first. Without a compositor partial
    // opacity cannot be shown, so the window skips the fade instead of running one nobody sees.
    WorkbenchWindowController &controller = make([this](WorkbenchWindowEnvironment &) { m_facts.composites = false; });
    controller.show(std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(controller.window()->windowOpacity(), 1.0);
    EXPECT_EQ(controller.activeOpacityTimers(), 0);
    EXPECT_FALSE(controller.window()->roundsCorners());
    controller.dismissWindow(nullptr, false);
    // Hidden within the call itself: the clock has not moved and no event has run in between.
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_EQ(controller.activeOpacityTimers(), 0);
}

TEST_F(WorkbenchWindowControllerTest, ReopeningWithoutSizeMemoryGoesBackToTheDefaultSizeAtTheSameCorner)
{
    WorkbenchWindowController &controller = make();
    showFully();
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // Neither the default size nor its place, so the reopening has something to undo. No frame is
    // remembered because `make()` was called without autosave.
    controller.window()->setGeometry(QRect(visible.left() + 30, visible.top() + 20, 1400, 900));
    controller.dismissWindow(nullptr, true);
    advance(1);
    controller.show(std::nullopt, std::nullopt);
    // The corner stays, unless the default size would then reach past the work area.
    const int left = std::min(visible.left() + 30, std::max(visible.left(), visible.left() + visible.width() - 1120));
    // On a work area 1080 high from 0 the limit is 1080 - 758 = 322, so the top stays at 20. On
    // one 768 high the limit is 10 and the window moves up to it. If the area is lower than 758
    // the inner `max` keeps the top at the area's edge. The left side works the same way with
    // 1120.
    const int top = std::min(visible.top() + 20, std::max(visible.top(), visible.top() + visible.height() - 758));
    EXPECT_EQ(controller.window()->geometry(), QRect(left, top, 1120, 758));
}

// ----- races -------------------------------------------------------------------------------------------------------

enum class Step { show, close, collapse, minimize, tick };

// A sequence of calls with two expectations read at different times: `dismissalPending` directly
// after the last step, `visibleAtEnd` once the fades have run out. The close row needs both, as
// its window is still on screen when the dismissal is already decided.
struct RaceRow
{
    const char *name;
    std::vector<Step> steps;
    bool visibleAtEnd;
    bool dismissalPending;
};

TEST_F(WorkbenchWindowControllerTest, OverlappingTransitionsLeaveOneFadeTimerAndTheNewestDecides)
{
    // The last call decides. A show after a close takes the dismissal back, and a close after a
    // show brings it. A minimise abandons the close, and because Qt counts a minimised window as
    // visible, that row ends with `isVisible()` true.
    const RaceRow rows[] = {
        {"show twice quickly", {Step::show, Step::tick, Step::show}, true, false},
        {"close while fading in", {Step::show, Step::tick, Step::close}, false, true},
        {"show again during the close fade",
         {Step::show, Step::tick, Step::close, Step::tick, Step::show},
         true,
         false},
        {"collapse, show, close", {Step::show, Step::collapse, Step::show, Step::close}, false, true},
        {"minimise during the close fade", {Step::show, Step::close, Step::tick, Step::minimize}, true, false},
    };
    for (const RaceRow &row : rows) {
        WorkbenchWindowController &controller = make();
        for (Step step : row.steps) {
            switch (step) {
            case Step::show:
                controller.show(std::nullopt, std::nullopt);
                break;
            case Step::close:
                controller.dismissWindow(nullptr, true);
                break;
            case Step::collapse:
                controller.dismissWindow(nullptr, false);
                break;
            case Step::minimize:
                controller.minimize();
                break;
            case Step::tick:
                // Shorter than both fades, so the next step interrupts a running transition
                // instead of following a finished one.
                advance(0.05);
                break;
            }
            // Checked after each step, not just at the end: a second timer that lives for one step
            // would already let two fades write opposite opacities to the window.
            EXPECT_LE(controller.activeOpacityTimers(), 1) << row.name;
            EXPECT_LE(controller.runningOpacityTransitions(), 1) << row.name;
        }
        // Read before the clock moves on, because completing the dismissal is what the following
        // `advance(1)` does.
        EXPECT_EQ(controller.ordinaryDismissalGeneration().has_value(), row.dismissalPending) << row.name;
        // Older timers may still hold a tick in the queue: they find another token and stop.
        QCoreApplication::processEvents();
        advance(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(controller.activeOpacityTimers(), 0) << row.name;
        const bool shown = controller.window()->isVisible();
        EXPECT_EQ(shown, row.visibleAtEnd) << row.name;
        if (shown) {
            // A window that stays must end opaque. An abandoned close fade that left its last
            // value behind would show here as a half-clear window.
            EXPECT_DOUBLE_EQ(controller.window()->windowOpacity(), 1.0) << row.name;
        }
    }
}

TEST_F(WorkbenchWindowControllerTest, ClosingFadesOutFromTheCurrentAlphaAndLeavesTheTaskBar)
{
    WorkbenchWindowController &controller = make();
    controller.show(std::nullopt, std::nullopt);
    // A quarter of the fade in: 1 - 0.75 * 0.75 * 0.75 gives about 0.58. The close begins from
    // there, so the window does not jump to full opacity first.
    advance(0.06);
    const double partly = controller.window()->windowOpacity();
    ASSERT_GT(partly, 0.0);
    ASSERT_LT(partly, 1.0);
    controller.dismissWindow(nullptr, true);
    EXPECT_FALSE(controller.model().windowVisible()) << "pages stop at once, not after the fade";
    EXPECT_TRUE(controller.window()->isVisible());
    advance(0.08);
    // Half of the 0.16 s close fade takes away a quarter of the starting value: from about 0.58 to
    // 0.43. The fade out starts slowly, unlike the fade in, and is scaled by the opacity it began
    // with.
    EXPECT_NEAR(controller.window()->windowOpacity(), partly * (1 - 0.25), 0.01);
    advance(0.08);
    EXPECT_FALSE(controller.window()->isVisible());
    // The opacity is put back after hiding, not before. The other order would flash the whole
    // window for a moment.
    EXPECT_DOUBLE_EQ(controller.window()->windowOpacity(), 1.0) << "ready for the next presentation";
    EXPECT_DOUBLE_EQ(controller.window()->contentOffset(), 0.0);
    EXPECT_FALSE(controller.ordinaryWindowSessionActive());
    // The program leaves the task bar once the window is really gone, as the second and last
    // change of the policy.
    EXPECT_EQ(policies(), (std::vector<std::string>{"policy:regular", "policy:accessory"}));
}

// The content slide runs under one name on the window's content view: each presentation or dismissal replaces the
// slide running there, and the end of the close fade (or an abandoned close) takes it off.
TEST_F(WorkbenchWindowControllerTest, TheContentSlideIsOneNamedAnimationThatEachStepReplaces)
{
    WorkbenchWindowController &controller = make();
    // Looks up the slide by its object name among the direct children of the content view. More
    // than one result would mean that two animations move the same content.
    const auto named = [&] {
        return controller.window()->contentView()->findChildren<QVariantAnimation *>(QStringLiteral("workbench-entry"),
                                                                                     Qt::FindDirectChildrenOnly);
    };
    controller.show(std::nullopt, std::nullopt);
    // A guarded pointer, so the test can later ask whether the object was deleted without touching
    // freed memory.
    QPointer<QVariantAnimation> entering = controller.entryAnimation();
    ASSERT_NE(entering, nullptr);
    EXPECT_EQ(entering->objectName(), QStringLiteral("workbench-entry"));
    EXPECT_EQ(entering->parent(), controller.window()->contentView());
    EXPECT_EQ(entering->state(), QAbstractAnimation::Running);
    EXPECT_EQ(entering->startValue().toDouble(), -8.0);
    EXPECT_EQ(entering->endValue().toDouble(), 0.0);
    advance(0.05);

    // Showing again while it still fades in: the running slide gives way to a new one from where the content is.
    controller.show(std::nullopt, std::nullopt);
    QPointer<QVariantAnimation> again = controller.entryAnimation();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.data(), entering.data());
    // The replaced slide no longer answers to the name at this point, even if its object is still
    // waiting to be deleted.
    EXPECT_EQ(named().size(), 1);
    EXPECT_EQ(again->state(), QAbstractAnimation::Running);
    QCoreApplication::processEvents();
    // Objects released with `deleteLater()` outside a running event loop are not deleted by
    // `processEvents()`. Sending the deferred deletions explicitly makes the check below reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(entering.isNull()) << "the replaced slide is gone";

    // Closing replaces it with the slide away, which keeps its end until the fade is over and then goes.
    controller.dismissWindow(nullptr, true);
    QPointer<QVariantAnimation> leaving = controller.entryAnimation();
    ASSERT_NE(leaving, nullptr);
    EXPECT_NE(leaving.data(), again.data());
    EXPECT_EQ(named().size(), 1);
    // The slide away ends where the slide in began, at -8. Taking it off after the fade puts the
    // content back to 0 for the next presentation.
    EXPECT_EQ(leaving->endValue().toDouble(), -8.0);
    advance(1);
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_EQ(controller.entryAnimation(), nullptr);
    EXPECT_TRUE(named().isEmpty());
    EXPECT_DOUBLE_EQ(controller.window()->contentOffset(), 0.0);

    // A close abandoned by a minimise takes its slide off at once.
    showFully();
    controller.dismissWindow(nullptr, true);
    ASSERT_NE(controller.entryAnimation(), nullptr);
    // The clock does not move between the close and this call, so the slide and its offset must be
    // removed by `minimize()` itself and not by the end of a fade.
    controller.minimize();
    EXPECT_EQ(controller.entryAnimation(), nullptr);
    EXPECT_DOUBLE_EQ(controller.window()->contentOffset(), 0.0);
}

TEST_F(WorkbenchWindowControllerTest, AWindowCloseRequestBecomesTheAnimatedDismissal)
{
    WorkbenchWindowController &controller = make();
    showFully();
    // Qt returns false when the close event was ignored. The controller turns the refused request
    // into its own dismissal, so a close from the window frame fades, locks and leaves the task
    // bar like one from the page.
    EXPECT_FALSE(controller.window()->close()) << "the window object refuses to close";
    EXPECT_TRUE(controller.ordinaryDismissalGeneration().has_value());
    advance(1);
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_EQ(m_vault->reasons, std::vector<std::string>{"关闭 Quorvel 窗口"});
}

TEST_F(WorkbenchWindowControllerTest, TheFirstDismissalTellsOnceHowToBringTheWindowBackAcrossStarts)
{
    NotificationDaemonMock daemon;
    const std::filesystem::path defaultsFile = std::filesystem::path(m_folder.path().toStdString()) / "defaults.json";
    // Held by pointer so that a row can replace it with a new object over the same file, which is
    // what a restart means in this test.
    auto defaults = std::make_unique<UserDefaults>(defaultsFile);
    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), QStringLiteral("Quorvel"));
    // Captures `defaults` by reference, so after a restart it passes the new object. It returns a
    // pointer because the controller variable is set again for that row.
    const auto makeNoticing = [&] {
        return &make([&](WorkbenchWindowEnvironment &environment) {
            environment.defaults = defaults.get();
            environment.userNotifications = &center;
            m_facts.statusArea = true;
        });
    };
    const auto notices = [] { return NotificationDaemonMock::notifyCalls().size(); };
    // Gives a second notification time to arrive before they are counted. Without these turns the
    // check for exactly one could pass just because it looked too early.
    const auto settleTurns = [] {
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    // "查看桌面" hides the window as × does; either is the first dismissal.
    struct Step
    {
        // This local `Step` hides the enumeration of the same name from the race test. The rows
        // depend on one another: they share the data folder and the daemon's list of calls, so
        // their order is part of the test.
        const char *name;
        bool restartsFirst;
        std::function<void(WorkbenchWindowController &)> dismiss;
        bool tells;
    };
    const Step steps[] = {
        {"the first close the desktop takes tells", false, [](auto &c) { c.model().closeWindow(); }, true},
        {"the second close does not", false, [](auto &c) { c.model().closeWindow(); }, false},
        {"nor a collapse", false, [](auto &c) { c.model().showDesktop(); }, false},
        {"nor a close after a restart over the same data folder", true, [](auto &c) { c.model().closeWindow(); },
         false},
    };
    daemon.start();
    // `start()` reports trouble through fatal assertions that leave only that function, so the
    // test has to stop itself here.
    if (HasFatalFailure())
        return;
    WorkbenchWindowController *controller = makeNoticing();
    EXPECT_FALSE(WorkbenchCloseNotice(defaults.get(), &center).wasShown());

    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.restartsFirst) {
            // The order is needed: the controller holds a pointer to the old `UserDefaults`, which
            // the next line destroys.
            m_controller.reset();
            defaults = std::make_unique<UserDefaults>(defaultsFile);
            controller = makeNoticing();
        }
        showFully();
        step.dismiss(*controller);
        advance(1);
        EXPECT_FALSE(controller->window()->isVisible());
        // Waits for the notification in the first row. In later rows the count is already 1, so it
        // passes at once and the settling turns after it do the work of catching a repeat.
        ASSERT_TRUE(processUntil([&] { return notices() >= 1; }));
        settleTurns();
        EXPECT_EQ(notices(), 1u);
        if (step.tells) {
            // Arguments 3 and 4 of the desktop's `Notify` call are the summary and the body, after
            // the application name, the replaced id and the icon.
            const QVariantList notify = NotificationDaemonMock::notifyCalls().back();
            EXPECT_EQ(notify.at(3).toString(), WorkbenchCloseNotice::title);
            EXPECT_EQ(notify.at(4).toString(), WorkbenchCloseNotice::body(m_owner->settings(), true));
            // The mark is written after the desktop's answer, which takes some turns. The next row
            // closes the window again and relies on the mark being there.
            ASSERT_TRUE(processUntil([&] { return WorkbenchCloseNotice(defaults.get(), &center).wasShown(); }))
                << "the notice is remembered once the desktop took it";
        }
    }
}

// On a desktop without a notification service nothing could tell the way back once the window hid: the window says
// it itself and goes when the notice was acted on or has gone, once per data folder.
TEST_F(WorkbenchWindowControllerTest, WithoutANotificationServiceTheWindowTellsTheWayBackBeforeItHides)
{
    FreedesktopNotificationCenter center(QDBusConnection::sessionBus(), QStringLiteral("Quorvel"));
    // The rest of the test depends on nobody answering on this bus. With a service present the
    // notice would go to the desktop and the window would hide at once.
    ASSERT_TRUE(center.serverAnswers(QDBusConnection::sessionBus(), 500) == false)
        << "the private session bus already has a notification service";
    struct Case
    {
        const char *name;
        std::function<void(WorkbenchWindowController &)> dismiss;
        /// Ends the notice: its action, or the toast going.
        std::function<void(WorkbenchAppModel &)> end;
    };
    const Case cases[] = {
        {"a close, then the notice's action", [](auto &c) { c.model().closeWindow(); },
         [](WorkbenchAppModel &model) {
             // An assertion that fails here leaves this lambda alone, but it does keep the missing
             // action from being dereferenced.
             ASSERT_TRUE(model.toastAction().has_value());
             EXPECT_EQ(model.toastAction()->title, QStringLiteral("现在收起"));
             model.toastAction()->perform();
         }},
        {"查看桌面, then the toast expiring", [](auto &c) { c.model().showDesktop(); },
         [](WorkbenchAppModel &model) { model.setToast(std::nullopt); }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A new folder for each case, because the notice is given once per folder; with a shared
        // one the second case would have nothing to tell.
        QTemporaryDir folder;
        UserDefaults defaults(std::filesystem::path(folder.path().toStdString()) / "defaults.json");
        WorkbenchWindowController &controller = make([&](WorkbenchWindowEnvironment &environment) {
            environment.defaults = &defaults;
            environment.userNotifications = &center;
            m_facts.statusArea = true;
        });
        showFully();
        // The window's question to the bus goes first; an answer to a later one means the window has its answer.
        bool answered = false;
        center.checkServerAvailable([&](bool) { answered = true; });
        ASSERT_TRUE(processUntil([&] { return answered; }));

        row.dismiss(controller);
        advance(1);
        // A full second has passed on the fade clock and the window still stands: it waits for the
        // end of the notice, not for a timer. Hiding now would take the toast along with it.
        EXPECT_TRUE(controller.window()->isVisible()) << "hidden before the way back was told";
        ASSERT_TRUE(controller.model().toast().has_value());
        EXPECT_EQ(*controller.model().toast(), WorkbenchCloseNotice::inWindowBody(m_owner->settings(), true));
        // Remembered as soon as the toast is up, not when it ends, so the way back counts as told
        // even if the toast is still showing.
        EXPECT_TRUE(WorkbenchCloseNotice(&defaults, &center).wasShown());

        row.end(controller.model());
        advance(1);
        EXPECT_FALSE(controller.window()->isVisible());

        // Told once: the next close hides at once and says nothing.
        showFully();
        // Cleared before the close, so that a toast found after it could only come from this
        // second dismissal.
        controller.model().setToast(std::nullopt);
        controller.model().closeWindow();
        advance(1);
        EXPECT_FALSE(controller.window()->isVisible());
        EXPECT_FALSE(controller.model().toast().has_value());
    }
}

TEST(WorkbenchCloseNotice, NamesTheWaysBackAsConfigured)
{
    // Default settings have no hot key for the workbench itself, so the text falls back on the
    // launcher's key, which `effectiveDarireriHotKey()` supplies even when none was chosen.
    ZazovoruVoda::DarireriSettings plain;
    ZazovoruVoda::DarireriSettings withWorkbenchKey;
    withWorkbenchKey.workbenchHotKey = ZazovoruVoda::DarireriSettings::defaultWorkbenchHotKey;
    withWorkbenchKey.darireriHotKey = ZazovoruVoda::DarireriSettings::defaultDarireriHotKey;
    const QString launcherKeys = QString::fromStdString(plain.effectiveDarireriHotKey().title());
    struct Case
    {
        const char *name;
        const ZazovoruVoda::DarireriSettings *settings;
        bool statusItemShown;
        QString body;
    };
    // The ways back are named in a fixed order: the tray icon, the workbench's own key, then the
    // launcher's key. Each is left out when it is not there. The launcher's key appears in all
    // three rows, so the sentence does name a way back even without a tray.
    const Case cases[] = {
        {"the tray and the launcher's hot key", &plain, true,
         QStringLiteral("工作台窗口已收起，程序没有退出。要回到工作台，可以点按托盘中的 Quorvel 图标，或按 %1 "
                        "打开启动器后进入工作台。")
             .arg(launcherKeys)},
        {"no tray: the hot key alone", &plain, false,
         QStringLiteral("工作台窗口已收起，程序没有退出。要回到工作台，可以按 %1 打开启动器后进入工作台。")
             .arg(launcherKeys)},
        {"the workbench's own hot key comes before the launcher's", &withWorkbenchKey, true,
         QStringLiteral("工作台窗口已收起，程序没有退出。要回到工作台，可以点按托盘中的 Quorvel 图标，或按 %1，或按 %2 "
                        "打开启动器后进入工作台。")
             .arg(QString::fromStdString(withWorkbenchKey.workbenchHotKey->title()),
                  QString::fromStdString(withWorkbenchKey.effectiveDarireriHotKey().title()))},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(WorkbenchCloseNotice::body(*testCase.settings, testCase.statusItemShown), testCase.body);
    }
}

// ----- activation --------------------------------------------------------------------------------------------------

TEST_F(WorkbenchWindowControllerTest, ADismissalOrANewerShowLeavesNoStaleActivation)
{
    // The window system reports the window as not active, so the activation that comes with a show
    // stays pending and can be observed.
    WorkbenchWindowController &controller = make([this](WorkbenchWindowEnvironment &) { m_facts.active = false; });
    controller.show(std::nullopt, std::nullopt);
    const std::int64_t first = controller.presentationGeneration();
    EXPECT_EQ(controller.pendingActivationGeneration(), first);
    controller.show(std::nullopt, std::nullopt);
    // The pending activation carries the generation of the presentation it belongs to. A second
    // show puts its own in place of the first, so just one request is still waited for.
    EXPECT_EQ(controller.pendingActivationGeneration(), controller.presentationGeneration());
    EXPECT_NE(controller.presentationGeneration(), first);

    controller.dismissWindow(nullptr, true);
    EXPECT_FALSE(controller.pendingActivationGeneration().has_value());
    // The queued request finds a newer generation; the retry went with the cancelled activation.
    m_activation.active = ActiveWindow{77, 4242};
    // Lets the request queued by the shows run after the dismissal. It must not bring the closed
    // window to the front, although another window is active now.
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.pendingActivationGeneration().has_value());
    EXPECT_TRUE(m_activation.callsOf(FakeWindowActivation::CallKind::activate).empty());
}

TEST_F(WorkbenchWindowControllerTest, AWindowTheUserTurnedToBeforeTheRetryKeepsTheFocus)
{
    enum class Meanwhile { nothing, anotherWindowTakesTheFocus, windowFocusedThenTheUserTurnsBack };
    struct Row
    {
        const char *name;
        Meanwhile meanwhile;
        bool retried;
    };
    // The program may not have handled its own focus events by the time the retry is due: only the window
    // system's record tells that the window had the focus in between.
    const Row rows[] = {
        {"the frontmost window stays: the request is repeated as the user's own", Meanwhile::nothing, true},
        {"another window took the focus: the activation is dropped", Meanwhile::anotherWindowTakesTheFocus, false},
        {"the window had the focus and the user turned back to the window before: the activation is dropped",
         Meanwhile::windowFocusedThenTheUserTurnsBack, false},
    };
    for (const Row &row : rows) {
        // The fake is shared by all rows, so calls of an earlier row have to go before this one is
        // judged.
        m_activation.calls.clear();
        // Set before the show, because the window in front at that moment is the one the retry is
        // later compared with.
        m_activation.active = ActiveWindow{100, 4242};
        WorkbenchWindowController &controller = make([this](WorkbenchWindowEnvironment &) { m_facts.active = false; });
        controller.show(std::nullopt, std::nullopt);
        const auto ownWindow = std::uint32_t(controller.window()->winId());
        if (row.meanwhile == Meanwhile::anotherWindowTakesTheFocus) {
            m_activation.simulateActivation(ActiveWindow{200, 5151});
        } else if (row.meanwhile == Meanwhile::windowFocusedThenTheUserTurnsBack) {
            // Focus goes to the program's own window and back to window 100. At the end the active
            // window is the same as at the start, so comparing the two alone would find no change;
            // the focus change in between has to be noticed when it happens.
            m_activation.simulateActivation(ActiveWindow{ownWindow, std::int32_t(QCoreApplication::applicationPid())});
            m_activation.simulateActivation(ActiveWindow{100, 4242});
        }
        // The activation ends in all three rows, by a repeated request or by being dropped.
        // Waiting for that end keeps the next check from running before the retry was due.
        ASSERT_TRUE(processUntil([&] { return !controller.pendingActivationGeneration(); })) << row.name;
        const auto forced = m_activation.callsOf(FakeWindowActivation::CallKind::activate);
        EXPECT_EQ(!forced.empty(), row.retried) << row.name;
        if (!forced.empty()) {
            EXPECT_EQ(forced.front().window, ownWindow) << row.name;
        }
        EXPECT_EQ(m_activation.focusWatch, 0u) << row.name << ": the watch ends with the activation";
    }
}

TEST_F(WorkbenchWindowControllerTest, TheRetryCountsFromTheWindowBeingOnScreen)
{
    // A busy machine maps the window late: a retry sent before that is lost, so it waits for the window to show.
    m_activation.active = ActiveWindow{100, 4242};
    WorkbenchWindowController &controller = make([this](WorkbenchWindowEnvironment &) { m_facts.active = false; });
    // `show()` then creates the native window and marks the widget visible without putting it on
    // screen, which stands for a window manager that is slow to map it.
    controller.window()->setAttribute(Qt::WA_DontShowOnScreen);
    controller.show(std::nullopt, std::nullopt);
    QWindow *handle = controller.window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_FALSE(handle->isExposed());
    // Three times the retry's delay, so a retry counted from the call to `show()` would have been
    // sent well within this wait.
    QDeadlineTimer pastTheRetry(3 * WorkbenchWindowController::kActivationRetryMilliseconds);
    while (!pastTheRetry.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(m_activation.callsOf(FakeWindowActivation::CallKind::activate).empty())
        << "retried before the window was on screen";
    ASSERT_TRUE(controller.pendingActivationGeneration().has_value());

    // Puts the native window on screen. From here the delay is counted, and exactly one request
    // must follow.
    handle->setVisible(true);
    ASSERT_TRUE(processUntil([&] { return !controller.pendingActivationGeneration(); }));
    const auto forced = m_activation.callsOf(FakeWindowActivation::CallKind::activate);
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced.front().window, std::uint32_t(controller.window()->winId()));
}

// ----- minimise and full screen ------------------------------------------------------------------------------------

TEST_F(WorkbenchWindowControllerTest, MinimisingKeepsTheTaskBarEntryAndShowingRestoresTheWindow)
{
    WorkbenchWindowController &controller = make();
    showFully();
    controller.model().minimizeWindow();
    // The model learns of the minimise from the state change of the window, which may arrive on a
    // later turn, so the test waits for it.
    ASSERT_TRUE(processUntil([&] { return !controller.model().windowVisible(); }));
    EXPECT_TRUE(controller.window()->isMinimized());
    EXPECT_EQ(policies(), std::vector<std::string>{"policy:regular"}) << "a miniaturised window stays regular";

    controller.show(std::nullopt, std::nullopt);
    advance(1);
    EXPECT_FALSE(controller.window()->isMinimized());
    EXPECT_TRUE(controller.model().windowVisible());
}

// The reports are sent by calling the controller's handlers directly. That fixes the moment of
// their arrival, which a real window manager would not.
TEST_F(WorkbenchWindowControllerTest, AReportOfTheWindowManagerAfterACloseBeganLeavesTheWindowClosed)
{
    // The window manager tells of a restore or an activation some time after the window was shown again; a close
    // made in between stands, during its fade and once the window is hidden: the pages see no window and the
    // program goes back to the background.
    struct Row
    {
        const char *name;
        // 0.05 s falls inside the 0.16 s close fade, and 1 s lies after it, so each report is
        // tried both before and after the window is hidden.
        double beforeReport;
        void (*report)(WorkbenchWindowController &);
    };
    const auto restored = [](WorkbenchWindowController &c) { c.windowDidDeminiaturize(c.window()); };
    const auto activated = [](WorkbenchWindowController &c) { c.windowDidBecomeKey(c.window()); };
    for (const Row &row :
         {Row{"a restore during the close fade", 0.05, restored}, Row{"a restore after the window hid", 1, restored},
          Row{"an activation during the close fade", 0.05, activated},
          Row{"an activation after the window hid", 1, activated}}) {
        SCOPED_TRACE(row.name);
        WorkbenchWindowController &controller = make();
        showFully();
        // The window is reported as minimised and then shown again, which makes a later report of
        // a restore plausible: it is the late answer to this show.
        controller.windowDidMiniaturize(controller.window());
        controller.show(std::nullopt, std::nullopt);
        advance(1);
        ASSERT_TRUE(controller.model().windowVisible());
        controller.model().closeWindow();
        advance(row.beforeReport);
        row.report(controller);
        // Checked straight after the report and again once the fade is over, since a late report
        // could either undo the dismissal at once or keep it from finishing.
        EXPECT_FALSE(controller.model().windowVisible());
        advance(1);
        EXPECT_FALSE(controller.window()->isVisible());
        EXPECT_FALSE(controller.model().windowVisible());
        EXPECT_FALSE(controller.ordinaryWindowSessionActive());
        ASSERT_FALSE(policies().empty());
        EXPECT_EQ(policies().back(), "policy:accessory");
        // `policies()` reads the whole record, so it is emptied here; otherwise the last policy of
        // this row could satisfy the check of the next.
        m_owner->calls.clear();
    }
}

TEST_F(WorkbenchWindowControllerTest, FullScreenIsConfirmedByTheWindowSystem)
{
    WorkbenchWindowController &controller = make();
    showFully();
    controller.model().toggleFullScreen();
    // True from the request until the window system has answered. The model already shows full
    // screen during this time, so the pages lay out for the size to come.
    EXPECT_TRUE(controller.fullScreenTransition());
    EXPECT_TRUE(controller.model().isFullScreen()) << "from the will-enter step on";
    ASSERT_TRUE(processUntil([&] { return !controller.fullScreenTransition(); }));
    EXPECT_TRUE(controller.model().isFullScreen());
    // In full screen a window must not have its corners cut: either it does not round them or its
    // mask is empty.
    EXPECT_FALSE(controller.window()->roundsCorners() && !controller.window()->mask().isEmpty());

    controller.toggleFullScreen();
    ASSERT_TRUE(processUntil([&] { return !controller.fullScreenTransition(); }));
    EXPECT_FALSE(controller.model().isFullScreen());
}

TEST_F(WorkbenchWindowControllerTest, MinimisingInFullScreenLeavesFullScreenFirstUnlessShownMeanwhile)
{
    // The second pass shows the window between the request and its completion. The show makes a
    // newer presentation, so the waiting minimise is out of date when full screen ends, and the
    // window stays open.
    for (const bool showMeanwhile : {false, true}) {
        WorkbenchWindowController &controller = make();
        showFully();
        controller.toggleFullScreen();
        ASSERT_TRUE(processUntil([&] { return !controller.fullScreenTransition(); }));
        controller.minimize();
        // The minimise is not carried out yet. It is kept together with the generation it was
        // asked in and waits until full screen has been left.
        EXPECT_TRUE(controller.pendingMinimizeGeneration().has_value());
        if (showMeanwhile)
            controller.show(std::nullopt, std::nullopt);
        ASSERT_TRUE(processUntil([&] { return !controller.model().isFullScreen(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(controller.window()->isMinimized(), !showMeanwhile) << "show meanwhile: " << showMeanwhile;
    }
}

/// Eats the window system's reports of state changes, as a window manager that ignores full-screen requests.
class WorkbenchWindowStateSilencer final : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A spontaneous event is one that came from the window system. Returning true swallows
        // those state changes, while events sent by the program itself pass on.
        return event->type() == QEvent::WindowStateChange && event->spontaneous();
    }
};

TEST_F(WorkbenchWindowControllerTest, AnIgnoredFullScreenRequestTimesOutAsRefused)
{
    // Short, so the test does not have to sit out the ordinary time limit. Nothing else ends the
    // transition, because the answer is filtered away.
    WorkbenchWindowController &controller = make(
        [](WorkbenchWindowEnvironment &environment) { environment.fullScreenTimeout = std::chrono::milliseconds(50); });
    showFully();
    WorkbenchWindowStateSilencer silencer;
    controller.window()->windowHandle()->installEventFilter(&silencer);
    controller.minimize();
    controller.window()->windowHandle()->removeEventFilter(&silencer);
    QCoreApplication::processEvents();
    // The minimise above had its report swallowed. The window is set back to its normal state and
    // shown again, so the full-screen part starts from an ordinary window.
    controller.window()->setWindowState(Qt::WindowNoState);
    controller.show(std::nullopt, std::nullopt);
    advance(1);

    controller.window()->windowHandle()->installEventFilter(&silencer);
    controller.toggleFullScreen();
    EXPECT_TRUE(controller.model().isFullScreen());
    ASSERT_TRUE(processUntil([&] { return !controller.fullScreenTransition(); }));
    // The model took full screen for granted when it was requested. With no answer inside the time
    // limit it has to go back to what the window really is.
    EXPECT_FALSE(controller.model().isFullScreen()) << "the refusal restores the real state";
    EXPECT_FALSE(controller.window()->windowState() & Qt::WindowFullScreen);
}

// ----- private-space locks ---------------------------------------------------------------------------------------

TEST_F(WorkbenchWindowControllerTest, EachWayOutAndEachProtectionEventLocksThePrivateSpaceWithItsReason)
{
    struct Row
    {
        const char *name;
        std::function<void(WorkbenchWindowController &, FakeSessionEvents &)> act;
        std::vector<std::string> reasons;
    };
    // Minimising locks twice with the same reason: once when it is asked for and once when the
    // window system reports it. The second also covers a minimise that did not start in the
    // program.
    const Row rows[] = {
        {"close", [](auto &c, auto &) { c.model().closeWindow(); }, {"关闭 Quorvel 窗口"}},
        {"collapse", [](auto &c, auto &) { c.model().showDesktop(); }, {"收起 Quorvel 窗口"}},
        {"minimise", [](auto &c, auto &) { c.model().minimizeWindow(); }, {"最小化 Quorvel", "最小化 Quorvel"}},
        {"sleep", [](auto &, auto &events) { events.sleep(); }, {"系统保护事件"}},
        {"screens sleep", [](auto &, auto &events) { events.screensSleep(); }, {"系统保护事件"}},
        {"session locked", [](auto &, auto &events) { events.lock(); }, {"系统保护事件"}},
        {"wake and unlock lock nothing",
         [](auto &, auto &events) {
             events.wake();
             events.unlock();
             events.screensWake();
         },
         {}},
    };
    for (const Row &row : rows) {
        // The vault is shared by all rows. Comparing the whole list below also shows that a
        // controller replaced by `make()` no longer answers the session's events, which would add
        // a reason.
        m_vault->reasons.clear();
        WorkbenchWindowController &controller = make();
        showFully();
        row.act(controller, m_sessionEvents);
        // The minimise's window-system answer and the protection events arrive on a later turn.
        if (!row.reasons.empty())
            processUntil([&] { return m_vault->reasons.size() >= row.reasons.size(); });
        // Two more turns after the expected locks, so that one lock too many, or one after waking,
        // has the chance to arrive and fail the comparison.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_vault->reasons, row.reasons) << row.name;
    }
}

TEST_F(WorkbenchWindowControllerTest, TheQuitsSaveAndLockReachOnlyTheModulesRegisteredAsLocking)
{
    struct Row
    {
        const char *name;
        bool vaultRegistered;
        bool writes;
        bool passwordChangeKept;
        bool saved;
        bool pendingChange;
        std::optional<ZazovoruVoda::WorkbenchRoute> page;
    };
    // With no module registered as locking, saving counts as done because nothing is left to
    // write, and there is no page to lead the user to. A kept password change is reported apart
    // from the failed write, so the quit can tell the two cases from each other.
    const Row rows[] = {
        {"written", true, true, false, true, false, ZazovoruVoda::WorkbenchRoute::vault},
        {"left unwritten", true, false, false, false, false, ZazovoruVoda::WorkbenchRoute::vault},
        {"a password change kept", true, false, true, false, true, ZazovoruVoda::WorkbenchRoute::vault},
        {"no module locks", false, true, false, true, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_vault = std::make_shared<RecordingVault>();
        m_vault->writes = row.writes;
        m_vault->passwordChangeKept = row.passwordChangeKept;
        // Kept apart from `m_vault`, which may be set to null just below. The test can then show
        // that an unregistered vault was neither saved nor locked.
        const std::shared_ptr<RecordingVault> vault = m_vault;
        if (!row.vaultRegistered)
            m_vault = nullptr;
        auto log = std::make_shared<WorkbenchShellCallLog>();
        m_cleaning = std::make_shared<FakeWorkbenchShellModule>("cleaning", log);
        WorkbenchWindowController &controller = make();

        EXPECT_EQ(controller.saveLockedModules(), row.saved);
        EXPECT_EQ(controller.hasPendingLockedModuleChange(), row.pendingChange);
        // The page stands for the module that locks, not for a failure: it is the same whether the
        // write succeeded or not.
        EXPECT_EQ(controller.lockedModulePage(), row.page);
        controller.lockModules(QStringLiteral("系统受保护数据不可用"));

        // One save from the one question above. Asking for a pending change, for the page or for
        // the lock must not write again.
        EXPECT_EQ(vault->saves, row.vaultRegistered ? 1 : 0);
        EXPECT_EQ(vault->reasons,
                  row.vaultRegistered ? std::vector<std::string>{"系统受保护数据不可用"} : std::vector<std::string>{});
        EXPECT_EQ(std::count(log->begin(), log->end(), "cleaning.lock:系统受保护数据不可用"), 0)
            << "a module is locked only through its registration's lock";
        m_controller.reset();
    }
}

// ----- Escape and the field editor ------------------------------------------------------------------------------

TEST(WorkbenchCancelWindowTest, OffersOnlyAPlainEscapeToTheWorkbench)
{
    struct Row
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        bool asked;
        bool consumed;
    };
    // Rows with a modifier or another key also have `handled` set to true. The callback would take
    // the key if it were asked, so an unconsumed key there proves that it was not asked.
    const Row rows[] = {
        {"plain Escape, handled", Qt::Key_Escape, Qt::NoModifier, true, true, true},
        {"plain Escape, nothing open", Qt::Key_Escape, Qt::NoModifier, false, true, false},
        {"keypad flag does not count", Qt::Key_Escape, Qt::KeypadModifier, true, true, true},
        {"Shift Escape", Qt::Key_Escape, Qt::ShiftModifier, true, false, false},
        {"Ctrl Escape", Qt::Key_Escape, Qt::ControlModifier, true, false, false},
        {"Alt Escape", Qt::Key_Escape, Qt::AltModifier, true, false, false},
        {"Super Escape", Qt::Key_Escape, Qt::MetaModifier, true, false, false},
        {"another key", Qt::Key_Return, Qt::NoModifier, true, false, false},
    };
    for (const Row &row : rows) {
        WorkbenchCancelWindow window(false);
        int asked = 0;
        // The returned value decides about the key: true consumes it, false lets it go on as if
        // the workbench had not been there.
        window.cancelWorkbenchInteraction = [&] {
            ++asked;
            return row.handled;
        };
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers);
        // A key event starts out accepted. It is ignored first, so that finding it accepted
        // afterwards means the window consumed it.
        press.ignore();
        QApplication::sendEvent(&window, &press);
        EXPECT_EQ(asked > 0, row.asked) << row.name;
        EXPECT_EQ(press.isAccepted(), row.consumed) << row.name;
    }
}

TEST_F(WorkbenchWindowControllerTest, EscapeBelongsToTheWorkbenchOnlyWhileItsWindowShowsWithoutASheet)
{
    WorkbenchWindowController &controller = make();
    EXPECT_FALSE(controller.handleCancel(controller.window())) << "hidden";
    showFully();
    EXPECT_FALSE(controller.handleCancel(nullptr));
    // Another window of the program that has nothing to do with this controller. Its Escape must
    // not be taken for the workbench.
    QWidget stranger;
    EXPECT_FALSE(controller.handleCancel(&stranger));

    QDialog sheet(controller.window());
    // A window-modal dialog whose parent is the workbench window is what the controller takes for
    // a sheet. It has to be visible as well: hiding it further down ends that state at once.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    EXPECT_EQ(controller.attachedSheet(), &sheet);
    EXPECT_TRUE(controller.activeWindowHasSheet());
    EXPECT_FALSE(controller.handleCancel(controller.window())) << "the sheet takes Escape";

    // A show with the sheet up fronts the sheet and leaves the page alone.
    controller.show(ZazovoruVoda::WorkbenchRoute::device, std::nullopt);
    // Changing the page under an open sheet would pull away what the sheet was opened for, so the
    // requested route is dropped while the window still comes forward.
    EXPECT_NE(controller.model().route(), ZazovoruVoda::WorkbenchRoute::device);
    sheet.hide();
    EXPECT_EQ(controller.attachedSheet(), nullptr);
}

TEST_F(WorkbenchWindowControllerTest, ASheetGoesWithTheClosedWindowAndComesBackWithItsInput)
{
    struct Row
    {
        const char *name;
        bool closing;
        std::optional<ZazovoruVoda::WorkbenchRoute> reopenedOn;
    };
    const Row rows[] = {
        {"closed, then reopened from the menu", true, std::nullopt},
        {"collapsed, then reopened on another page", false, ZazovoruVoda::WorkbenchRoute::device},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WorkbenchWindowController &controller = make();
        showFully();
        const auto page = controller.model().route();
        // On the stack with the window as its parent, so it has to be destroyed first. It is: it
        // goes at the end of the row, while the window lives until the next `make()` or
        // `TearDown()`. The other way round the window would delete an object it does not own.
        QDialog sheet(controller.window());
        sheet.setWindowModality(Qt::WindowModal);
        auto *draft = new QLineEdit(QStringLiteral("未保存的草稿"), &sheet);
        // Counts the dialog's `finished` signal. Hiding a dialog does not send it, while `done()`,
        // accepting and rejecting do, so the count tells a hidden sheet from one that was ended
        // with its input lost.
        int finished = 0;
        QObject::connect(&sheet, &QDialog::finished, &sheet, [&finished] { ++finished; });
        sheet.open();
        ASSERT_EQ(controller.attachedSheet(), &sheet);

        controller.dismissWindow(nullptr, row.closing);
        advance(1);
        EXPECT_FALSE(controller.window()->isVisible());
        EXPECT_FALSE(sheet.isVisible()) << "no sheet stays on screen without its window";
        // The controller remembers which sheets it hid, so it can bring back exactly these and not
        // a dialog that was already closed.
        EXPECT_EQ(controller.sheetsHiddenWithWindow(), std::vector<QWidget *>{&sheet});
        EXPECT_EQ(finished, 0) << "hidden, not ended";

        // The page under the hidden sheet waits as it does while the sheet shows: the window comes back with it.
        const auto other = page == ZazovoruVoda::WorkbenchRoute::overview ? ZazovoruVoda::WorkbenchRoute::device
                                                                          : ZazovoruVoda::WorkbenchRoute::overview;
        // `other` is chosen to differ from the current page, otherwise an unchanged route would
        // prove nothing. The request brings window and sheet back, but the page itself stays.
        controller.model().navigate(other);
        EXPECT_EQ(controller.model().route(), page);
        EXPECT_TRUE(controller.window()->isVisible());
        EXPECT_EQ(controller.attachedSheet(), &sheet);

        controller.show(row.reopenedOn, std::nullopt);
        EXPECT_TRUE(controller.window()->isVisible());
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(controller.attachedSheet(), &sheet);
        EXPECT_EQ(draft->text(), QStringLiteral("未保存的草稿"));
        EXPECT_EQ(controller.model().route(), page) << "the page waits for the sheet";
        EXPECT_EQ(finished, 0);
        // The list is emptied when the sheets return; an entry left in it could bring up a dialog
        // that has been finished since.
        EXPECT_TRUE(controller.sheetsHiddenWithWindow().empty());
        sheet.done(QDialog::Rejected);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(WorkbenchWindowControllerTest, TextFieldsUseThePrivateEditorOnlyWhileThePrivateSpaceShows)
{
    WorkbenchWindowController &controller = make();
    CountingEditor editor;
    bool sheetShown = false;
    // The first function says whether a private sheet is showing, the second gives the editor for
    // a field. Either the sheet or the given route is enough for a field to receive the editor.
    controller.setPrivateFieldEditor({[&] { return sheetShown; }, [&](QWidget *) { return &editor; }},
                                     ZazovoruVoda::WorkbenchRoute::vault);
    auto *field = new QLineEdit(controller.rootView());
    auto *other = new QLineEdit(controller.rootView());
    showFully();
    // A widget can hold the keyboard focus only in the active window, and the test depends on real
    // changes of focus.
    QApplication::setActiveWindow(controller.window());

    struct Row
    {
        const char *name;
        ZazovoruVoda::WorkbenchRoute route;
        bool sheet;
        bool usesPrivateEditor;
    };
    const Row rows[] = {
        {"private space page", ZazovoruVoda::WorkbenchRoute::vault, false, true},
        {"another page", ZazovoruVoda::WorkbenchRoute::overview, false, false},
        {"a private sheet over another page", ZazovoruVoda::WorkbenchRoute::overview, true, true},
    };
    for (const Row &row : rows) {
        controller.model().navigate(row.route);
        sheetShown = row.sheet;
        // Focus goes away first, so that `field` gains it anew in each row. Setting it on a widget
        // that already has it would cause no change, and the editor of the row before would stay
        // in place. The route and the sheet flag are set earlier for the same reason.
        other->setFocus();
        field->setFocus();
        ASSERT_TRUE(field->hasFocus()) << row.name;
        // Set to zero after the focus changes, because the filter may have counted those as well.
        // What remains is the key press alone.
        editor.events = 0;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(editor.events > 0, row.usesPrivateEditor) << row.name;
    }
    // The field that loses the focus gives the editor back.
    controller.model().navigate(ZazovoruVoda::WorkbenchRoute::vault);
    field->setFocus();
    other->setFocus();
    editor.events = 0;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(field, &press);
    // The key is sent straight to the field although it has lost the focus. A filter still
    // attached to it would count the event.
    EXPECT_EQ(editor.events, 0);
}

// ----- what the notification router asks -------------------------------------------------------------------------

TEST_F(WorkbenchWindowControllerTest, TheRoutersQuestionsAreAnsweredByTheModel)
{
    WorkbenchWindowController &controller = make();
    EXPECT_FALSE(controller.isPresentingModal());
    bool presented = true;
    WorkbenchModalCoordinator::Presentation dialog;
    dialog.id = QUuid::createUuid();
    // The coordinator asks this function instead of being told of the end. The dialog object
    // itself is not needed, just an id and an answer.
    dialog.isStillPresented = [&] { return presented; };
    controller.model().modals().present(dialog);
    EXPECT_TRUE(controller.isPresentingModal());
    presented = false;
    // The presentation is already over by its own answer, and this call is what takes it out, so
    // the question after it no longer finds a modal.
    controller.removeStalePresentations();
    EXPECT_FALSE(controller.isPresentingModal());

    controller.setToast(QStringLiteral("已打开"));
    EXPECT_EQ(controller.model().toast(), QStringLiteral("已打开"));
    controller.model().navigate(ZazovoruVoda::WorkbenchRoute::network);
    EXPECT_EQ(controller.route(), ZazovoruVoda::WorkbenchRoute::network);
    controller.setDeviceDetail(std::nullopt);
    EXPECT_FALSE(controller.model().deviceDetail().has_value());
    EXPECT_EQ(controller.deviceStatusModel(), nullptr) << "no device module in this workbench";
    EXPECT_FALSE(controller.calendarEditorOpen());
    EXPECT_FALSE(controller.usageHasTransientState());
}

TEST_F(WorkbenchWindowControllerTest, TheDeviceModuleNamesItsModelAsTheSubjectOfABudgetNotification)
{
    // The network page opens the budget only for the device model the notification named; a workbench with the
    // device module must name that model, not none.
    QTemporaryDir folder;
    // Works in a folder of its own and with a default platform. The test keeps its share of the
    // module, so the model's address can still be compared after the list has been moved into the
    // workbench.
    auto device = std::make_shared<DeviceStatusModule>(std::filesystem::path(folder.path().toStdString()) / "Device",
                                                       DeviceStatusModule::Platform{});
    WorkbenchModuleList modules{WorkbenchModuleRegistration::of(DeviceStatusModule::descriptor(), device)};
    auto model =
        std::make_unique<WorkbenchAppModel>(m_owner.get(), std::move(modules), false, WorkbenchAppModelEnvironment{});
    WorkbenchWindowController controller(m_owner, std::move(model), onTheDisplay(), false);

    // Addresses are compared, not contents: the page has to recognise the very model the
    // notification named.
    EXPECT_EQ(controller.deviceStatusModel(), &device->model());
    // This controller is a local one that `TearDown()` knows nothing about, so the model is shut
    // down here, while the module and its folder still exist.
    controller.model().shutdown();
}

} // namespace

} // namespace WorkbenchWindowControllerTestCases

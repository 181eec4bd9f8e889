// The update dialog on a real X server (Xvfb with openbox, a session of this test's own), its keys pressed through
// xdotool as a person presses them, while the update engine keeps telling its state: a button reached by Tab keeps the
// keyboard, and Return does what that button says, not what the phase's primary button does. Runs on the xcb platform
// in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdateDialog.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

namespace QuorvelDarireri {
namespace WorkbenchUpdateDialogOnRealXTestCases {

using TestSupport::processUntil;
using ZazovoruVoda::AppUpdateRelease;
namespace Channel = ZazovoruVoda::AppUpdateChannel;

/// The phase the dialog is in when the person Tabs to 稍后 (the offer, or the install question once downloaded), and
/// what changes meanwhile: the engine tells its state, or the desktop turns dark, a new look for the dialog.
struct Phase
{
    const char *name;
    bool downloaded;
    bool newLook = false;
};

void PrintTo(const Phase &phase, std::ostream *out)
{
    *out << phase.name;
}

class WorkbenchUpdateDialogOnRealX : public testing::TestWithParam<Phase>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        AppUpdateController::Options options;
        options.monitorsNetwork = false;
        options.engineFactory = [this](AppUpdateController &) {
            auto made = std::make_unique<ScriptedAppUpdateEngine>();
            engine = made.get();
            return made;
        };
        const ZazovoruVoda::Json channel{{"CFBundleVersion", "100"},
                                         {"CFBundleShortVersionString", "1.4.2"},
                                         {Channel::kFeedKey, "https://updates.example.org/quorvel/feed.json"},
                                         {Channel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="},
                                         {Channel::kAutomaticChecksKey, false},
                                         {Channel::kAutomaticUpdatingKey, false},
                                         {Channel::kAllowsAutomaticUpdatesKey, false},
                                         {Channel::kVerifyBeforeExtractionKey, true},
                                         {Channel::kRequireSignedFeedKey, true}};
        controller = std::make_unique<AppUpdateController>(defaults, channel, std::move(options));
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("软件更新"));
        WorkbenchEnvironment::apply(window.get(), WorkbenchEnvironmentValues{});
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        host = new WorkbenchModalHost(coordinator, window.get());
        coordinator.setHostWindow(window.get());
        presentation = new WorkbenchUpdatePresentation(
            *controller, [](const QString &) {}, window.get());
        window->setGeometry(40, 40, 900, 700);
        host->setGeometry(0, 0, 900, 700);
        window->show();
        host->raise();
        window->activateWindow();
        ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); })) << "the window takes the keyboard";
    }

    void TearDown() override
    {
        presentation = nullptr;
        window.reset();
    }

    /// A check the person started finds a release with notes.
    void offer()
    {
        AppUpdateRelease release;
        release.build = "101";
        release.version = "2.0.1";
        release.downloadSize = 7'300'000;
        release.notes = {{"更快的启动", std::string("冷启动时间缩短约三成。")}};
        controller->checkForUpdatesNow();
        controller->userCheckStarted([] {});
        controller->didLoadFeed(true);
        controller->updateFound(release, true, 1, [this](AppUpdateChoice choice) { replies.push_back(choice); });
    }

    WorkbenchUpdateDialog *dialog() const { return window->findChild<WorkbenchUpdateDialog *>(); }

    /// The dialog's shown button named `name`.
    QAbstractButton *button(const QString &name) const
    {
        if (dialog() == nullptr)
            return nullptr;
        for (QAbstractButton *each : dialog()->findChildren<QAbstractButton *>())
            if (each->isVisible() && each->accessibleName() == name)
                return each;
        return nullptr;
    }

    bool focusIsOn(const QString &name) const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus != nullptr && focus == button(name);
    }

    QString focusedName() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus == nullptr
                   ? QStringLiteral("nothing")
                   : (focus->accessibleName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                                        : focus->accessibleName());
    }

    QTemporaryDir folder;
    UserDefaults defaults{UserDefaults::locationIn(folder.path().toStdString())};
    std::unique_ptr<AppUpdateController> controller;
    ScriptedAppUpdateEngine *engine = nullptr;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    WorkbenchUpdatePresentation *presentation = nullptr;
    std::vector<AppUpdateChoice> replies;
    TestSupport::RealKeys keys;
};

// 稍后 reached by Tab: the engine tells its state twice (it cannot check, then it can again), or the look changes
// twice, the keyboard stays on 稍后, and Return closes the dialog without downloading or restarting.
TEST_P(WorkbenchUpdateDialogOnRealX, LaterReachedByTabKeepsTheKeyboardWhileTheEngineTellsItsStateAndReturnClosesOnly)
{
    const Phase phase = GetParam();
    offer();
    if (phase.downloaded) {
        ASSERT_TRUE(dialog() != nullptr && dialog()->press(QStringLiteral("下载更新")));
        controller->downloadStarted([] {});
        controller->receiveExpectedLength(1000);
        controller->receiveDownloadData(1000);
        controller->extractionStarted();
        controller->readyToInstall([this](AppUpdateChoice choice) { replies.push_back(choice); });
    }
    const QString primary = phase.downloaded ? QStringLiteral("立即重启") : QStringLiteral("下载更新");
    ASSERT_TRUE(processUntil([&] { return button(QStringLiteral("稍后")) != nullptr && button(primary) != nullptr; }))
        << "the dialog shows no 稍后 and " << primary.toStdString();
    const std::size_t answered = replies.size();
    ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(QStringLiteral("稍后")); }))
        << "Tab never reaches 稍后; the keyboard is on " << focusedName().toStdString();
    for (const bool canCheck : {false, true}) {
        if (phase.newLook) {
            WorkbenchEnvironmentValues look;
            look.appearance =
                canCheck ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
            look.systemLight = canCheck;
            WorkbenchEnvironment::apply(window.get(), look);
        } else {
            engine->setCanCheck(canCheck);
        }
        // Whatever the state's news posted has run once a call posted after it has.
        bool turned = false;
        QMetaObject::invokeMethod(
            qApp, [&turned] { turned = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(processUntil([&] { return turned; }));
        EXPECT_TRUE(focusIsOn(QStringLiteral("稍后")))
            << "the change took the keyboard to " << focusedName().toStdString();
    }
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return !controller->isDialogPresented(); })) << "Return did not close";
    EXPECT_EQ(replies.size(), answered) << "Return answered the update instead of leaving it for later";
    EXPECT_NE(controller->phase(), AppUpdatePhase::downloading);
    EXPECT_NE(controller->phase(), AppUpdatePhase::installing);
}

INSTANTIATE_TEST_SUITE_P(Phases, WorkbenchUpdateDialogOnRealX,
                         testing::Values(Phase{"offer", false}, Phase{"installQuestion", true},
                                         Phase{"installQuestionInANewLook", true, true}),
                         [](const testing::TestParamInfo<Phase> &info) { return std::string(info.param.name); });

} // namespace WorkbenchUpdateDialogOnRealXTestCases
} // namespace QuorvelDarireri

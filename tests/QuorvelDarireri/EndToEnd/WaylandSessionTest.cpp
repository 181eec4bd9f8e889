// The program on a Wayland session of its own: sway headless as the display (see
// QUORVEL_SESSION_WAYLAND in scripts/with-desktop-session.sh) and Qt's Wayland platform. The launcher panel and a
// dialog open and close there and take typed text; the real executable opens its workbench and the panel, and ends
// on SIGTERM; nothing warns on standard error.
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <cstdlib>
#include <functional>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace WaylandSessionTestCases {

namespace {

template <class Predicate> bool serveUntil(Predicate done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        TestSupport::serveEvents();
    return done();
}

/// Every warning Qt reports while it lives (the platform plugin's included).
class WarningRecorder
{
public:
    WarningRecorder()
    {
        s_warnings.clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                s_warnings.append(text);
        });
    }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }
    const QStringList &warnings() const { return s_warnings; }

private:
    static inline QStringList s_warnings;
    QtMessageHandler m_previous = nullptr;
};

/// How many windows of the process `pid` the compositor maps (has a drawn frame of), as sway's tree lists them.
int mappedWindowsOf(qint64 pid)
{
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r")});
    if (!swaymsg.waitForFinished(10000) || swaymsg.exitStatus() != QProcess::NormalExit || swaymsg.exitCode() != 0)
        return -1;
    int count = 0;
    std::function<void(const QJsonObject &)> visit = [&](const QJsonObject &node) {
        if (node.value("pid").toInteger(-1) == pid)
            ++count;
        for (const char *children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue &child : node.value(children).toArray())
                visit(child.toObject());
        }
    };
    visit(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object());
    return count;
}

void requireWayland()
{
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr)
        << "This test runs on a Wayland compositor: run it through QUORVEL_SESSION_WAYLAND=sway "
           "scripts/with-desktop-session.sh";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

TEST(LauncherOnWayland, ThePanelAndADialogOpenCloseAndTakeTypedText)
{
    requireWayland();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    WarningRecorder recorder;

    DarireriLaunchFixture fixture;
    FakeHotKeyRegistry registry;
    DarireriConfiguration configuration;
    configuration.settings.defaultView = DarireriDefaultView::applications;
    configuration.settings.defaultSearchInputMode = SearchInputMode::text;
    ConfigurationStore(fixture.configurationFile()).save(configuration);
    DarireriControllerEnvironment environment = fixture.environment();
    environment.hotKeyRegistry = &registry;
    DarireriController controller(environment, fixture.dataDirectory());
    controller.testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
    controller.startupActions().applicationDidFinishLaunching();

    controller.show();
    ASSERT_TRUE(controller.views().panel);
    ASSERT_TRUE(serveUntil([&] {
        return controller.views().panel->windowHandle() != nullptr &&
               controller.views().panel->windowHandle()->isExposed();
    })) << "the compositor never showed the panel";
    ASSERT_TRUE(controller.views().searchInput);
    EXPECT_EQ(controller.views().panel->focusWidget(), controller.views().searchInput.data())
        << "the search field has the focus";
    // The keys go to the panel's window as the compositor would send them, and the field with the focus takes them.
    QTest::keyClicks(controller.views().panel->focusWidget(), QStringLiteral("zebra"));
    EXPECT_EQ(controller.views().searchInput->text(), QStringLiteral("zebra"));

    // A dialog over the panel opens and closes on the compositor too.
    QMessageBox dialog(QMessageBox::Information, QStringLiteral("Quorvel"), QStringLiteral("测试对话框"),
                       QMessageBox::Ok);
    dialog.show();
    ASSERT_TRUE(serveUntil([&] { return dialog.windowHandle() != nullptr && dialog.windowHandle()->isExposed(); }))
        << "the compositor never showed the dialog";
    // The key closes the dialog and the panel hides once the windows show their last frames, as after a user's look.
    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(serveUntil([&] { return !dialog.isVisible(); }));

    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    controller.presentationActions().hide(false);
    EXPECT_TRUE(serveUntil([&] { return !controller.views().panel->isVisible(); }));
    controller.quitActions().applicationWillTerminate();
    EXPECT_TRUE(recorder.warnings().isEmpty()) << recorder.warnings().join('\n').toStdString();
}

TEST(LauncherOnWayland, TheProgramOpensItsWorkbenchAndPanelAndEndsOnSigterm)
{
    requireWayland();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcessEnvironment environment = TestSupport::spawnedProgramEnvironment(QDir(root.path()));
    // The program's runtime folder is its own: the compositor is named by its socket's whole path.
    environment.insert("WAYLAND_DISPLAY",
                       QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(qEnvironmentVariable("WAYLAND_DISPLAY")));
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    const QString program = QString::fromStdString(ZazovoruVodaTests::TestPaths::executable());

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = QDir(root.path()).filePath("runtime/quorvel/local.quorvel.darireri.socket");
    ASSERT_TRUE(TestSupport::pollUntil([&] { return QFile::exists(socket); }, 30000))
        << "the program never listened: " << first.readAllStandardError().toStdString();

    // A desktop shortcut's `quorvel --launcher`, with the token the desktop gives it, reaches the running instance.
    QProcess second;
    QProcessEnvironment secondEnvironment = environment;
    secondEnvironment.insert("XDG_ACTIVATION_TOKEN", "weston-test-token");
    second.setProcessEnvironment(secondEnvironment);
    second.start(program, {"--launcher"});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QString secondErrors = QString::fromUtf8(second.readAllStandardError());
    EXPECT_EQ(second.exitCode(), 0) << secondErrors.toStdString();
    EXPECT_TRUE(secondErrors.trimmed().isEmpty()) << secondErrors.toStdString();

    // The workbench and the panel are drawn on the compositor before the program is asked to end.
    EXPECT_TRUE(TestSupport::pollUntil([&] { return mappedWindowsOf(first.processId()) >= 2; }, 30000))
        << "the compositor never showed both windows: " << mappedWindowsOf(first.processId()) << " shown";
    EXPECT_EQ(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000)) << "the program did not end on SIGTERM";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QString errors = QString::fromUtf8(first.readAllStandardError());
    EXPECT_TRUE(errors.trimmed().isEmpty()) << errors.toStdString();
}

} // namespace

} // namespace WaylandSessionTestCases

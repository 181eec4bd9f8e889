// The launcher's windows on a real X server (Xvfb with openbox, a session of this test's own): the panel, the card
// beside it and the questions asked about them, as the window manager stacks them and hands them the keyboard. The
// launcher is made as the program makes it, with the real card host, the real global hot keys and the real window
// activation; keys and clicks come from xdotool through XTest. What is on top is read from the window manager's own
// stacking list (_NET_CLIENT_LIST_STACKING) and its active window, as another client reads them.
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingTypeChooser.h"
#include "QuorvelDarireri/Editors/BindingTypeRow.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fakes/FakeApplicationProcesses.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace LauncherWindowsOnRealXTestCases {

namespace {

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;
using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireri::TestSupport::xdotool;
using QuorvelDarireri::TestSupport::xdotoolWindow;

/// The launcher's own hot key in the test's configuration: Control, Alt and the key J.
const BindingHotKey kLauncherHotKey{38, true, true, false, false};

/// The windows the window manager manages, bottom first.
std::vector<quint64> stackingOrder()
{
    QProcess run;
    run.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!run.waitForFinished(15000))
        return {};
    std::vector<quint64> windows;
    const QString printed = QString::fromLatin1(run.readAllStandardOutput());
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = hex.globalMatch(printed); match.hasNext();)
        windows.push_back(match.next().captured().toULongLong(nullptr, 16));
    return windows;
}

/// Whether the window manager stacks `upper` above `lower` (both managed).
bool stackedAbove(const QWidget &upper, const QWidget &lower)
{
    const std::vector<quint64> order = stackingOrder();
    const auto at = [&](const QWidget &widget) { return std::find(order.begin(), order.end(), widget.winId()); };
    return at(upper) != order.end() && at(lower) != order.end() && at(upper) > at(lower);
}

bool activeOnTheServer(const QWidget &widget)
{
    return xdotoolWindow(QStringLiteral("getactivewindow")) == quint64(widget.winId());
}

bool press(const QString &keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}).has_value();
}

bool typeText(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}).has_value();
}

/// A click of the pointer's first button in the middle of `widget`, on the screen, the pointer coming to it as a
/// hand moves it (a pointer standing still over a window mapped beneath it gives the window no motion). The server
/// takes XTest's events in order, so the press lands where the pointer moved (`--sync` would wait for ever for a
/// pointer that stands there already).
bool clickOn(const QWidget &widget)
{
    // A window just shown is placed by the window manager a moment later: the press waits until the server has it
    // where the program put it, else it lands on whatever lay there before.
    const QWidget *window = widget.window();
    const auto placed = [window] {
        const std::optional<QString> printed =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window->winId())});
        return printed && printed->contains(QStringLiteral("X=%1\n").arg(window->geometry().x())) &&
               printed->contains(QStringLiteral("Y=%1\n").arg(window->geometry().y()));
    };
    if (!processUntil(placed))
        return false;
    const QPoint centre = widget.mapToGlobal(widget.rect().center());
    return xdotool({QStringLiteral("mousemove"), QString::number(centre.x() - 3), QString::number(centre.y() - 2),
                    QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                    QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

QFileDialog *shownFileDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

/// The launcher over a temporary folder with its keys view, no bindings but key S bound to a Shell script that was
/// deleted, summoned by its hot key.
class LauncherWindowsOnRealX : public testing::Test
{
public:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        ASSERT_TRUE(hotKeys.isAvailable());
        DarireriConfiguration configuration;
        configuration.bindings.clear();
        configuration.settings.defaultView = DarireriDefaultView::keys;
        configuration.settings.display = DisplayMode::full;
        configuration.settings.darireriHotKey = kLauncherHotKey;
        const std::filesystem::path script = fixture.folder.write("scripts/backup.sh", "#!/bin/sh\nexit 0\n");
        LaunchTarget gone;
        gone.kind = TargetKind::shell;
        gone.name = "backup.sh";
        gone.location = script.string();
        configuration.bindings["S"] = KeyBinding{gone, ""};
        std::filesystem::remove(script);
        ConfigurationStore(fixture.configurationFile()).save(configuration);

        DarireriControllerEnvironment environment = fixture.environment();
        environment.hotKeyRegistry = &hotKeys;
        environment.windowActivation = &activation;
        DarireriFallbackServices *services = &fallback;
        const FakeApplicationProcesses *running = &processes;
        environment.makeEditing = [services, running](DarireriController &made) -> std::unique_ptr<DarireriEditing> {
            return DarireriEditorPlatform::makeHost(made, *made.services().targetResolver,
                                                    *made.services().commandRunner, *running, services->fileManager(),
                                                    services->applicationFolders());
        };
        controller = std::make_unique<DarireriController>(environment, fixture.dataDirectory());
        controller->testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
        controller->startupActions().applicationDidFinishLaunching();
        ASSERT_TRUE(panel());
        ASSERT_TRUE(processUntil([&] { return !controller->isScanning(); })) << "the first scan never ended";
        // The grab is in place once launching has finished; the hot key shows the panel as the user summons it.
        ASSERT_TRUE(processUntil([&] {
            if (!panel()->isVisible())
                press(QStringLiteral("ctrl+alt+j"));
            for (int turn = 0; turn < 20 && !panel()->isActiveWindow(); ++turn)
                TestSupport::serveEvents(std::chrono::milliseconds(20));
            return panel()->isVisible() && panel()->isActiveWindow();
        })) << "the hot key never showed the panel with the keyboard";
    }

    void TearDown() override
    {
        if (controller)
            controller->quitActions().applicationWillTerminate();
    }

    DarireriPanel *panel() const { return controller->views().panel; }
    DarireriEditorHost *host() const { return dynamic_cast<DarireriEditorHost *>(controller->views().editing.get()); }
    BindingForm *form() const { return host() ? host()->bindingForm() : nullptr; }

    /// The chooser of key 1, opened by typing the key in the keys view.
    BindingTypeChooser *openChooser()
    {
        if (!press(QStringLiteral("1")))
            return nullptr;
        BindingTypeChooser *chooser = nullptr;
        processUntil([&] {
            chooser = host() ? qobject_cast<BindingTypeChooser *>(host()->openCard()) : nullptr;
            return chooser && host()->editorPanel() && host()->editorPanel()->isActiveWindow();
        });
        if (!(chooser && host()->editorPanel() && host()->editorPanel()->isActiveWindow()))
            ADD_FAILURE() << "the chooser did not open with the keys: chooser " << (chooser != nullptr)
                          << " server active " << xdotoolWindow(QStringLiteral("getactivewindow")).value_or(0)
                          << " panel " << panel()->winId() << " panel active " << panel()->isActiveWindow() << " card "
                          << (host()->openCard() ? host()->openCard()->metaObject()->className() : "none");
        return chooser && host()->editorPanel() && host()->editorPanel()->isActiveWindow() ? chooser : nullptr;
    }

    /// The web form of key 1, opened from the chooser by the keyboard: Down to the row "网页", then Return.
    BindingForm *openWebForm()
    {
        BindingTypeChooser *chooser = openChooser();
        if (!chooser)
            return nullptr;
        const auto focusedKind = [] {
            auto *row = qobject_cast<BindingTypeRow *>(QApplication::focusWidget());
            return row ? std::optional<TargetKind>(row->kind()) : std::nullopt;
        };
        for (int step = 0; step < 6 && focusedKind() != TargetKind::web; ++step) {
            const std::optional<TargetKind> before = focusedKind();
            press(QStringLiteral("Down"));
            processUntil([&] { return focusedKind() != before; });
        }
        if (focusedKind() != TargetKind::web || !press(QStringLiteral("Return")))
            return nullptr;
        processUntil([&] {
            return form() && form()->kind() == TargetKind::web && host()->editorPanel()->isActiveWindow() &&
                   form()->aliasField()->hasFocus();
        });
        if (!(form() && form()->kind() == TargetKind::web && form()->aliasField()->hasFocus()))
            ADD_FAILURE() << "the web form did not open with the keys: form " << (form() != nullptr) << " card "
                          << (host()->openCard() ? host()->openCard()->metaObject()->className() : "none") << " focus "
                          << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                          : "none")
                          << " active "
                          << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                           : "none");
        return form() && form()->kind() == TargetKind::web && form()->aliasField()->hasFocus() ? form() : nullptr;
    }

    DarireriLaunchFixture fixture;
    XcbHotKeyRegistry hotKeys;
    XcbWindowActivation activation;
    DarireriFallbackServices fallback;
    FakeApplicationProcesses processes;
    std::unique_ptr<DarireriController> controller;
};

TEST_F(LauncherWindowsOnRealX, TheQuitQuestionAboutAnUnsavedCardStandsAboveThePanelAndTheCardInTheGivenOrder)
{
    BindingForm *web = openWebForm();
    ASSERT_TRUE(web) << "the web form never opened";
    ASSERT_TRUE(typeText(QStringLiteral("Docs")));
    ASSERT_TRUE(processUntil([&] { return web->aliasField()->text() == QStringLiteral("Docs"); }));
    QPointer<DarireriPanel> card = host()->editorPanel();

    // While the question is open its own loop runs: what the user sees and presses happens in there.
    bool asked = false;
    QTimer::singleShot(0, [&] {
        QDialog *box = nullptr;
        const bool shown = processUntil([&] {
            box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            return box && box->isVisible() && box->isActiveWindow() && activeOnTheServer(*box);
        });
        if (!box)
            return;
        asked = true;
        EXPECT_TRUE(shown) << "the question never took the keyboard";
        EXPECT_EQ(box->windowTitle(), QStringLiteral("还有未保存的修改"));
        // The workbench's own dialog, as every other question: its frame's title row and close button, no title bar
        // of the window manager (Motif hints: decorations given, none wanted).
        const auto *frame = box->findChild<WorkbenchDialogFrame *>();
        EXPECT_TRUE(frame && frame->title() == QStringLiteral("还有未保存的修改")) << "the question is no kit dialog";
        QProcess hints;
        hints.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(box->winId()), QStringLiteral("_MOTIF_WM_HINTS")});
        EXPECT_TRUE(hints.waitForFinished(15000));
        // flags, functions, decorations, …: the decorations flag (2) set and no decoration asked for.
        const QString printed = QString::fromLatin1(hints.readAllStandardOutput());
        const QStringList values = printed.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        EXPECT_TRUE(values.size() >= 3 && (values[0].trimmed().toUInt(nullptr, 16) & 2) != 0 &&
                    values[2].trimmed().toUInt(nullptr, 16) == 0)
            << "the window manager draws its title bar over the question: " << printed.toStdString();
        EXPECT_TRUE(processUntil([&] { return stackedAbove(*box, *panel()) && card && stackedAbove(*box, *card); }))
            << "the question lies beneath the launcher panel or its card";
        auto buttons = box->findChildren<QPushButton *>();
        std::sort(buttons.begin(), buttons.end(), [](const QPushButton *a, const QPushButton *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        QStringList titles;
        // The answers; the frame's close button carries a symbol, no text.
        for (const QPushButton *button : buttons)
            if (button->isVisible() && !button->text().isEmpty())
                titles << button->text();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("保存并退出"), QStringLiteral("继续编辑"),
                                       QStringLiteral("放弃并退出")}));
        // From the first answer, Tab goes to the next one as it stands: "继续编辑".
        press(QStringLiteral("Tab"));
        EXPECT_TRUE(processUntil([&] {
            auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
            return focused && focused->text() == QStringLiteral("继续编辑");
        })) << "Tab from 保存并退出 reached "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        press(QStringLiteral("Return"));
        processUntil([&] { return !box->isVisible(); });
        if (box->isVisible())
            box->reject();
    });
    const bool quitAllowed = controller->quitActions().resolveUnsavedChangesBeforeQuit();
    ASSERT_TRUE(asked) << "no question was asked";
    EXPECT_FALSE(quitAllowed) << "Tab and Return discarded the edit and quit";
    ASSERT_EQ(form(), web) << "the form closed";
    EXPECT_EQ(web->aliasField()->text(), QStringLiteral("Docs"));
    EXPECT_TRUE(processUntil([&] { return card && card->isActiveWindow(); })) << "the card did not get the keys back";
}

/// Ctrl+Q is the application menu's 退出 Quorvel, which answers in every window of the program: typed in the
/// launcher it asks to quit as the menu does.
TEST_F(LauncherWindowsOnRealX, CtrlQInTheLauncherAsksToQuitAsTheMenusQuitDoes)
{
    ASSERT_TRUE(press(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(processUntil([&] { return fixture.workbench && fixture.workbench->quitRequests == 1; }))
        << "Ctrl+Q in the launcher asked nothing";
}

/// Typed in a card with an edit, Ctrl+Q asks to quit too; the card asks first and keeps its edit.
TEST_F(LauncherWindowsOnRealX, CtrlQInACardWithAnEditAsksToQuitAndTheCardKeepsItsEdit)
{
    // The workbench the person may have come from is there: the quit asks there even while the card stays.
    ASSERT_TRUE(controller->ensureWorkbenchController());
    ASSERT_TRUE(fixture.workbench);
    BindingForm *web = openWebForm();
    ASSERT_TRUE(web) << "the web form never opened";
    ASSERT_TRUE(typeText(QStringLiteral("Docs")));
    ASSERT_TRUE(processUntil([&] { return web->aliasField()->text() == QStringLiteral("Docs"); }));
    ASSERT_TRUE(press(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(processUntil([&] { return fixture.workbench->quitRequests == 1; }))
        << "Ctrl+Q in the card asked nothing";
    EXPECT_TRUE(processUntil([&] { return web->confirmation() && web->confirmation()->isVisible(); }))
        << "the card did not ask before the quit";
    ASSERT_EQ(form(), web) << "the card closed with its edit";
    EXPECT_EQ(web->aliasField()->text(), QStringLiteral("Docs"));
}

TEST_F(LauncherWindowsOnRealX, HidingAndShowingTheLauncherBringsAnOpenCardBackAboveThePanelWithTheKeys)
{
    struct Case
    {
        const char *name;
        std::function<bool(LauncherWindowsOnRealX &)> open;
        /// A press on the card after the launcher came back, and whether the card took it.
        std::function<bool(LauncherWindowsOnRealX &)> reachesTheCard;
    };
    const Case cases[] = {
        {"the type chooser", [](LauncherWindowsOnRealX &test) { return test.openChooser() != nullptr; },
         [](LauncherWindowsOnRealX &test) {
             QWidget *before = QApplication::focusWidget();
             press(QStringLiteral("Down"));
             return processUntil([&] {
                 auto *row = qobject_cast<BindingTypeRow *>(QApplication::focusWidget());
                 return row && row != before && row->window() == test.host()->editorPanel();
             });
         }},
        {"a half-filled web form",
         [](LauncherWindowsOnRealX &test) {
             BindingForm *web = test.openWebForm();
             return web && typeText(QStringLiteral("Keep")) &&
                    processUntil([&] { return web->aliasField()->text() == QStringLiteral("Keep"); });
         },
         [](LauncherWindowsOnRealX &test) {
             typeText(QStringLiteral("Z"));
             return processUntil(
                 [&] { return test.form() && test.form()->aliasField()->text() == QStringLiteral("KeepZ"); });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.open(*this)) << "the card never opened";
        QPointer<DarireriPanel> card = host()->editorPanel();
        ASSERT_TRUE(card);
        ASSERT_TRUE(processUntil([&] { return stackedAbove(*card, *panel()); })) << "the card opened beneath";

        ASSERT_TRUE(press(QStringLiteral("ctrl+alt+j")));
        ASSERT_TRUE(processUntil([&] { return !panel()->isVisible() && card && !card->isVisible(); }))
            << "the hot key did not hide the launcher and its card";
        ASSERT_TRUE(press(QStringLiteral("ctrl+alt+j")));
        ASSERT_TRUE(processUntil([&] { return panel()->isVisible() && card && card->isVisible(); }))
            << "the hot key did not bring the launcher and its card back";

        EXPECT_TRUE(processUntil([&] { return card && stackedAbove(*card, *panel()); }))
            << "the card came back beneath the launcher panel";
        EXPECT_TRUE(processUntil([&] { return card && card->isActiveWindow() && activeOnTheServer(*card); }))
            << "the keys stayed with the launcher panel";
        EXPECT_TRUE(c.reachesTheCard(*this)) << "a key pressed did not reach the card";
        host()->closeEditor(true);
        ASSERT_TRUE(processUntil([&] { return panel()->isActiveWindow(); }));
    }
}

TEST_F(LauncherWindowsOnRealX, CancelEscapeAndTheCloseButtonOfTheWebFormAgree)
{
    struct Case
    {
        const char *name;
        bool edited;
        /// How the user asks to close: a click on a button of the form (none: Escape).
        std::function<QWidget *(BindingForm &)> button;
    };
    const auto cancel = [](BindingForm &web) { return web.fieldControls().at(3).data(); };
    const auto closeBox = [](BindingForm &web) { return web.headerControls().back().data(); };
    const Case cases[] = {
        {"取消 on an untouched form", false, cancel}, {"Escape on an untouched form", false, nullptr},
        {"× on an untouched form", false, closeBox},  {"取消 after typing", true, cancel},
        {"Escape after typing", true, nullptr},       {"× after typing", true, closeBox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<BindingForm> web = openWebForm();
        ASSERT_TRUE(web) << "the web form never opened";
        if (c.edited) {
            // Typed into the address, the field a user fills last before giving up.
            web->bodyEditor()->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(processUntil([&] { return web->bodyEditor()->hasFocus(); }));
            ASSERT_TRUE(typeText(QStringLiteral("https://docs.example.com/")));
            ASSERT_TRUE(processUntil([&] { return web->hasUnsavedChanges(); }));
        }
        if (c.button) {
            QWidget *button = c.button(*web);
            ASSERT_TRUE(button && button->isVisible());
            ASSERT_TRUE(clickOn(*button));
        } else {
            ASSERT_TRUE(press(QStringLiteral("Escape")));
        }
        if (c.edited) {
            EXPECT_TRUE(processUntil([&] { return web && web->confirmation() && web->confirmation()->isVisible(); }))
                << "the first request did not ask to discard the edit";
            EXPECT_TRUE(web && form() == web) << "the edited form closed unasked";
            // The user discards: "放弃修改" closes the form.
            QPushButton *discard = nullptr;
            if (web && web->confirmation())
                for (QPushButton *button : web->confirmation()->findChildren<QPushButton *>())
                    if (button->text() == QStringLiteral("放弃修改"))
                        discard = button;
            ASSERT_TRUE(discard) << "the question has no 放弃修改";
            ASSERT_TRUE(clickOn(*discard));
        } else {
            EXPECT_TRUE(processUntil([&] { return !host()->hasOpenCard(); })) << "the first request did not close it";
        }
        ASSERT_TRUE(processUntil([&] { return !host()->hasOpenCard() && panel()->isActiveWindow(); }));
    }
}

TEST_F(LauncherWindowsOnRealX, AKeyWhoseScriptIsGoneSaysSoBeforeItsChooserOpens)
{
    // Typed in the keys view, the key's target is missing: its form opens in place of the launch.
    ASSERT_TRUE(press(QStringLiteral("s")));
    EXPECT_TRUE(processUntil([&] { return form() || shownFileDialog(); }));
    QPointer<BindingForm> shell = form();
    ASSERT_TRUE(shell && shell->kind() == TargetKind::shell);
    EXPECT_EQ(shownFileDialog(), nullptr) << "the chooser opened at once, with no word why";
    ASSERT_TRUE(processUntil([&] { return host()->editorPanel() && host()->editorPanel()->isActiveWindow(); }))
        << "the form is not in view with the keys";
    ASSERT_TRUE(shell->errorLabel());
    EXPECT_EQ(shell->errorLabel()->text(), QStringLiteral("目标已移动或不可访问，请重新选择。"));
    EXPECT_TRUE(shell->errorLabel()->isVisible());

    // "重新选择" has the keys: Return opens the chooser; cancelling it closes the form and keeps the binding.
    auto *again = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    ASSERT_TRUE(again) << "no button has the keys";
    EXPECT_EQ(again->text(), QStringLiteral("重新选择"));
    ASSERT_TRUE(press(QStringLiteral("Return")));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(processUntil([&] {
        dialog = shownFileDialog();
        return dialog && dialog->isActiveWindow();
    })) << "Return did not open the chooser";
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择 Shell 脚本"));
    ASSERT_TRUE(press(QStringLiteral("Escape")));
    EXPECT_TRUE(processUntil([&] { return !shownFileDialog() && !host()->hasOpenCard(); }));
    EXPECT_EQ(controller->configuration().bindings.count("S"), 1u);
}

} // namespace

} // namespace LauncherWindowsOnRealXTestCases

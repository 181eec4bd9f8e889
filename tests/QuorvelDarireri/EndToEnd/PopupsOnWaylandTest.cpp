// The launcher panel and the kit's pop-ups on a Wayland compositor with a seat (sway headless, and some again on
// mutter headless: see QUORVEL_SESSION_WAYLAND in scripts/with-desktop-session.sh), where the compositor places
// every top-level: the
// panel has one fixed size (min = max), which tiling compositors float whole; the choice list, the content popup
// and the launcher's editor cards are pop-ups of the window of their control (a `Qt::Popup` with that window as
// transient parent, the compositor's xdg_popup), placed under their control relative to that window, and they take
// keys and presses as before. Input goes through the windows, as the compositor hands it to the program.
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingTypeChooser.h"
#include "QuorvelDarireri/Editors/BindingTypeRow.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fakes/FakeApplicationProcesses.h"
#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/WaylandSeat.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace PopupsOnWaylandTestCases {

namespace {

template <class Predicate> bool serveUntil(Predicate done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        TestSupport::serveEvents();
    return done();
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void requireWayland()
{
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr)
        << "This test runs on a Wayland compositor: run it through QUORVEL_SESSION_WAYLAND=sway "
           "scripts/with-desktop-session.sh";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

bool exposed(const QWidget &widget)
{
    return widget.windowHandle() != nullptr && widget.windowHandle()->isExposed();
}

/// The question asked over the launcher once it is up with the keyboard (and `beside` is up too, where given: the
/// compositor tells each window it is up in its own time), or what stands as the question when the wait ends.
QDialog *shownQuestion(const QWidget *beside = nullptr)
{
    QDialog *box = nullptr;
    serveUntil([&] {
        box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return box && exposed(*box) && QGuiApplication::focusWindow() == box->windowHandle() &&
               (beside == nullptr || exposed(*beside));
    });
    return box;
}

/// A press and, once the program has handled it, its release, given to `window` at `point` of it, as the
/// compositor hands them over, once the windows show their last frames (see waitForEveryPresentedFrame).
void clickWindow(QWindow *window, QPoint point)
{
    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    QTest::mousePress(window, Qt::LeftButton, {}, point);
    settle();
    QTest::mouseRelease(window, Qt::LeftButton, {}, point);
    settle();
}

/// A key given to `window`, as the compositor hands it over, once the windows show their last frames.
void typeKey(QWindow *window, Qt::Key key)
{
    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    QTest::keyClick(window, key);
}

/// Where `widget` lies in its window's coordinates.
QPoint inWindow(const QWidget *widget, QPoint point)
{
    return widget->mapTo(widget->window(), point);
}

/// Types one key that does nothing on the seat's keyboard (see TestSupport::WaylandSeat), as the compositor hands it
/// to the window with the keyboard, and waits until `window` has it. Qt's Wayland platform makes a `Qt::Popup` the
/// compositor's pop-up (an xdg_popup that takes the input while it is open) only once the program has had input from
/// the seat, as it has had from the user's press or key before any pop-up of theirs opens; the tests' own presses are
/// made in the program and never pass the compositor, and without this each pop-up would be a window of its own,
/// between which the compositor moves the keyboard at its own pace.
bool typeOnTheSeat(QWindow *window)
{
    class KeySeen : public QObject
    {
    public:
        bool seen = false;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent *>(event)->key() == TestSupport::WaylandSeat::quietKey().key)
                seen = true;
            return false;
        }
    };
    KeySeen key;
    window->installEventFilter(&key);
    const bool typed = TestSupport::WaylandSeat::shared().type(TestSupport::WaylandSeat::quietKey().name) &&
                       serveUntil([&] { return key.seen; });
    window->removeEventFilter(&key);
    return typed;
}

/// Types `key` (an xkb key name) on the seat's keyboard, as the compositor hands it to the window with the keyboard.
bool typeKeyOnTheSeat(const char *key)
{
    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    return TestSupport::WaylandSeat::shared().type(key);
}

/// A pop-up of `parent`: its own window type, `parent`'s window as its transient parent, and where it lies
/// relative to `parent`'s window (the place the compositor is told). The windows' own frames say it: Qt's Wayland
/// platform keeps every top-level at its screen's corner, whatever position the widget was given.
struct PopupFacts
{
    Qt::WindowType type = Qt::Widget;
    bool parentedToWindow = false;
    QPoint offset;
};

PopupFacts factsOf(const QWidget &popup, const QWidget &parent)
{
    PopupFacts facts;
    facts.type = popup.windowType();
    facts.parentedToWindow = popup.windowHandle() != nullptr && parent.windowHandle() != nullptr &&
                             popup.windowHandle()->transientParent() == parent.windowHandle();
    if (popup.windowHandle() != nullptr && parent.windowHandle() != nullptr)
        facts.offset = popup.windowHandle()->geometry().topLeft() - parent.windowHandle()->geometry().topLeft();
    return facts;
}

/// The program's window titled `title` as sway's tree has it (`swaymsg -t get_tree`): whether sway floats it, and its
/// frame on the output; nothing when sway has no such window.
struct SwayView
{
    bool floating = false;
    QRect rect;
};

std::string describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

std::optional<SwayView> swayView(const QString &title)
{
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"),
                  {QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("--raw")});
    if (!swaymsg.waitForFinished(10000) || swaymsg.exitCode() != 0)
        return std::nullopt;
    const QJsonObject tree = QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object();
    std::optional<SwayView> found;
    std::function<void(const QJsonObject &, bool)> walk = [&](const QJsonObject &node, bool floating) {
        if (node.value("pid").toInteger() == QCoreApplication::applicationPid() &&
            node.value("name").toString() == title) {
            const QJsonObject rect = node.value("rect").toObject();
            found = SwayView{floating, QRect(rect.value("x").toInt(), rect.value("y").toInt(),
                                             rect.value("width").toInt(), rect.value("height").toInt())};
        }
        for (const QJsonValue child : node.value("nodes").toArray())
            walk(child.toObject(), floating);
        for (const QJsonValue child : node.value("floating_nodes").toArray())
            walk(child.toObject(), true);
    };
    walk(tree, false);
    return found;
}

QList<WBSelectOption> threeOptions()
{
    return {WBSelectOption{1, QStringLiteral("一")}, WBSelectOption{2, QStringLiteral("二")},
            WBSelectOption{3, QStringLiteral("三")}};
}

/// A shown window of the workbench's kind holding a select and the toggle of a popover near the top, and a plain
/// button elsewhere.
class KitPopupsOnWayland : public testing::Test
{
protected:
    void SetUp() override
    {
        requireWayland();
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<QWidget>();
        window->resize(500, 400);
        select = new WBSelect(QStringLiteral("间隔"), 2, threeOptions());
        select->setParent(window.get());
        select->setGeometry(20, 20, 160, 32);
        toggle = new QPushButton(QStringLiteral("外观"), window.get());
        toggle->setGeometry(300, 20, 80, 32);
        other = new QPushButton(QStringLiteral("别处"), window.get());
        other->setGeometry(250, 300, 100, 32);
        window->show();
        ASSERT_TRUE(serveUntil([&] { return exposed(*window); })) << "the compositor never showed the window";
        ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }))
            << "the compositor never gave the window the keyboard";
        ASSERT_TRUE(typeOnTheSeat(window->windowHandle())) << "a key typed on the seat never reached the window";
    }

    WBPopoverAnchor *attachPopover()
    {
        auto *anchor = workbenchPopover(
            toggle,
            [] {
                auto *content = new QLabel(QStringLiteral("内容"));
                content->setMinimumHeight(60);
                return content;
            },
            240, Qt::AlignLeading);
        QObject::connect(toggle, &QPushButton::clicked, anchor,
                         [anchor] { anchor->setPresented(!anchor->isPresented()); });
        return anchor;
    }

    void TearDown() override
    {
        // The window goes right after its last repaint: see waitForPresentedFrames.
        if (window) {
            EXPECT_TRUE(TestSupport::waitForPresentedFrames(*window));
        }
    }

    std::unique_ptr<QWidget> window;
    WBSelect *select = nullptr;
    QPushButton *toggle = nullptr;
    QPushButton *other = nullptr;
};

TEST_F(KitPopupsOnWayland, TheChoiceListIsAPopupOfItsWindowUnderItsButtonAndTakesTheKeys)
{
    WBPopUpButton *button = select->button();
    QSignalSpy changed(select, &WBSelect::selectionChanged);
    clickWindow(window->windowHandle(), inWindow(button, QPoint(20, 16)));
    QPointer<WBChoicePopup> popup = button->choicePanel();
    ASSERT_FALSE(popup.isNull()) << "a press on the button opens its list";
    ASSERT_TRUE(serveUntil([&] { return popup && exposed(*popup); })) << "the compositor never showed the list";
    const PopupFacts facts = factsOf(*popup, *window);
    EXPECT_EQ(facts.type, Qt::Popup);
    EXPECT_TRUE(facts.parentedToWindow) << "the list is a pop-up of the button's window";
    EXPECT_EQ(facts.offset, inWindow(button, QPoint(0, button->height())) + QPoint(0, 5))
        << "the list lies 5 px under its button, relative to the window";

    // The keys go to the open list.
    typeKey(popup->windowHandle(), Qt::Key_Down);
    typeKey(popup->windowHandle(), Qt::Key_Return);
    settle();
    EXPECT_EQ(button->choicePanel(), nullptr);
    EXPECT_EQ(select->selection(), QVariant(3));
    EXPECT_EQ(changed.count(), 1);

    button->openChoices();
    popup = button->choicePanel();
    ASSERT_FALSE(popup.isNull());
    typeKey(popup->windowHandle(), Qt::Key_Up);
    ASSERT_FALSE(popup.isNull()) << "the list stays open over an arrow key";
    typeKey(popup->windowHandle(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(button->choicePanel(), nullptr) << "Escape closes the list";
    EXPECT_EQ(select->selection(), QVariant(3)) << "and commits nothing";
    // The window takes the keyboard back when the compositor activates it again: a round trip that a busy machine
    // may not have made by the time the list is gone.
    EXPECT_TRUE(serveUntil([&] { return QApplication::focusWidget() == button; })) << "the button has the focus back";
}

TEST_F(KitPopupsOnWayland, APressOutsideTheListClosesItAndReachesItsTargetButThePressOnTheTriggerOnlyCloses)
{
    WBPopUpButton *button = select->button();
    QSignalSpy changed(select, &WBSelect::selectionChanged);
    QSignalSpy clicked(other, &QPushButton::clicked);
    button->openChoices();
    ASSERT_NE(button->choicePanel(), nullptr);
    button->choicePanel()->moveActive(1);
    clickWindow(window->windowHandle(), inWindow(other, other->rect().center()));
    EXPECT_EQ(button->choicePanel(), nullptr);
    EXPECT_EQ(clicked.count(), 1) << "the press outside still reached the button it was on";
    EXPECT_EQ(changed.count(), 0);

    button->openChoices();
    QPointer<WBChoicePopup> first = button->choicePanel();
    ASSERT_FALSE(first.isNull());
    clickWindow(window->windowHandle(), inWindow(button, QPoint(20, 16)));
    settle();
    EXPECT_EQ(button->choicePanel(), nullptr) << "a press on the open trigger closes the list, without reopening it";
    EXPECT_TRUE(first.isNull() || !first->isVisible());
}

TEST_F(KitPopupsOnWayland, ThePopoverIsAPopupOfItsWindowUnderItsAnchorAndClosesOnEscapeAndOutside)
{
    WBPopoverAnchor *anchor = attachPopover();
    // The anchor opens and closes its popover on a later turn of the event loop, which a busy machine may not take
    // within one pass over the events; and keys and presses go to a popover once the compositor shows it. Each step
    // waits for what it asked for.
    const auto popupShown = [anchor] {
        return serveUntil([anchor] { return anchor->popup() != nullptr && exposed(*anchor->popup()); });
    };
    const auto popupClosed = [anchor] { return serveUntil([anchor] { return anchor->popup() == nullptr; }); };
    clickWindow(window->windowHandle(), inWindow(toggle, toggle->rect().center()));
    ASSERT_TRUE(popupShown()) << "the toggle opens the popover, and the compositor shows it";
    QPointer<WBContentPopup> popup = anchor->popup();
    const PopupFacts facts = factsOf(*popup, *window);
    EXPECT_EQ(facts.type, Qt::Popup);
    EXPECT_TRUE(facts.parentedToWindow) << "the popover is a pop-up of its anchor's window";
    EXPECT_EQ(facts.offset, inWindow(toggle, QPoint(0, toggle->height())) + QPoint(0, 5));

    typeKey(popup->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(popupClosed()) << "Escape closes the popover";
    EXPECT_FALSE(anchor->isPresented());

    QSignalSpy clicked(other, &QPushButton::clicked);
    anchor->setPresented(true);
    ASSERT_TRUE(popupShown());
    clickWindow(window->windowHandle(), inWindow(other, other->rect().center()));
    EXPECT_EQ(anchor->popup(), nullptr);
    EXPECT_FALSE(anchor->isPresented());
    EXPECT_EQ(clicked.count(), 1) << "the press outside still reached the button it was on";

    anchor->setPresented(true);
    ASSERT_TRUE(popupShown());
    clickWindow(window->windowHandle(), inWindow(toggle, toggle->rect().center()));
    EXPECT_TRUE(popupClosed()) << "a press on the toggle closes the popover";
    // A reopening would be asked by the toggle's click (isPresented) and come on a later turn: that turn is taken.
    settle();
    TestSupport::serveEvents();
    EXPECT_EQ(anchor->popup(), nullptr) << "a press on the toggle closes the popover once, without reopening it";
    EXPECT_FALSE(anchor->isPresented());
}

TEST_F(KitPopupsOnWayland, APopupClosedWhileTheProgramHadNoActiveWindowGivesTheKeysBackToItsWindow)
{
    // Qt sets aside the changes of the window with the keyboard that come while a pop-up is open. When the
    // compositor takes the keyboard from the window as one list closes and gives it back while the next is open
    // (the user reopens a list at once, on a busy machine), the program is left with the keyboard in its window but
    // no active window, and nothing takes the keys until the user clicks. That state, made directly: the
    // compositor's window with the keyboard stays, the program's active window is gone.
    WBPopoverAnchor *anchor = attachPopover();
    struct Case
    {
        const char *name;
        std::function<void()> open;
        std::function<QWidget *()> popup;
        QWidget *returnsTo;
    };
    WBPopUpButton *button = select->button();
    const Case cases[] = {
        {"the choice list", [button] { button->openChoices(); }, [button] { return button->choicePanel(); }, button},
        {"the popover", [anchor] { anchor->setPresented(true); }, [anchor] { return anchor->popup(); }, toggle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The compositor gives the window the keyboard (back) on a turn of its own.
        ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }))
            << "the compositor never gave the window the keyboard";
        c.returnsTo->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(serveUntil([&] { return QApplication::focusWidget() == c.returnsTo; }));
        QApplication::setActiveWindow(nullptr);
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
        c.open();
        ASSERT_TRUE(serveUntil([&] { return c.popup() != nullptr && exposed(*c.popup()); }))
            << "the compositor never showed the pop-up";
        QPointer<QWidget> popup = c.popup();
        typeKey(popup->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(serveUntil([&] { return c.popup() == nullptr; })) << "Escape closes the pop-up";
        // Where the compositor moved the keyboard to the pop-up, it gives it back on a turn of its own.
        EXPECT_TRUE(serveUntil([&] {
            return QApplication::activeWindow() == window.get() && QApplication::focusWidget() == c.returnsTo;
        })) << "the window with the keyboard is active again, and its control takes the keys";
    }
}

/// The launcher as the program makes it, with the real card host, in the keys view with the bindings cleared.
class LauncherPanelOnWayland : public testing::Test
{
protected:
    void SetUp() override
    {
        requireWayland();
        ASSERT_FALSE(HasFatalFailure());
        DarireriConfiguration configuration;
        configuration.bindings.clear();
        configuration.settings.defaultView = DarireriDefaultView::keys;
        configuration.settings.display = DisplayMode::full;
        ConfigurationStore(fixture.configurationFile()).save(configuration);
        DarireriControllerEnvironment environment = fixture.environment();
        environment.hotKeyRegistry = &registry;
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
        controller->show();
        ASSERT_TRUE(controller->views().panel);
        ASSERT_TRUE(serveUntil([&] { return exposed(*controller->views().panel); }))
            << "the compositor never showed the panel";
        // The compositor gives the new panel the keyboard; a press before that arrives races the activation.
        ASSERT_TRUE(serveUntil([&] { return controller->views().panel->isActiveWindow(); }))
            << "the compositor never gave the panel the keyboard";
        ASSERT_TRUE(typeOnTheSeat(controller->views().panel->windowHandle()))
            << "a key typed on the seat never reached the panel";
        // The first application scan's end lays the keys out again: a click on a key it replaces would be lost.
        ASSERT_TRUE(serveUntil([&] { return !controller->isScanning(); })) << "the first application scan never ended";
        settle();
    }

    void TearDown() override
    {
        if (!controller)
            return;
        // The panel goes right after its last repaint: see waitForPresentedFrames.
        if (controller->views().panel) {
            EXPECT_TRUE(TestSupport::waitForPresentedFrames(*controller->views().panel));
        }
        controller->quitActions().applicationWillTerminate();
    }

    DarireriPanel *panel() const { return controller->views().panel; }
    DarireriEditorHost *host() const { return dynamic_cast<DarireriEditorHost *>(controller->views().editing.get()); }

    KeyTile *tile(const QString &key) const
    {
        const auto tiles = panel()->findChildren<KeyTile *>();
        for (KeyTile *candidate : tiles) {
            if (QString::fromStdString(candidate->key()) == key && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }

    DarireriLaunchFixture fixture;
    FakeHotKeyRegistry registry;
    DarireriFallbackServices fallback;
    FakeApplicationProcesses processes;
    std::unique_ptr<DarireriController> controller;
};

TEST_F(LauncherPanelOnWayland, ThePanelHasOneFixedSizeInEitherModeAndNoParent)
{
    const auto fixedAt = [](const QWidget &widget, QSize size) {
        return widget.minimumSize() == size && widget.maximumSize() == size && widget.size() == size;
    };
    EXPECT_TRUE(fixedAt(*panel(), QSize(1080, 560)))
        << "min " << panel()->minimumWidth() << "x" << panel()->minimumHeight() << ", max " << panel()->maximumWidth()
        << "x" << panel()->maximumHeight() << ": a tiling compositor floats a window of one fixed size";
    EXPECT_EQ(panel()->windowHandle()->transientParent(), nullptr) << "the panel is a top-level of its own";
    // From the compositor's side: sway floats the panel whole, centred on its output.
    const QRect output = panel()->screen()->geometry();
    const QRect centred(output.center() - QPoint(540, 280) + QPoint(1, 1), QSize(1080, 560));
    std::optional<SwayView> view;
    EXPECT_TRUE(serveUntil([&] {
        view = swayView(QStringLiteral("Quorvel 启动器"));
        return view && view->floating && view->rect == centred;
    })) << "sway has the panel "
        << (view ? (view->floating ? "floating" : "tiled") : "nowhere") << " at "
        << describe(view ? view->rect : QRect()) << ", not floating at " << describe(centred);

    controller->presentationActions().toggleExpanded();
    settle();
    const QSize screen = panel()->screen()->availableGeometry().size();
    EXPECT_TRUE(fixedAt(*panel(), screen)) << "expanded, the panel is fixed at its screen's size";
    controller->presentationActions().toggleExpanded();
    settle();
    EXPECT_TRUE(fixedAt(*panel(), QSize(1080, 560)));
}

TEST_F(LauncherPanelOnWayland, TheFullScreenLauncherLiesWholeOnItsOutputWithTheButtonThatShrinksIt)
{
    // From the compositor's side: the panel floats centred on an output smaller than the full-screen launcher's
    // design width, and full screen it must cover that output, not grow from the corner it floated at.
    const QString title = QStringLiteral("Quorvel 启动器");
    const QRect output = panel()->screen()->geometry();
    std::optional<SwayView> view;
    const auto swayHas = [&](const std::function<bool(const SwayView &)> &placed) {
        return serveUntil([&] {
            view = swayView(title);
            return view && placed(*view);
        });
    };
    const auto fullScreenButton = [&] {
        return panel()->findChild<ActionButton *>(QStringLiteral("darireri-full-screen"));
    };
    const auto pressFullScreenButton = [&] {
        ActionButton *button = fullScreenButton();
        ASSERT_TRUE(button) << "the bar has no full-screen button";
        clickWindow(panel()->windowHandle(), inWindow(button, button->rect().center()));
    };
    const auto floatsOnTheOutput = [&](const SwayView &placed) {
        return placed.floating && placed.rect.size() == QSize(1080, 560) && output.contains(placed.rect);
    };
    const auto coversTheOutput = [&](const SwayView &placed) {
        return placed.rect == output && panel()->size() == output.size();
    };
    // The bar at the foot of the full-screen launcher, with the button that shrinks it, lies on the output.
    const auto expectTheShrinkButtonOnTheOutput = [&] {
        ActionButton *shrink = fullScreenButton();
        ASSERT_TRUE(shrink && view) << "no full-screen button, or sway has no panel";
        EXPECT_EQ(shrink->toolTip(), QStringLiteral("退出全屏"));
        const QRect onOutput(view->rect.topLeft() + inWindow(shrink, QPoint(0, 0)), shrink->size());
        EXPECT_TRUE(output.contains(onOutput)) << "the button that shrinks the launcher lies at " << describe(onOutput)
                                               << ", off the output " << describe(output);
    };
    ASSERT_TRUE(swayHas(floatsOnTheOutput)) << "sway has the panel at " << describe(view ? view->rect : QRect());
    const QRect floatingPlace = view->rect;

    pressFullScreenButton();
    ASSERT_TRUE(controller->isExpanded()) << "the button did not enter the full-screen launcher";
    EXPECT_TRUE(swayHas(coversTheOutput))
        << "sway has the full-screen launcher at " << describe(view ? view->rect : QRect()) << ", the output is at "
        << describe(output);
    expectTheShrinkButtonOnTheOutput();

    pressFullScreenButton();
    ASSERT_FALSE(controller->isExpanded()) << "the button did not leave the full-screen launcher";
    EXPECT_TRUE(swayHas([&](const SwayView &placed) {
        return floatsOnTheOutput(placed) && placed.rect == floatingPlace;
    })) << "the panel floats at "
        << describe(view ? view->rect : QRect()) << ", not back at " << describe(floatingPlace);

    // Hidden and shown again in full screen, the panel is a new window of the compositor's: it covers the output from
    // the start, and shrinks onto it.
    pressFullScreenButton();
    ASSERT_TRUE(controller->isExpanded());
    ASSERT_TRUE(swayHas(coversTheOutput));
    controller->presentationActions().hide(false);
    // The keyboard leaves the hidden panel before it is called again, as it has left it by the time a user calls it.
    ASSERT_TRUE(serveUntil([&] { return !swayView(title) && QGuiApplication::focusWindow() == nullptr; }))
        << "sway still has the hidden panel, or the keyboard in it";
    settle();
    controller->show();
    ASSERT_TRUE(serveUntil([&] { return exposed(*panel()) && panel()->isActiveWindow(); }))
        << "the compositor never showed the panel again with the keyboard";
    EXPECT_TRUE(swayHas(coversTheOutput))
        << "shown again, sway has the full-screen launcher at " << describe(view ? view->rect : QRect());
    expectTheShrinkButtonOnTheOutput();
    pressFullScreenButton();
    ASSERT_FALSE(controller->isExpanded());
    EXPECT_TRUE(swayHas(floatsOnTheOutput))
        << "shrunk, sway has the panel at " << describe(view ? view->rect : QRect());

    // Full screen and back, then hidden at once (the hot key pressed again) while the compositor still settles the
    // panel: the next window the program shows draws.
    pressFullScreenButton();
    ASSERT_TRUE(controller->isExpanded());
    pressFullScreenButton();
    ASSERT_FALSE(controller->isExpanded());
    ASSERT_TRUE(TestSupport::waitForPresentedFrames(*panel()));
    controller->presentationActions().hide(false);
    QWidget other;
    other.setWindowTitle(QStringLiteral("工作台"));
    other.resize(600, 400);
    other.show();
    ASSERT_TRUE(serveUntil([&] { return exposed(other); })) << "the compositor never showed the other window";
    EXPECT_TRUE(TestSupport::waitForPresentedFrames(other)) << "the compositor never let the other window draw";
}

TEST_F(LauncherPanelOnWayland, TheChooserOfAnUnboundKeyIsAPopupOfThePanelUnderItsKey)
{
    ASSERT_TRUE(host());
    // The panel stands centred on its output: a key at either edge of the board has room beside it for its card,
    // as a key in the middle has.
    for (const char *name : {"Q", "1", "0", "Z"}) {
        SCOPED_TRACE(name);
        KeyTile *key = tile(QString::fromLatin1(name));
        ASSERT_TRUE(key) << "the keys view shows the key";
        clickWindow(panel()->windowHandle(), inWindow(key, key->rect().center()));
        QPointer<DarireriPanel> card = host()->editorPanel();
        ASSERT_FALSE(card.isNull()) << "a click on an unbound key opens its chooser";
        ASSERT_TRUE(qobject_cast<BindingTypeChooser *>(host()->openCard()));
        ASSERT_TRUE(serveUntil([&] { return card && exposed(*card); })) << "the compositor never showed the chooser";
        const PopupFacts facts = factsOf(*card, *panel());
        EXPECT_EQ(facts.type, Qt::Popup);
        EXPECT_TRUE(facts.parentedToWindow) << "the chooser is a pop-up of the launcher panel";
        const QRect keyInPanel(inWindow(key, QPoint(0, 0)), key->size());
        EXPECT_EQ(facts.offset.y(), keyInPanel.bottom() + 1 + 6) << "the chooser lies 6 px under its key";
        EXPECT_LT(std::abs(facts.offset.x() + card->width() / 2 - keyInPanel.center().x()), 2)
            << "centred on its key, at " << facts.offset.x() << " for the key's " << keyInPanel.center().x();
        // The keys of the launcher reach the open card: Escape closes it.
        typeKey(card->windowHandle(), Qt::Key_Escape);
        settle();
        EXPECT_FALSE(host()->hasOpenCard()) << "Escape closes the chooser";
    }

    // A press on the launcher outside the card closes it and does nothing else there (on another unbound key it
    // would open that key's chooser).
    KeyTile *key = tile(QStringLiteral("Q"));
    clickWindow(panel()->windowHandle(), inWindow(key, key->rect().center()));
    ASSERT_TRUE(host()->editorPanel());
    KeyTile *far = tile(QStringLiteral("P"));
    ASSERT_TRUE(far);
    clickWindow(panel()->windowHandle(), inWindow(far, far->rect().center()));
    EXPECT_FALSE(host()->hasOpenCard()) << "a press on the launcher closes the chooser and is swallowed";
}

TEST_F(LauncherPanelOnWayland, ACardShownAgainByTheHotKeyFromAnotherWindowTakesTheKeysAndStaysClosedAfterEscape)
{
    // The user works in another window of the program (the workbench), calls the launcher with its hot key, opens a
    // key's chooser, hides the launcher with the hot key and calls it again: the keyboard is in the other window as
    // the launcher comes back with its card. A pop-up grabs the keyboard where it is when it is made, and the
    // compositor then moves it nowhere: made before the launcher has the keyboard back, the card would leave it
    // in the other window.
    ASSERT_TRUE(host());
    // The launcher's own hot key, as the program registered it with the desktop.
    std::optional<BindingHotKey> registered;
    for (const auto &[reference, entry] : registry.live) {
        if (entry.identifier.signature == GlobalHotKey::signature)
            registered = entry.combination;
    }
    ASSERT_TRUE(registered) << "the launcher's hot key is not registered (" << registry.registerCalls.size()
                            << " calls, " << registry.live.size() << " live)";
    const BindingHotKey hotKey = *registered;
    QWidget other;
    other.setWindowTitle(QStringLiteral("工作台"));
    other.resize(600, 400);
    other.show();
    ASSERT_TRUE(serveUntil([&] { return exposed(other) && QGuiApplication::focusWindow() == other.windowHandle(); }))
        << "the compositor never gave the other window the keyboard";
    const auto pressHotKey = [&](bool shows) {
        registry.press(hotKey);
        return serveUntil([&] { return panel()->isVisible() == shows && (!shows || exposed(*panel())); });
    };
    ASSERT_TRUE(pressHotKey(false)) << "the hot key did not hide the launcher";
    ASSERT_TRUE(pressHotKey(true)) << "the hot key did not show the launcher";
    ASSERT_TRUE(serveUntil([&] { return panel()->isActiveWindow(); })) << "the launcher never had the keyboard back";
    ASSERT_TRUE(typeOnTheSeat(panel()->windowHandle())) << "a key typed on the seat never reached the launcher";

    KeyTile *key = tile(QStringLiteral("Q"));
    ASSERT_TRUE(key);
    clickWindow(panel()->windowHandle(), inWindow(key, key->rect().center()));
    ASSERT_TRUE(qobject_cast<BindingTypeChooser *>(host()->openCard()))
        << "a click on an unbound key opens its chooser";
    ASSERT_TRUE(serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }));

    ASSERT_TRUE(pressHotKey(false)) << "the hot key did not hide the launcher";
    ASSERT_TRUE(host()->hasOpenCard()) << "hiding the launcher only orders its card out";
    ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }))
        << "the compositor never gave the other window the keyboard";
    ASSERT_TRUE(pressHotKey(true)) << "the hot key did not show the launcher";
    EXPECT_TRUE(serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }))
        << "the chooser did not come back with the launcher";
    EXPECT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == panel()->windowHandle(); }))
        << "the keyboard stayed in the other window";

    // Escape on the seat reaches the card and closes it; the launcher then takes the keys.
    ASSERT_TRUE(typeKeyOnTheSeat("Escape"));
    EXPECT_TRUE(serveUntil([&] { return !host()->hasOpenCard(); }))
        << "Escape typed on the seat never closed the chooser";
    EXPECT_TRUE(typeOnTheSeat(panel()->windowHandle())) << "after Escape the launcher takes no keys";

    // Closed, the card does not come back with the launcher.
    ASSERT_TRUE(pressHotKey(false));
    ASSERT_TRUE(pressHotKey(true));
    ASSERT_TRUE(serveUntil([&] { return panel()->isActiveWindow(); })) << "the launcher never had the keyboard back";
    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    EXPECT_FALSE(host()->hasOpenCard());
    EXPECT_FALSE(host()->editorPanel() && host()->editorPanel()->isVisible()) << "the closed card came back";
}

TEST_F(LauncherPanelOnWayland, TheQuitQuestionAboutAnUnsavedCardIsADialogOfThePanelWithTheKeys)
{
    ASSERT_TRUE(host());
    KeyTile *key = tile(QStringLiteral("Q"));
    ASSERT_TRUE(key);
    clickWindow(panel()->windowHandle(), inWindow(key, key->rect().center()));
    auto *chooser = qobject_cast<BindingTypeChooser *>(host()->openCard());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }));
    const auto rows = chooser->rows();
    const auto web = std::find_if(rows.begin(), rows.end(),
                                  [](const BindingTypeRow *row) { return row->kind() == TargetKind::web; });
    ASSERT_NE(web, rows.end());
    clickWindow(host()->editorPanel()->windowHandle(), inWindow(*web, (*web)->rect().center()));
    ASSERT_TRUE(serveUntil([&] {
        return host()->bindingForm() && host()->editorPanel() && exposed(*host()->editorPanel());
    })) << "the web form never showed";
    QPointer<BindingForm> form = host()->bindingForm();
    form->aliasField()->setText(QStringLiteral("Docs"));

    bool asked = false;
    QTimer::singleShot(0, [&] {
        QDialog *box = shownQuestion();
        if (!box)
            return;
        asked = true;
        EXPECT_EQ(QGuiApplication::focusWindow(), box->windowHandle()) << "the compositor never gave it the keyboard";
        EXPECT_EQ(box->windowHandle()->transientParent(), panel()->windowHandle())
            << "the question is no dialog of the launcher panel";
        // From the first answer, Tab goes to "继续编辑", and Return keeps editing.
        typeKey(box->windowHandle(), Qt::Key_Tab);
        typeKey(box->windowHandle(), Qt::Key_Return);
        serveUntil([&] { return !box->isVisible(); });
        if (box->isVisible())
            box->reject();
    });
    EXPECT_FALSE(controller->quitActions().resolveUnsavedChangesBeforeQuit()) << "Tab and Return quit";
    ASSERT_TRUE(asked) << "no question was asked";
    ASSERT_TRUE(form);
    EXPECT_EQ(form->aliasField()->text(), QStringLiteral("Docs"));
    EXPECT_TRUE(serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }))
        << "the card did not come back";
    host()->closeEditor(false);
}

TEST_F(LauncherPanelOnWayland, QuittingFromAnotherWindowWithAnUnsavedCardAsksOverThePanelAndTheCardComesBackAfter)
{
    ASSERT_TRUE(host());
    KeyTile *key = tile(QStringLiteral("Z"));
    ASSERT_TRUE(key);
    clickWindow(panel()->windowHandle(), inWindow(key, key->rect().center()));
    auto *chooser = qobject_cast<BindingTypeChooser *>(host()->openCard());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }));
    const auto rows = chooser->rows();
    const auto web = std::find_if(rows.begin(), rows.end(),
                                  [](const BindingTypeRow *row) { return row->kind() == TargetKind::web; });
    ASSERT_NE(web, rows.end());
    clickWindow(host()->editorPanel()->windowHandle(), inWindow(*web, (*web)->rect().center()));
    ASSERT_TRUE(serveUntil([&] {
        return host()->bindingForm() && host()->editorPanel() && exposed(*host()->editorPanel());
    })) << "the web form never showed";
    QPointer<BindingForm> form = host()->bindingForm();
    form->aliasField()->setText(QStringLiteral("docs"));

    // The user goes to another window of the program (the workbench) and hides the launcher with its hot key: the
    // card is ordered out with it, its edit kept. The quit is asked for from that other window.
    QWidget other;
    other.resize(600, 400);
    other.show();
    ASSERT_TRUE(serveUntil([&] { return exposed(other); }));
    controller->presentationActions().hide(false);
    ASSERT_TRUE(serveUntil(
        [&] { return !panel()->isVisible() && host()->editorPanel() && !host()->editorPanel()->isVisible(); }));
    ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }))
        << "the compositor never gave the other window the keyboard";

    bool asked = false;
    bool cardShownUnderTheQuestion = false;
    QTimer::singleShot(0, [&] {
        // The question may be told up before the panel.
        QDialog *box = shownQuestion(panel());
        if (!box)
            return;
        asked = true;
        EXPECT_EQ(box->windowHandle()->transientParent(), panel()->windowHandle())
            << "the question is no dialog of the launcher panel";
        EXPECT_TRUE(exposed(*panel())) << "the question stands over a launcher panel that is not up";
        // Whatever the program and the compositor still have to say about the windows is said before the answer:
        // a card made again beside the question would stand over it.
        EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
        cardShownUnderTheQuestion = host()->editorPanel() && host()->editorPanel()->isVisible();
        typeKey(box->windowHandle(), Qt::Key_Tab);
        typeKey(box->windowHandle(), Qt::Key_Return);
        serveUntil([&] { return !box->isVisible(); });
        if (box->isVisible())
            box->reject();
    });
    EXPECT_FALSE(controller->quitActions().resolveUnsavedChangesBeforeQuit()) << "Tab and Return quit";
    ASSERT_TRUE(asked) << "no question was asked";
    EXPECT_FALSE(cardShownUnderTheQuestion) << "the card's pop-up was made again while the question stood";
    ASSERT_TRUE(form);
    EXPECT_EQ(form->aliasField()->text(), QStringLiteral("docs"));
    EXPECT_TRUE(serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }))
        << "the card did not come back after 继续编辑";
    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    EXPECT_FALSE(form->confirmation() && form->confirmation()->isVisible())
        << "the card came back asking to discard its edit";
    EXPECT_EQ(form->aliasField()->text(), QStringLiteral("docs"));
    host()->closeEditor(false);
}

/// The launcher of LauncherPanelOnWayland beside a window of the workbench's kind whose Ctrl+Q asks the launcher
/// about its unsaved card, as the workbench's "退出 Quorvel" does, on a seat whose keyboard and pointer the tests
/// move as a person does (mutter's).
class LauncherPanelOnMutter : public LauncherPanelOnWayland
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::WaylandSeat::hasPointer())
            << "This test moves the seat's pointer: run it through QUORVEL_SESSION_WAYLAND=mutter "
               "scripts/with-desktop-session.sh";
        LauncherPanelOnWayland::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        workbench = std::make_unique<QWidget>();
        workbench->setWindowTitle(QStringLiteral("工作台"));
        auto *quit = new QAction(QStringLiteral("退出 Quorvel"), workbench.get());
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        workbench->addAction(quit);
        QObject::connect(quit, &QAction::triggered, workbench.get(), [this] {
            ++questions;
            // The question's answer: from its first answer, Tab goes to "继续编辑", and Return keeps editing.
            QTimer::singleShot(0, [this] {
                QDialog *box = shownQuestion();
                if (!box)
                    return;
                // Mutter answers no frame of a window the workbench covers: the question's own frames are awaited.
                EXPECT_TRUE(TestSupport::waitForPresentedFrames(*box));
                EXPECT_TRUE(seat.type("Tab"));
                EXPECT_TRUE(seat.type("Return"));
                serveUntil([&] { return !box->isVisible(); });
                if (box->isVisible())
                    box->reject();
            });
            quitAnswers.push_back(controller->quitActions().resolveUnsavedChangesBeforeQuit());
        });
    }

    void TearDown() override
    {
        // The workbench goes first: mutter answers no frame of the launcher while the workbench covers it.
        if (workbench) {
            EXPECT_TRUE(TestSupport::waitForPresentedFrames(*workbench));
            workbench.reset();
        }
        LauncherPanelOnWayland::TearDown();
    }

    /// Opens the web form of the unbound key `key` and types an alias into it.
    QPointer<BindingForm> openWebFormWithAnEdit(const char *key)
    {
        KeyTile *tile = this->tile(QString::fromLatin1(key));
        if (!tile)
            return nullptr;
        clickWindow(panel()->windowHandle(), inWindow(tile, tile->rect().center()));
        auto *chooser = qobject_cast<BindingTypeChooser *>(host()->openCard());
        if (!chooser || !serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }))
            return nullptr;
        const auto rows = chooser->rows();
        const auto web = std::find_if(rows.begin(), rows.end(),
                                      [](const BindingTypeRow *row) { return row->kind() == TargetKind::web; });
        if (web == rows.end())
            return nullptr;
        clickWindow(host()->editorPanel()->windowHandle(), inWindow(*web, (*web)->rect().center()));
        if (!serveUntil(
                [&] { return host()->bindingForm() && host()->editorPanel() && exposed(*host()->editorPanel()); }))
            return nullptr;
        QPointer<BindingForm> form = host()->bindingForm();
        form->aliasField()->setText(QStringLiteral("docs"));
        return form;
    }

    /// The way to 继续编辑: the web form of Z with an edit, the workbench filling the output (so that its place is
    /// known) with the launcher left behind it, and Ctrl+Q in the workbench, whose question over the launcher is
    /// answered 继续编辑; `form` and `card` once the card is back with its edit and the launcher has the keyboard.
    void continueEditingOverTheWorkbench(QPointer<BindingForm> &form, QPointer<DarireriPanel> &card)
    {
        ASSERT_TRUE(host());
        form = openWebFormWithAnEdit("Z");
        ASSERT_TRUE(form) << "the web form never showed with its edit";
        workbench->showMaximized();
        ASSERT_TRUE(serveUntil([&] { return exposed(*workbench); })) << "the compositor never showed the workbench";
        controller->presentationActions().hide(false);
        ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == workbench->windowHandle(); }))
            << "the compositor never gave the workbench the keyboard";
        // Ctrl+Q in the workbench asks about the card over the launcher; 继续编辑 brings the card back.
        ASSERT_TRUE(seat.type("q", true));
        ASSERT_EQ(questions, 1) << "Ctrl+Q typed in the workbench asked nothing";
        ASSERT_EQ(quitAnswers, std::vector<bool>{false}) << "继续编辑 quit";
        card = host()->editorPanel();
        ASSERT_TRUE(serveUntil([&] { return card && exposed(*card); })) << "the card did not come back after 继续编辑";
        ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == panel()->windowHandle(); }))
            << "the launcher never had the keyboard back after 继续编辑";
        ASSERT_TRUE(TestSupport::waitForEveryPresentedFrame());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->aliasField()->text(), QStringLiteral("docs"));
    }

    TestSupport::WaylandSeat &seat = TestSupport::WaylandSeat::shared();
    std::unique_ptr<QWidget> workbench;
    int questions = 0;
    std::vector<bool> quitAnswers;
};

TEST_F(LauncherPanelOnMutter, AfterContinueEditingClicksOnTheWorkbenchLeaveTheCardOutAndItsCtrlQAsksAgain)
{
    QPointer<BindingForm> form;
    QPointer<DarireriPanel> card;
    ASSERT_NO_FATAL_FAILURE(continueEditingOverTheWorkbench(form, card));

    // The first click on the workbench: the card is ordered out with its edit and stays out; it is not made again
    // over the workbench, and keeps its window.
    class ShowCounter : public QObject
    {
    public:
        int shows = 0;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                ++shows;
            return false;
        }
    };
    ShowCounter counter;
    card->installEventFilter(&counter);
    // Near the workbench's far corner: mutter places the launcher shown again where it finds room, which on an output
    // the workbench fills is its top left, over the workbench's own corner there.
    const QPoint farCorner(workbench->width() - 40, workbench->height() - 40);
    ASSERT_TRUE(seat.clickAt(workbench->windowHandle(), farCorner)) << "the click never reached the workbench";
    EXPECT_TRUE(serveUntil([&] { return card && !card->isVisible(); })) << "the click left the card up";
    EXPECT_TRUE(TestSupport::waitForEveryPresentedFrame());
    EXPECT_EQ(counter.shows, 0) << "the card was made again over the workbench";
    ASSERT_TRUE(form);
    EXPECT_EQ(form->aliasField()->text(), QStringLiteral("docs"));
    EXPECT_EQ(host()->editorPanel(), card.data()) << "the card lost its window";
    // Mutter's pop-up grab keeps the keyboard where the pop-up was made, and gives it back to the launcher as the
    // pop-up goes: the press that closes a pop-up moves no keyboard there, as with every pop-up on that desktop. The
    // next click, with no pop-up up, gives the workbench the keyboard; the card stays out.
    if (QGuiApplication::focusWindow() != workbench->windowHandle()) {
        ASSERT_TRUE(seat.clickAt(workbench->windowHandle(), farCorner - QPoint(20, 0)));
    }
    EXPECT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == workbench->windowHandle(); }))
        << "after the clicks the keyboard is in "
        << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString() : "no window");
    EXPECT_TRUE(TestSupport::waitForPresentedFrames(*workbench));
    EXPECT_EQ(counter.shows, 0) << "the card was made again over the workbench";
    EXPECT_TRUE(card && !card->isVisible());

    // Ctrl+Q goes to the workbench, which asks again; 继续编辑 brings the card back once more.
    ASSERT_TRUE(seat.type("q", true));
    EXPECT_EQ(questions, 2) << "Ctrl+Q after the click never reached the workbench";
    EXPECT_TRUE(serveUntil([&] { return host()->editorPanel() && exposed(*host()->editorPanel()); }))
        << "the card did not come back after the second 继续编辑";
    ASSERT_TRUE(form);
    EXPECT_EQ(form->aliasField()->text(), QStringLiteral("docs"));
    if (card)
        card->removeEventFilter(&counter);
    host()->closeEditor(false);
}

/// Mutter shows the launcher again where it finds room, which beside a workbench filling the output is over the
/// workbench: a click there, where a person may still think of the workbench, is a click elsewhere on the launcher.
/// The card with its edit asks before it goes and keeps the keyboard for its question, where Ctrl+Q asks to quit.
TEST_F(LauncherPanelOnMutter, AfterContinueEditingAClickWhereTheLauncherStandsOverTheWorkbenchAsksInTheCard)
{
    QPointer<BindingForm> form;
    QPointer<DarireriPanel> card;
    ASSERT_NO_FATAL_FAILURE(continueEditingOverTheWorkbench(form, card));

    // A point of the workbench where the launcher stands and the card does not, found by the pointer over the
    // workbench (which fills the output, so that a window of the program answers wherever it goes).
    const QRect cardInPanel(panel()->mapFromGlobal(card->geometry().topLeft()), card->size());
    const QPoint farCorner(workbench->width() - 40, workbench->height() - 40);
    ASSERT_TRUE(seat.pointAt(workbench->windowHandle(), farCorner)) << "the pointer never reached the workbench";
    bool onTheLauncher = false;
    for (int y = 40; y < workbench->height() && !onTheLauncher; y += 80) {
        for (int x = 40; x < workbench->width() && !onTheLauncher; x += 80) {
            const auto [window, at] = seat.windowUnder(workbench->windowHandle(), QPoint(x, y));
            onTheLauncher = window == panel()->windowHandle() && !cardInPanel.contains(at.toPoint());
        }
    }
    ASSERT_TRUE(onTheLauncher) << "mutter showed the launcher nowhere over the workbench";
    ASSERT_TRUE(seat.click()) << "the click never reached the launcher";
    EXPECT_TRUE(serveUntil([&] { return form && form->confirmation() && form->confirmation()->isVisible(); }))
        << "the card did not ask before it went";
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible()) << "the card went without asking";
    ASSERT_TRUE(form);
    EXPECT_EQ(form->aliasField()->text(), QStringLiteral("docs"));
    EXPECT_EQ(host()->editorPanel(), card.data()) << "the card lost its window";

    // Its question has the keyboard, and Ctrl+Q typed there is the application's 退出 Quorvel: the program's
    // workbench (made on first use, as the workbench the person came from is) asks to quit, and the card keeps its
    // question and its edit.
    WorkbenchWindowControlling *programWorkbench = controller->ensureWorkbenchController();
    ASSERT_TRUE(programWorkbench && fixture.workbench);
    ASSERT_TRUE(seat.type("q", true));
    EXPECT_EQ(QGuiApplication::focusWindow(), card->windowHandle());
    EXPECT_TRUE(serveUntil([&] { return fixture.workbench->quitRequests == 1; })) << "Ctrl+Q in the card asked nothing";
    EXPECT_EQ(questions, 1) << "Ctrl+Q reached the window behind the launcher";
    ASSERT_TRUE(form);
    EXPECT_TRUE(card && card->isVisible()) << "the quit took the card away without its answer";
    EXPECT_EQ(form->aliasField()->text(), QStringLiteral("docs"));
    host()->closeEditor(false);
}

} // namespace

} // namespace PopupsOnWaylandTestCases

// "关于 Quorvel" of the workbench window's main menu, through the whole program on the offscreen platform: the
// launcher controller with its real card host and the real workbench window. Chosen in the brand menu, the item
// brings the launcher panel forward with the keyboard help card "顺手的键盘操作" centred on its shade, showing the
// launcher shortcut in force; "知道了" takes the card away again.
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/Editors/KeyboardHelpCard.h"
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fakes/FakeApplicationProcesses.h"
#include "QuorvelDarireri/Fakes/FakeFileManagerRevealer.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMenu.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <memory>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchMainMenuAboutTestCases {
namespace {

/// The launcher as the composition root makes it, with the real card host and the real workbench window.
struct AboutFixture
{
    AboutFixture()
    {
        fixture.fakeWorkbench = false;
        fixture.siblingFactories.workbench =
            [this](std::shared_ptr<WorkbenchLauncherOwner> launcher) -> std::unique_ptr<WorkbenchWindowControlling> {
            auto model = std::make_unique<WorkbenchAppModel>(launcher.get(), WorkbenchModuleSlots{}, false,
                                                             WorkbenchAppModelEnvironment{});
            WorkbenchWindowEnvironment environment;
            environment.screens = &displayScreens();
            environment.windowFacts = &withoutCompositor;
            auto made =
                std::make_unique<WorkbenchWindowController>(launcher, std::move(model), std::move(environment), false);
            workbench = made.get();
            return made;
        };
        DarireriControllerEnvironment environment = fixture.environment();
        environment.makeEditing = [this](DarireriController &made) -> std::unique_ptr<DarireriEditing> {
            return DarireriEditorPlatform::makeHost(made, *made.services().targetResolver,
                                                    *made.services().commandRunner, processes, fileManager,
                                                    fixture.applicationFolders);
        };
        controller = std::make_unique<DarireriController>(environment, fixture.dataDirectory());
        controller->testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
        controller->startupActions().applicationDidFinishLaunching();
    }

    ~AboutFixture()
    {
        if (controller->views().editing)
            controller->views().editing->closeEditor(false);
        if (controller->views().panel)
            controller->views().panel->hide();
    }

    /// The help card on the shade over the launcher now; none while there is none.
    KeyboardHelpCard *card() const
    {
        auto *host = dynamic_cast<DarireriEditorHost *>(controller->views().editing.get());
        QWidget *shade = host ? host->overlay() : nullptr;
        return shade ? shade->findChild<KeyboardHelpCard *>(QStringLiteral("KeyboardHelpCard")) : nullptr;
    }

    /// Opens the workbench window and chooses "关于 Quorvel" in its brand menu.
    void chooseAbout()
    {
        controller->menuActions().openWorkbench();
        ASSERT_NE(workbench, nullptr);
        ASSERT_TRUE(processUntil([this] { return workbench->window()->isVisible(); }));
        auto *menu = workbench->rootView()->findChild<WorkbenchBrandMenu *>(QStringLiteral("workbench-brand-menu"));
        ASSERT_NE(menu, nullptr);
        workbench->model().setBrandMenuPresented(true);
        ASSERT_TRUE(menu->choose(QStringLiteral("workbench-menu-about")));
    }

    QuorvelDarireriTests::DarireriLaunchFixture fixture;
    QuorvelDarireriTests::FakeFileManagerRevealer fileManager;
    QuorvelDarireriTests::FakeApplicationProcesses processes;
    WorkbenchWindowController *workbench = nullptr;
    std::unique_ptr<DarireriController> controller;
};

} // namespace

TEST(WorkbenchMainMenuAbout, AboutBringsTheLauncherForwardWithTheKeyboardHelpCardCentredOnItsShade)
{
    AboutFixture about;
    // A changed launcher shortcut shows on the card the next time it opens.
    auto configuration = about.controller->configuration();
    configuration.settings.darireriHotKey = ZazovoruVoda::BindingHotKey{49, true, true, false, false};
    about.controller->setConfiguration(configuration);
    const QString shortcut = QString::fromStdString(configuration.settings.effectiveDarireriHotKey().title());
    ASSERT_EQ(shortcut, QStringLiteral("Ctrl Alt 空格"));

    about.chooseAbout();
    ASSERT_TRUE(about.controller->views().panel->isVisible()) << "the launcher panel comes forward";
    KeyboardHelpCard *card = about.card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(about.controller->views().editing->showsOverlay());
    QWidget *shade = card->parentWidget();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->objectName(), QStringLiteral("DarireriOverlay"));
    EXPECT_EQ(card->size(), QSize(KeyboardHelpCard::kWidth, KeyboardHelpCard::kHeight));
    EXPECT_EQ(card->geometry().center().x(), shade->rect().center().x());
    EXPECT_NEAR(card->geometry().center().y(), shade->rect().center().y(), 1);

    QStringList texts;
    for (const QLabel *label : card->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("顺手的键盘操作")));
    EXPECT_TRUE(texts.contains(shortcut)) << texts.join(QStringLiteral(" | ")).toStdString();

    // Rendered at 2x as the user sees it, light and dark: the card takes the launcher's colours when it is built,
    // so it is opened again from the menu in each look.
    const QString folder =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/workbench-window");
    QDir().mkpath(folder);
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        const auto appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        // The launcher takes its look from its settings each time its content is built; the palette it installs
        // goes back afterwards.
        QuorvelDarireriTests::ScopedPalette palette(light, appearance);
        auto looked = about.controller->configuration();
        looked.settings.workbenchAppearance = appearance;
        about.controller->setConfiguration(looked);
        about.chooseAbout();
        EXPECT_EQ(Palette::state().light, light);
        ASSERT_NE(about.card(), nullptr);
        ASSERT_TRUE(about.controller->views().panel->isVisible());
        about.controller->views().panel->update();
        const QImage image = QuorvelDarireriTests::grabView(about.controller->views().panel.data(), 2.0);
        EXPECT_TRUE(QuorvelDarireri::writeReviewPicture(
            image, folder + QStringLiteral("/about-keyboard-help-") +
                       (light ? QStringLiteral("light") : QStringLiteral("dark")) + QStringLiteral(".png")));
    }
    card = about.card();
    ASSERT_NE(card, nullptr);

    // "知道了" takes the card and its shade away and leaves the launcher open.
    QAbstractButton *done = nullptr;
    for (QAbstractButton *button : card->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("知道了"))
            done = button;
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
    EXPECT_TRUE(processUntil([&about] { return about.card() == nullptr; }));
    EXPECT_FALSE(about.controller->views().editing->showsOverlay());
    EXPECT_TRUE(about.controller->views().panel->isVisible());
}

// On a real X server (Xvfb with openbox, a session of this test's own), the keys pressed through xdotool: 关于 Quorvel
// chosen from the keyboard in the brand menu shows the card with its 知道了 holding the keyboard, inside an element a
// screen reader hears as the dialog "顺手的键盘操作"; Tab stays on the card's one answer and Return on it closes the
// card, the launcher kept. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt).
TEST(WorkbenchMainMenuAboutOnRealX, TheKeyboardHelpCardOpensWithItsAnswerHoldingTheKeyboard)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    AboutFixture about;
    TestSupport::RealKeys keys;
    about.controller->menuActions().openWorkbench();
    ASSERT_NE(about.workbench, nullptr);
    QWidget *window = about.workbench->window();
    ASSERT_TRUE(processUntil([&] { return window->isVisible() && window->isActiveWindow(); }))
        << "the workbench window has the keyboard";
    QWidget *brand = about.workbench->rootView()->findChild<QWidget *>(QStringLiteral("window-brand"));
    ASSERT_NE(brand, nullptr);
    ASSERT_TRUE(keys.tabUntil([&] { return brand->hasFocus(); })) << "Tab reaches the brand";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] {
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && focused->objectName() == QStringLiteral("workbench-menu-about");
    })) << "the menu opens on 关于 Quorvel";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));

    KeyboardHelpCard *card = nullptr;
    ASSERT_TRUE(processUntil([&] { return (card = about.card()) != nullptr && card->isVisible(); }))
        << "the card shows";
    QAbstractButton *done = nullptr;
    for (QAbstractButton *button : card->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("知道了"))
            done = button;
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(processUntil([&] { return done->hasFocus() && done->window()->isActiveWindow(); }))
        << "知道了 holds the keyboard";
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("顺手的键盘操作"));

    for (const char *key : {"Tab", "shift+Tab"}) {
        ASSERT_TRUE(keys.press(QString::fromLatin1(key)));
        EXPECT_TRUE(done->hasFocus()) << key << " leaves the card's one answer";
    }
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return about.card() == nullptr; })) << "Return on 知道了 closes the card";
    EXPECT_TRUE(about.controller->views().panel->isVisible());
}

} // namespace WorkbenchMainMenuAboutTestCases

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
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMenu.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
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

} // namespace WorkbenchMainMenuAboutTestCases

/*
 * Shows the launcher settings as part of the whole workbench window, measuring their layout and
 * writing pictures of them. A launcher supplies the controller, a registry turns it into the
 * settings page, and the window helper navigates there and settles the event loop before anything
 * is looked up. The launcher must be created before the window and outlive it, because the page
 * factory keeps a bare controller pointer. Section pointers belong to one visit of the tab and
 * have to be fetched again after a switch.
 */
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriScanDirectoriesCard.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSectionFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettings.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsTabs.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace QuorvelDarireri {
namespace WorkbenchDarireriSettingsPageTestCases {

using WorkbenchDarireriSectionFixture::Launcher;
using WorkbenchSceneFixture::Workbench;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;

/// The workbench window on the settings route's launcher tab, the page over a real launcher controller.
struct SettingsWindow
{
    // The registry is handed over at construction, before the navigation that asks it for a page.
    // Settling at the end means that callers can look up widgets at once.
    explicit SettingsWindow(Launcher &launcher, QSize size = QSize(1120, 758)) : workbench(registryFor(launcher), size)
    {
        workbench.model.navigate(WorkbenchRoute::settings);
        workbench.model.setSettingsTab(WorkbenchSettingsTab::darireri);
        settle();
    }

    // Static because it runs in the constructor's initialiser list, before the members exist.
    static WorkbenchPageRegistry registryFor(Launcher &launcher)
    {
        WorkbenchPageRegistry registry;
        // The factory captures this pointer by value and may run again on later navigation, so the
        // launcher has to stay alive as long as the window.
        DarireriController *controller = launcher.controller.get();
        registry.add(WorkbenchRoute::settings,
                     [controller](WorkbenchAppModel &model) { return new WorkbenchSettingsView(model, controller); });
        return registry;
    }

    void settle() const
    {
        // Handling one event can post others, such as a layout request after a page change, so a
        // single pass may stop halfway. Deferred deletions are sent explicitly because
        // processEvents outside a running loop leaves them pending.
        for (int pass = 0; pass < 6; ++pass) {
            QCoreApplication::processEvents();
            // The page of the route shown before goes as it does in the running loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Looked up anew on each call. The result is null when another page is shown or when the
    // settings page has a different tab open.
    WorkbenchDarireriSettings *section() const
    {
        auto *page = qobject_cast<WorkbenchSettingsView *>(workbench.scene().page());
        return page != nullptr ? page->darireriSettings() : nullptr;
    }

    /// The launcher shortcut's trigger button; the row's control itself while the row has no button of its own.
    QWidget *trigger() const
    {
        // The button is recognised by its accessible name, so changing that text would make the
        // tests measure the fallback control instead.
        for (auto *button : workbench.root->findChildren<QAbstractButton *>())
            if (button->accessibleName() == QStringLiteral("设置启动器快捷键"))
                return button;
        return section() != nullptr ? section()->darireriShortcut() : nullptr;
    }

    // Its right edge stands for the trailing edge of the form in the layout test.
    QWidget *defaultViewPopUp() const
    {
        for (auto *popUp : workbench.root->findChildren<WBPopUpButton *>())
            if (popUp->accessibleName() == QStringLiteral("默认视图"))
                return popUp;
        return nullptr;
    }

    // The window's root must be an ancestor of the widget for the mapping to work. QRectF gives
    // the true right edge: a widget at 100 that is 50 wide ends at 150, where QRect would say 149.
    QRectF frameInWindow(const QWidget *widget) const
    {
        return QRectF(QPointF(widget->mapTo(workbench.root.get(), QPoint(0, 0))), QSizeF(widget->size()));
    }

    Workbench workbench;
};

// Counting starts at the parent, so a scroll area passed in does not count itself.
int scrollAncestors(const QWidget *widget)
{
    int count = 0;
    for (const QWidget *above = widget->parentWidget(); above != nullptr; above = above->parentWidget())
        count += qobject_cast<const QScrollArea *>(above) != nullptr ? 1 : 0;
    return count;
}

TEST(WorkbenchDarireriSettingsPageTest, TheTriggerFollowsTheFormsTrailingEdgeInOnePageScrollerAtEveryWidth)
{
    Launcher launcher;
    SettingsWindow window(launcher, QSize(900, 700));
    QWidget *trigger = window.trigger();
    ASSERT_NE(trigger, nullptr);
    trigger->setFocusPolicy(trigger->focusPolicy() == Qt::NoFocus ? Qt::StrongFocus : trigger->focusPolicy());
    // Focus is given before the resizing starts. A layout that rebuilt the row would then be
    // caught by the lost focus as well as by the changed pointer.
    trigger->setFocus();
    window.settle();

    struct Measurement
    {
        double width;
        double triggerLeading;
        double formTrailing;
        double trailingOffset;
    };
    std::vector<Measurement> measurements;
    for (const int width : {900, 1040, 1400}) {
        SCOPED_TRACE(width);
        window.workbench.root->resize(width, 700);
        window.settle();
        EXPECT_EQ(window.trigger(), trigger) << "the same trigger instance after the resize";
        EXPECT_EQ(QApplication::focusWidget(), trigger) << "the trigger keeps the keyboard focus";
        QWidget *popUp = window.defaultViewPopUp();
        ASSERT_NE(popUp, nullptr);
        const QRectF triggerFrame = window.frameInWindow(trigger);
        const QRectF popUpFrame = window.frameInWindow(popUp);
        EXPECT_TRUE(trigger->isVisibleTo(window.workbench.root.get()));
        EXPECT_EQ(triggerFrame.height(), 28);
        // Half a pixel of tolerance on each side keeps fractional positions from failing the
        // check.
        EXPECT_TRUE(QRectF(window.workbench.root->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(triggerFrame));
        EXPECT_LT(std::abs(triggerFrame.right() - popUpFrame.right()), 2.0)
            << "trigger ends at " << triggerFrame.right() << ", the form at " << popUpFrame.right();
        EXPECT_EQ(scrollAncestors(trigger), 1) << "the page sits in the one page scroller and in no other";
        measurements.push_back(
            {double(width), triggerFrame.left(), popUpFrame.right(), popUpFrame.right() - triggerFrame.right()});
    }
    ASSERT_EQ(measurements.size(), 3u);
    // Neighbouring widths are compared, 900 with 1040 and 1040 with 1400. If the form's edge moves
    // by 140, the trigger's left edge must move by more than 138 and less than 142. The trigger
    // therefore shifts with the form and does not stretch.
    for (std::size_t index = 1; index < measurements.size(); ++index) {
        const Measurement &before = measurements[index - 1];
        const Measurement &after = measurements[index];
        EXPECT_GT(after.formTrailing - before.formTrailing, 20) << "the form grows with the window";
        EXPECT_LT(std::abs((after.triggerLeading - before.triggerLeading) - (after.formTrailing - before.formTrailing)),
                  2.0);
        EXPECT_LT(std::abs(after.trailingOffset - before.trailingOffset), 2.0);
    }
}

TEST(WorkbenchDarireriSettingsPageTest, OnlyTheLauncherTabShowsTheSectionAndSwitchingTabsBuildsItAnew)
{
    Launcher launcher;
    SettingsWindow window(launcher);
    WorkbenchDarireriSettings *first = window.section();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window.workbench.root->findChildren<WorkbenchDarireriSettings *>().size(), 1);

    window.workbench.model.setSettingsTab(WorkbenchSettingsTab::general);
    window.settle();
    // The settings page itself is still there, so null means that the launcher section has gone
    // from it.
    EXPECT_EQ(window.section(), nullptr);
    EXPECT_NE(window.workbench.scene().page()->findChild<WorkbenchSettingsGeneralTab *>(), nullptr);

    window.workbench.model.setSettingsTab(WorkbenchSettingsTab::darireri);
    window.settle();
    ASSERT_NE(window.section(), nullptr);
    EXPECT_FALSE(window.section()->moreOpen()) << "a section built anew starts with its disclosure closed";
}

TEST(WorkbenchDarireriSettingsPageTest, WithoutALauncherControllerTheLauncherTabIsEmpty)
{
    // Built directly and without the window helper, so no launcher controller is registered for
    // the settings page.
    Workbench workbench;
    workbench.model.navigate(WorkbenchRoute::settings);
    workbench.model.setSettingsTab(WorkbenchSettingsTab::darireri);
    QCoreApplication::processEvents();
    ASSERT_NE(workbench.scene().page(), nullptr);
    EXPECT_EQ(workbench.scene().page()->findChild<WorkbenchDarireriSettings *>(), nullptr);
    auto *page = qobject_cast<WorkbenchSettingsView *>(workbench.scene().page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->headerAction(), nullptr) << "no launcher to open";
    // The page still carries the launcher tab's name, so the tab is selected and merely has no
    // content.
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.settings.darireri"));
}

// The appearance and the light flag describe the same look twice and have to agree, since both are
// written to the settings together.
struct LookCase
{
    const char *name;
    ZazovoruVoda::DarireriAppearance appearance;
    bool light;
};

const LookCase kPageLooks[] = {{"light", ZazovoruVoda::DarireriAppearance::light, true},
                               {"dark", ZazovoruVoda::DarireriAppearance::dark, false}};

// Returns void because ASSERT_TRUE requires it. A failed write ends just this call, and the caller
// goes on to the next picture.
void renderPage(SettingsWindow &window, const QString &name, const LookCase &look)
{
    window.workbench.owner.currentSettings.workbenchAppearance = look.appearance;
    window.workbench.owner.currentSettings.lightAppearance = look.light;
    // Applied after both settings are in place, so the model does not work from half of the look.
    window.workbench.model.applyAppearance();
    window.settle();
    // The bars slide their selection to the launcher tab (their moves are members, out of the widget tree's
    // reach); the picture shows where they come to rest.
    QDeadlineTimer settled(2 * WorkbenchFluidNavigationMetrics::kBarAnimationMs + 100);
    // Events are served while waiting because the animation advances through the event loop.
    // Simply sleeping would leave the bars where they were.
    while (!settled.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    window.settle();
    const QImage image = KitRender::grab(window.workbench.root.get(), 2.0);
    const QString folder =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/workbench-darireri-settings");
    // Creates missing parent folders too and does no harm when the folder exists.
    QDir().mkpath(folder);
    const QString path =
        folder + QLatin1Char('/') + name + QLatin1Char('-') + QLatin1String(look.name) + QStringLiteral(".png");
    ASSERT_TRUE(QuorvelDarireri::writeReviewPicture(image, path)) << path.toStdString();
}

TEST(WorkbenchDarireriSettingsPageTest, RendersTheSectionClosedOpenAndWithTheRecoveryCard)
{
    // The switch is global to the process, so its value is kept and put back at the end for later
    // tests. Failed assertions in renderPage or in the launcher's callback leave just those
    // functions, so the restoring line is still reached.
    const bool translucent = Palette::translucentWindows();
    Palette::setTranslucentWindows(true);
    // Two looks with three states give six pictures, such as closed-light.png. Each state has its
    // own launcher and window, so an open disclosure or an error does not carry over.
    for (const LookCase &look : kPageLooks) {
        SCOPED_TRACE(look.name);
        {
            Launcher launcher;
            SettingsWindow window(launcher);
            renderPage(window, QStringLiteral("closed"), look);
        }
        {
            const std::string home = WorkbenchDarireriScanDirectoriesCard::homeDirectory();
            Launcher launcher([&](DarireriController &controller) {
                ZazovoruVoda::DarireriConfiguration next = controller.configuration();
                // One folder lies under the home directory and one outside it, so the picture
                // shows both kinds of path.
                next.scanDirectories = {home + "/Tools", "/opt/Data/Apps"};
                ASSERT_TRUE(controller.commitConfiguration(next, false));
            });
            // The scan range lists the desktop's application folders, as the program's own launcher has them.
            const XdgApplicationFolders desktop;
            // Set before the window is built, so the page finds these folders when it is created.
            launcher.folders.desktopEntries = desktop.desktopEntryFolders();
            launcher.folders.appImages = desktop.appImageFolders();
            // The extra height gives the opened section room in a single picture without
            // scrolling.
            SettingsWindow window(launcher, QSize(1120, 1900));
            window.section()->setMoreOpen(true);
            // The text is set on the model directly, so the picture needs no operation that really
            // fails.
            window.section()->model().setError("请至少保留动作面板或应用面板中的一个。");
            renderPage(window, QStringLiteral("open"), look);
        }
        {
            Launcher launcher([](DarireriController &controller) {
                // The problem is recorded while the launcher is being set up, so the page already
                // finds it when it is built.
                controller.state().setStorageProblem("配置读取失败，原文件已保留。配置文件不是有效的 JSON。");
            });
            SettingsWindow window(launcher);
            renderPage(window, QStringLiteral("recovery"), look);
        }
    }
    Palette::setTranslucentWindows(translucent);
}

} // namespace WorkbenchDarireriSettingsPageTestCases
} // namespace QuorvelDarireri

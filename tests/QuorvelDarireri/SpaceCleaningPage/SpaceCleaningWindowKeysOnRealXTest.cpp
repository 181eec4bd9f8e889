// The cleaning page in the workbench window on a real X server (Xvfb with openbox, a session of this test's own),
// reached as a person reaches it: a click on the navigation's 空间清理, then clicks and keys through XTest over a
// real temporary home: where Tab goes on the start page, and where the keyboard stands once 清理记录 opened and
// closed. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave
// it out.
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRunFixture.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageRegistration.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace SpaceCleaningWindowKeysOnRealXTestCases {

using namespace QuorvelDarireri;
using TestSupport::processUntil;

class SpaceCleaningWindowKeysOnRealX : public SpaceCleaningTesting::SpaceCleaningRunFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        SpaceCleaningRunFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        owner = std::make_shared<FakeWorkbenchLauncherOwner>(folder.path().toStdString());
        cleaning = std::make_shared<SpaceCleaningModule>(storage, home, services());
        settle();
        auto model = std::make_unique<WorkbenchAppModel>(owner.get(),
                                                         WorkbenchModuleList{spaceCleaningPageRegistration(cleaning)},
                                                         false, WorkbenchAppModelEnvironment{});
        ASSERT_TRUE(activation.isAvailable());
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &activation;
        // openbox composites nothing: the window shows and hides without a fade.
        environment.windowFacts = &withoutCompositor;
        controller =
            std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(environment), false);
        controller->show(std::nullopt, std::nullopt);
        const auto windowId = quint64(controller->window()->winId());
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId;
        })) << "the window takes the keyboard focus";
    }

    void TearDown() override
    {
        controller.reset();
        cleaning.reset();
        SpaceCleaningRunFixture::TearDown();
    }

    SpaceCleaningModel &model() const { return cleaning->model(); }
    QWidget *root() const { return controller->rootView(); }

    /// Runs the module's workers and lets the window draw what they published.
    void settleWindow()
    {
        settle();
        QApplication::processEvents();
        ASSERT_TRUE(TestSupport::waitForPresentedFrames(controller->window()->windowHandle()));
    }

    /// The shown control named `identifier` (its object name) or, failing that, spoken as `identifier`.
    QWidget *shown(const QString &identifier) const
    {
        for (QWidget *widget : root()->findChildren<QWidget *>())
            if ((widget->objectName() == identifier || widget->accessibleName() == identifier) &&
                widget->isVisibleTo(root()))
                return widget;
        return nullptr;
    }

    /// Clicks the middle of `widget` with the X server's pointer, then lets the page answer.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_NO_FATAL_FAILURE(settleWindow());
        ASSERT_TRUE(
            TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), controller->window()->windowHandle()));
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    void click(const char *identifier)
    {
        QWidget *widget = shown(QString::fromUtf8(identifier));
        ASSERT_NE(widget, nullptr) << identifier << " is not shown";
        ASSERT_NO_FATAL_FAILURE(click(widget));
    }

    /// The start page of the cleaning module, opened by a click on its navigation pill.
    void openTheCleaningPage()
    {
        WorkbenchFluidNavigationPill *pill = nullptr;
        for (auto *candidate : root()->findChildren<WorkbenchFluidNavigationPill *>())
            if (candidate->route() == ZazovoruVoda::WorkbenchRoute::cleaning && candidate->isVisible())
                pill = candidate;
        ASSERT_NE(pill, nullptr);
        ASSERT_NO_FATAL_FAILURE(click(pill));
        ASSERT_TRUE(processUntil([&] { return shown(QStringLiteral("space-cleaning-start")) != nullptr; }))
            << "the start page never showed";
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    /// Presses `keys` through the X server and lets the page answer.
    void key(const char *keys)
    {
        ASSERT_TRUE(releases.press(QString::fromLatin1(keys))) << keys << " never arrived";
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    static QString focusName()
    {
        QWidget *focused = QApplication::focusWidget();
        if (focused == nullptr)
            return QStringLiteral("nothing");
        return focused->objectName().isEmpty() ? focused->accessibleName() : focused->objectName();
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeWorkbenchLauncherOwner> owner;
    std::shared_ptr<SpaceCleaningModule> cleaning;
    XcbWindowActivation activation;
    std::unique_ptr<WorkbenchWindowController> controller;
    TestSupport::RealKeys releases;
};

/// A route on the start page, by clicks, before the keyboard walks it.
struct StartRoute
{
    const char *name;
    std::vector<const char *> clicks;
    /// The route ends in the large-file mode, whose size row stands between the modes and the scope.
    bool largeFiles;
    /// The route left a scan's results for the page, whose card to them stands under the configuration.
    bool previousResults = false;
};

void PrintTo(const StartRoute &route, std::ostream *os)
{
    *os << route.name;
}

class SpaceCleaningStartTabOnRealX : public SpaceCleaningWindowKeysOnRealX,
                                     public testing::WithParamInterface<StartRoute>
{
};

// Tab walks the start page as it is laid out, from the header's 清理记录 down through the modes, the size row,
// the scope choices and tiles to 开始扫描 and the rules link at the foot, and leaves it; Shift+Tab walks it back,
// whatever the person did on the page before (the scope editor opened and left, 清理记录 visited, a scan's results
// left for it).
TEST_P(SpaceCleaningStartTabOnRealX, TabWalksTheStartPageFromTheTopToItsFootAndShiftTabWalksItBack)
{
    const StartRoute &route = GetParam();
    // A file the scan lists, so that results left for the page stay on it.
    writeDownloads({"旧 备份.cache"});
    ASSERT_NO_FATAL_FAILURE(openTheCleaningPage());
    for (const char *control : route.clicks)
        ASSERT_NO_FATAL_FAILURE(click(control)) << control;
    ASSERT_EQ(model().screen(), CleaningScreen::start);
    QStringList expected = {QStringLiteral("清理记录"), QStringLiteral("space-cleaning-mode-cleanup"),
                            QStringLiteral("space-cleaning-mode-largeFiles")};
    if (route.largeFiles)
        expected << QStringLiteral("space-cleaning-preset-100") << QStringLiteral("space-cleaning-preset-500")
                 << QStringLiteral("space-cleaning-preset-1gb") << QStringLiteral("space-cleaning-minimum-size")
                 << QStringLiteral("space-cleaning-maximum-size") << QStringLiteral("文件大小单位");
    expected << QStringLiteral("space-cleaning-scope-global") << QStringLiteral("space-cleaning-scope-custom");
    for (const char *group : {"downloads", "documents", "desktop", "media", "caches", "development"})
        expected << QStringLiteral("space-cleaning-scope-tile-") + QString::fromLatin1(group);
    expected << QStringLiteral("space-cleaning-start");
    if (route.previousResults)
        expected << QStringLiteral("space-cleaning-previous-results-open");
    expected << QStringLiteral("space-cleaning-rules-link");

    auto *page = root()->findChild<SpaceCleaningModuleView *>();
    ASSERT_NE(page, nullptr);
    const auto inPage = [&] {
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && page->isAncestorOf(focused);
    };
    // The window's header, read left to right, ends on its close button, right before the page.
    ASSERT_TRUE(releases.tabUntil([&] { return focusName() == QStringLiteral("window-close"); }))
        << "Tab never reached the window's close button";
    const auto walk = [&](const char *step) {
        QStringList walked;
        for (int stop = 0; stop < 2 * expected.size(); ++stop) {
            key(step);
            if (!inPage())
                break;
            walked << focusName();
        }
        return walked;
    };
    EXPECT_EQ(walk("Tab").join(QLatin1String(" → ")).toStdString(), expected.join(QLatin1String(" → ")).toStdString());
    QStringList back = expected;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk("shift+Tab").join(QLatin1String(" → ")).toStdString(),
              back.join(QLatin1String(" → ")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    EachRoute, SpaceCleaningStartTabOnRealX,
    testing::Values(
        StartRoute{"TheFirstVisit", {}, false},
        StartRoute{"LargeFilesChosenAtOnce", {"space-cleaning-mode-largeFiles"}, true},
        StartRoute{"AfterTheScopeEditorWasLeft", {"space-cleaning-scope-custom", "space-cleaning-cancel-scope"}, false},
        StartRoute{"LargeFilesAfterTheScopeEditorWasLeft",
                   {"space-cleaning-scope-custom", "space-cleaning-cancel-scope", "space-cleaning-mode-largeFiles"},
                   true},
        StartRoute{"LargeFilesAfterAVisitOfTheHistory",
                   {"清理记录", "space-cleaning-history-return", "space-cleaning-mode-largeFiles"},
                   true},
        StartRoute{"AfterAScansResultsWereLeft", {"space-cleaning-start", "space-cleaning-edit-scope"}, false, true}),
    [](const testing::TestParamInfo<StartRoute> &info) { return std::string(info.param.name); });

struct HistoryVisit
{
    const char *name;
    /// Keys that press the focused 清理记录, then the focused way back; none: a click on each.
    const char *keys;
};

// 清理记录 opened from the start page's header, by a click, by Space or by Return, leaves the keyboard on the
// history page's first control (its search), not nowhere: the header's button went with the start page. Shift+Tab
// from there reaches the page's way back; pressed, it leaves the keyboard on 清理记录 again, whose next Tab goes on
// down the start page.
TEST_F(SpaceCleaningWindowKeysOnRealX, TheHistoryOpensWithTheKeyboardOnItsFirstControlAndGivesItBackToItsOpener)
{
    ASSERT_NO_FATAL_FAILURE(openTheCleaningPage());
    const HistoryVisit visits[] = {{"clicks", nullptr}, {"Space", "space"}, {"Return", "Return"}};
    for (const HistoryVisit &visit : visits) {
        SCOPED_TRACE(visit.name);
        ASSERT_EQ(model().screen(), CleaningScreen::start);
        if (visit.keys == nullptr) {
            ASSERT_NO_FATAL_FAILURE(click("清理记录"));
        } else {
            ASSERT_TRUE(releases.tabUntil([&] { return focusName() == QStringLiteral("清理记录"); }))
                << "Tab never reached 清理记录";
            ASSERT_NO_FATAL_FAILURE(key(visit.keys));
        }
        ASSERT_TRUE(processUntil([&] {
            settle();
            return model().screen() == CleaningScreen::history;
        })) << "清理记录 opened nothing";
        ASSERT_NO_FATAL_FAILURE(settleWindow());
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
        EXPECT_EQ(focused->accessibleName().toStdString(), "搜索清理记录") << focusName().toStdString();
        ASSERT_NO_FATAL_FAILURE(key("shift+Tab"));
        ASSERT_EQ(focusName().toStdString(), "space-cleaning-history-return");

        if (visit.keys == nullptr)
            ASSERT_NO_FATAL_FAILURE(click("space-cleaning-history-return"));
        else
            ASSERT_NO_FATAL_FAILURE(key(visit.keys));
        ASSERT_TRUE(processUntil([&] {
            settle();
            return model().screen() == CleaningScreen::start;
        })) << "the way back left the history open";
        EXPECT_TRUE(processUntil([&] { return focusName() == QStringLiteral("清理记录"); }))
            << "the keyboard is on " << focusName().toStdString();
        ASSERT_NO_FATAL_FAILURE(key("Tab"));
        EXPECT_EQ(focusName().toStdString(), "space-cleaning-mode-cleanup");
    }
}

} // namespace SpaceCleaningWindowKeysOnRealXTestCases

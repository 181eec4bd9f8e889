// The cleaning pages on a real X server (Xvfb with openbox, a session of this test's own), read as another client
// reads the screen: a window's backing store keeps what a repaint of a part drew, which a render of the widget
// (drawn afresh) never shows. The detail pane's name and path after a repaint of just those texts, where the
// keyboard stands once a cleaning run that a key started has ended, and what Tab shows of the start page in a short
// window, the keys typed through the X server. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDetailPane.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSelectionFooter.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "SpaceCleaningPageRunFixture.h"
#include "SpaceCleaningPageTestFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace SpaceCleaningPagesOnRealXTestCases {

using namespace QuorvelDarireri;
using TestSupport::processUntil;
using TestSupport::waitForPresentedFrames;
using TestSupport::xdotool;
using Fixture = SpaceCleaningPageFixture;

bool onX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

/// What the screen shows of `widget`, as another client reads it.
QImage onScreen(const QWidget &widget)
{
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

class SpaceCleaningDetailPaneOnRealX : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        makeModel(fakeServices());
    }
    void settle()
    {
        for (int turn = 0; turn < 4; ++turn) {
            QApplication::processEvents();
            projection.runUntilIdle();
        }
    }
};

// The name and the full path start at their first character on the screen at the default window size and at the
// smallest, after the pane's first drawing and after a repaint of just those texts (what a selection, the focus or
// the pointer over them asks for): the screen shows what a repaint of the whole window shows.
TEST_F(SpaceCleaningDetailPaneOnRealX, TheNameAndPathStartAtTheirStartAfterARepaintOfTheirOwn)
{
    CleaningItemDisplay row;
    row.id = ZazovoruVoda::Uuid::random();
    row.name = "sample-1.0.AppImage";
    row.url = ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home" / "下载" / row.name).string(), false);
    row.bytes = row.allocatedBytes = 20'000'000;
    row.sizeIsComplete = true;
    row.group = CleaningResultGroup::review;
    row.isSelectable = true;
    row.reason = "下载或桌面中的安装包，可核对用途后选择清理。";
    row.impact = "安装包可能仍需保留。";
    row.modifiedDate = ZazovoruVoda::Date::fromUnixSeconds(1767254400 - 3600);
    const std::pair<const char *, QSize> sizes[] = {{"1120x758", QSize(1118, 698)}, {"900x620", QSize(898, 560)}};
    for (const auto &[name, area] : sizes) {
        SCOPED_TRACE(name);
        Fixture::setResults(*model, {row}, {}, false, ZazovoruVoda::Date::fromUnixSeconds(1767250000));
        Fixture::setScreen(*model, CleaningScreen::results);
        model->results().selectTab(CleaningResultTab::reviewable);
        mountPage(area);
        settle();
        model->results().showDetails(row.id);
        settle();
        SpaceCleaningDetailPane *pane = view->resultsView()->detailPane();
        ASSERT_NE(pane, nullptr);
        auto *shownName = pane->findChild<QWidget *>(QStringLiteral("space-cleaning-detail-name"));
        auto *shownPath = pane->findChild<QWidget *>(QStringLiteral("space-cleaning-detail-path"));
        ASSERT_TRUE(shownName && shownPath);
        // The pane slides in as motion allows.
        ASSERT_TRUE(processUntil([&] {
            settle();
            return shownName->isVisible() && shownPath->isVisible() && !view->resultsView()->isAnimatingDetail();
        }));
        QWindow *window = host->windowHandle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_TRUE(waitForPresentedFrames(window));

        // The whole window drawn at once is the reference.
        host->repaint();
        ASSERT_TRUE(waitForPresentedFrames(window));
        QApplication::sync();
        const QImage wholeName = onScreen(*shownName);
        const QImage wholePath = onScreen(*shownPath);
        ASSERT_FALSE(wholeName.isNull());

        // Each text asks for a repaint of its own, then both together.
        for (const std::vector<QWidget *> &parts :
             {std::vector<QWidget *>{shownName}, std::vector<QWidget *>{shownPath},
              std::vector<QWidget *>{shownName, shownPath}}) {
            for (QWidget *part : parts)
                part->update();
            ASSERT_TRUE(waitForPresentedFrames(window));
            QApplication::sync();
            EXPECT_EQ(onScreen(*shownName), wholeName) << "the name drawn otherwise after " << parts.size();
            EXPECT_EQ(onScreen(*shownPath), wholePath) << "the path drawn otherwise after " << parts.size();
        }
        onScreen(*pane).save(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) +
                             QStringLiteral("/space-cleaning/detail-pane-on-screen-") + QString::fromUtf8(name) +
                             QStringLiteral(".png"));
        model->results().closeDetails();
        settle();
    }
}

class SpaceCleaningOutcomeFocusOnRealX : public SpaceCleaningTesting::SpaceCleaningPageRunFixture
{
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        SpaceCleaningPageRunFixture::SetUp();
    }

    QString focusName() const
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() + QLatin1Char(' ') + focused->accessibleName()
                       : QStringLiteral("nothing");
    }

    /// Types one key through the X server into the focused window.
    static void key(const char *name) { ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(name)})); }
};

struct OutcomeCase
{
    const char *name;
    ZazovoruVoda::SpaceCleaningMethod method;
    /// The first action of the completion page the keyboard starts on.
    const char *first;
};

// A run started from the keyboard on the results page (the cleanup button, and for a permanent delete its
// confirmation's tick and button) ends on the completion page with the keyboard on that page's first action, not
// on a control of the window's header above the page; Return there presses it.
TEST_F(SpaceCleaningOutcomeFocusOnRealX, AfterACleanupTheKeyboardStartsOnTheOutcomesFirstAction)
{
    const OutcomeCase cases[] = {
        {"moved to the Trash", ZazovoruVoda::SpaceCleaningMethod::trash, "space-cleaning-completed-restore"},
        {"deleted for good", ZazovoruVoda::SpaceCleaningMethod::permanent, "space-cleaning-completed-history"},
    };
    for (const OutcomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeDownloads({std::string("旧 备份 ") + c.name + ".cache"});
        mountPage();
        // The window's header stands before the page, as the workbench's appearance button does.
        auto *header = new QPushButton(QStringLiteral("外观主题"), host.get());
        header->setGeometry(host->width() - 120, 0, 100, 20);
        header->show();
        QWidget::setTabOrder(header, view);
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-start")));
        ASSERT_EQ(cleaning().screen(), CleaningScreen::results) << cleaning().message().value_or("");
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-tab-reviewable")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-select-visible")));
        cleaning().processing().setMethod(c.method);
        settlePage();
        WBButton *cleanup = view->resultsView()->footer()->cleanupButton();
        ASSERT_TRUE(cleanup->isEnabled());
        cleanup->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return cleanup->hasFocus(); }));
        ASSERT_TRUE(waitForPresentedFrames(host->windowHandle()));
        key("space");
        ASSERT_TRUE(processUntil([&] {
            settlePage();
            return cleaning().dialog() || cleaning().screen() != CleaningScreen::results;
        }));
        if (c.method == ZazovoruVoda::SpaceCleaningMethod::permanent) {
            // The confirmation takes the keyboard on its tick; the confirm button follows it.
            ASSERT_EQ(cleaning().dialog(), CleaningDialog::confirm());
            auto *tick = shown(QStringLiteral("space-cleaning-permanent-acknowledgement"));
            ASSERT_NE(tick, nullptr);
            ASSERT_TRUE(processUntil([&] { return tick->hasFocus(); })) << focusName().toStdString();
            key("space");
            ASSERT_TRUE(processUntil([&] {
                settlePage();
                return cleaning().acknowledgement();
            }));
            auto *confirm = shown(QStringLiteral("space-cleaning-confirm-execute"));
            ASSERT_NE(confirm, nullptr);
            ASSERT_TRUE(processUntil([&] { return confirm->isEnabled(); }));
            confirm->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(processUntil([&] { return confirm->hasFocus(); }));
            key("space");
        }
        ASSERT_TRUE(processUntil([&] {
            settlePage();
            return cleaning().screen() == CleaningScreen::completed;
        })) << cleaning().message().value_or("");
        ASSERT_TRUE(waitForPresentedFrames(host->windowHandle()));
        QWidget *first = shown(QString::fromLatin1(c.first));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->hasFocus()) << "the keyboard is on " << focusName().toStdString();
        EXPECT_FALSE(header->hasFocus());

        key("Return");
        ASSERT_TRUE(processUntil([&] {
            settlePage();
            return c.method == ZazovoruVoda::SpaceCleaningMethod::trash
                       ? cleaning().dialog().has_value()
                       : cleaning().screen() == CleaningScreen::history;
        })) << "Return did not press "
            << c.first;
        host.reset();
        view = nullptr;
        module.reset();
    }
}

class SpaceCleaningHomeKeyboardOnRealX : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        makeModel(fakeServices());
    }
    void settle()
    {
        for (int turn = 0; turn < 4; ++turn) {
            QApplication::processEvents();
            projection.runUntilIdle();
        }
    }
};

struct HomeKeyboardCase
{
    const char *name;
    /// The host of the module page: the page area a window of the named content size leaves it.
    QSize area;
    /// Extra folders of the saved custom scope; none: the global scope.
    int folders;
};

// Tab, typed through the X server, walks the start page's controls in a window too short for the configuration
// card: each control it reaches in the card's sections shows whole in the page's view, none of it under the start
// actions that stay at the foot of the view, so that the keyboard is never on a control the page hides.
TEST_F(SpaceCleaningHomeKeyboardOnRealX, TabShowsEachControlOfTheSectionsWholeAboveTheStartActions)
{
    std::vector<ZazovoruVoda::SpaceCleaningURL> folders;
    for (const char *name : {"site", "notes", "photos", "archive", "builds", "mail", "renders"}) {
        std::filesystem::create_directories(folder / "home" / "Projects" / name);
        folders.push_back(
            ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home" / "Projects" / name).string(), true));
    }
    const HomeKeyboardCase cases[] = {
        {"900x620 global", QSize(898, 560), 0},
        {"900x620 one folder", QSize(898, 560), 1},
        {"1120x758 one folder", QSize(1118, 698), 1},
        {"1120x758 seven folders", QSize(1118, 698), 7},
    };
    for (const HomeKeyboardCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folders > 0) {
            model->scan().openScopeEditor(true);
            for (const ZazovoruVoda::SpaceCleaningURL &shown : model->scan().draftDirectories())
                model->scan().removeDraftDirectory(shown);
            model->scan().setDraftScopeGroup(CleaningScopeGroup::downloads, true);
            model->scan().addScanDirectories(
                std::vector<ZazovoruVoda::SpaceCleaningURL>(folders.begin(), folders.begin() + c.folders));
            model->scan().applyScopeDraft();
        } else {
            model->scan().selectScopeChoice(CleaningScopeChoice::global);
        }
        mountPage(c.area);
        settle();
        SpaceCleaningHomeView *home = view->homeView();
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(home->layoutMetrics().twoColumns);
        QWidget *sections = home->configurationSections();
        QWidget *viewport = home->scrollView()->viewport();
        // The card reaches below the page area: the start actions stand at the foot of the view.
        ASSERT_GT(home->scrollView()->verticalScrollBar()->maximum(), 0);
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        auto *first = view->findChild<QWidget *>(QStringLiteral("space-cleaning-mode-cleanup"));
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return first->hasFocus(); }));
        ASSERT_TRUE(waitForPresentedFrames(host->windowHandle()));
        // Walks by `key` while the keyboard stays in the sections; answers how many controls it reached there.
        const auto walk = [&](const char *key) {
            int reached = 0;
            QWidget *previous = QApplication::focusWidget();
            for (int press = 0; press < 60; ++press) {
                EXPECT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(key)}));
                if (!processUntil([&] {
                        settle();
                        return QApplication::focusWidget() != previous;
                    })) {
                    ADD_FAILURE() << key << " moved the keyboard nowhere after "
                                  << previous->objectName().toStdString();
                    break;
                }
                QWidget *focused = QApplication::focusWidget();
                previous = focused;
                if (!sections->isAncestorOf(focused))
                    break;
                ++reached;
                settle();
                const QRect inView(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
                const QRect inBand(focused->mapTo(sections, QPoint(0, 0)), focused->size());
                SCOPED_TRACE(std::string(key) + " to " + focused->objectName().toStdString() + " " +
                             focused->accessibleName().toStdString());
                EXPECT_TRUE(viewport->rect().contains(inView)) << "out of the view at y " << inView.y();
                EXPECT_TRUE(sections->rect().contains(inBand))
                    << "under the start actions: bottom " << inBand.bottom() + 1 << " below the band's "
                    << sections->height();
            }
            return reached;
        };
        // Down to the start actions, then back up from them.
        EXPECT_GT(walk("Tab"), 6) << "Tab walked too few controls of the sections";
        ASSERT_TRUE(home->configurationCard()->isAncestorOf(QApplication::focusWidget()));
        EXPECT_GT(walk("shift+Tab"), 6) << "Shift+Tab walked too few controls of the sections";
        view.reset();
        host.reset();
    }
}

} // namespace SpaceCleaningPagesOnRealXTestCases

// The AI page as the window holds it: the route's page (the usage page around the AI page) in the shell's page
// scroll, on the shell's content edge, and the AI sub-pages in that same viewport.
#include "QuorvelDarireri/AIUsagePage/AIUsagePageRegistration.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;

void settle()
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// The page title a person sees now, in the window's coordinates.
std::optional<QRect> shownTitle(QWidget *root)
{
    for (QWidget *title : root->findChildren<QWidget *>(QStringLiteral("workbench-page-title")))
        if (title->isVisibleTo(root))
            return QRect(title->mapTo(root, QPoint(0, 0)), title->size());
    return std::nullopt;
}

TEST(AIUsagePageRegistrationTest, TheRouteStandsOnTheShellsContentEdgeAndItsSubPagesOpenAtTheTopOfThePageScroll)
{
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes{data.path()};
    const WorkbenchModules modules = makeWorkbenchModules(data.path() / "Workbench", fakes.platform());
    AIUsageModel &ai = modules.ai->model();
    // A short window, so that the provider page is longer than the viewport.
    WorkbenchSceneFixture::Workbench w{modules, QSize(960, 560)};
    for (const int width : {960, 1728}) {
        SCOPED_TRACE(width);
        w.root->resize(width, 560);
        ai.navigation().resetNavigation();
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::ai);
        settle();
        QScrollArea *scroll = w.scene().pageScroll();
        ASSERT_NE(scroll, nullptr);
        auto *page = w.root->findChild<AIUsageModuleView *>();
        ASSERT_NE(page, nullptr);
        // The frame and the gutter: no room of the page's own before its title, which stands on the content edge.
        const int edge = 1 + int(WorkbenchShellMetrics(width).contentGutter);
        const auto overview = shownTitle(w.root.get());
        ASSERT_TRUE(overview.has_value());
        EXPECT_EQ(overview->x(), edge) << "the usage overview's title";

        ai.navigation().navigate(AIUsageDestination::providerPage(AIProvider::codex));
        settle();
        ASSERT_TRUE(page->isVisible());
        // One scroller: the shell's. A scroll view of the page's own would clip it to its own height.
        for (QWidget *around = page->parentWidget(); around != nullptr; around = around->parentWidget())
            if (auto *other = qobject_cast<QScrollArea *>(around)) {
                EXPECT_EQ(other, scroll) << "the AI page sits in another scroll view";
            }
        EXPECT_TRUE(page->findChildren<QScrollArea *>(Qt::FindDirectChildrenOnly).isEmpty());
        EXPECT_GE(page->height(), page->sizeHint().height()) << "the page is as tall as its content";
        QScrollBar *bar = scroll->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 20) << "the provider page is longer than the window";

        // A rebuild for new readings keeps the place; another section starts at the top.
        bar->setValue(bar->maximum());
        ai.navigation().setSelectedPeriod(ZazovoruVoda::AIUsagePeriod::month);
        settle();
        EXPECT_EQ(bar->value(), bar->maximum()) << "the same section rebuilt";
        ai.navigation().navigate(AIUsageDestination::providerPage(AIProvider::claude));
        settle();
        EXPECT_EQ(bar->value(), 0) << "another section";
        EXPECT_EQ(w.scene().pageScroll(), scroll) << "the same viewport";
        const auto detail = shownTitle(w.root.get());
        ASSERT_TRUE(detail.has_value());
        EXPECT_GT(detail->x(), edge) << "a sub-page's title follows its back button";
        ai.navigation().setSelectedPeriod(ZazovoruVoda::AIUsagePeriod::week);
    }
    w.model.shutdown();
}

} // namespace
} // namespace QuorvelDarireri

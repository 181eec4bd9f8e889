// The island window on the test run's display (scripts/with-desktop-session.sh): what it hands the window shaping
// while it opens and closes, its titles, and its Escape key.
#include "QuorvelDarireri/WorkbenchTopEntryController/WorkbenchSummaryPanel.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fakes/FakeWindowShaping.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTransform>
#include <algorithm>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::FakeWindowShaping;

namespace WorkbenchSummaryPanelTestCases {
namespace {

/// The primary screen as the entry sees it, y up from its bottom-left corner, without a notch.
TopEntryScreen primaryTopEntryScreen()
{
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    return {ZazovoruVoda::ScreenRect{0, 0, double(geometry.width()), double(geometry.height())}, 0, 0};
}

/// The shape on screen in the window's device pixels, as the shaping should receive it.
QRegion presentedRegion(const WorkbenchSummaryPanel &panel)
{
    QTransform scale;
    scale.scale(panel.devicePixelRatioF(), panel.devicePixelRatioF());
    return QRegion(scale.map(panel.surface()->presentedPath()).toFillPolygon().toPolygon());
}

} // namespace

TEST(WorkbenchSummaryPanelTest, TheInputShapeFollowsThePresentedShapeAndLetsGoOnClose)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        GTEST_SKIP() << "needs a screen";
    struct Row
    {
        const char *name;
        bool available;
    };
    for (const Row row : {Row{"shaping available", true}, Row{"no windowing system to cut with", false}}) {
        SCOPED_TRACE(row.name);
        FakeWindowShaping shaping;
        shaping.available = row.available;
        WorkbenchSummaryPanel::Environment environment;
        environment.shaping = &shaping;
        environment.reducesMotion = [] { return false; };
        WorkbenchSummaryPanel panel(std::move(environment));
        panel.present(primaryTopEntryScreen(), ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        // The spring runs to rest, one frame at a time, each frame handing its shape on.
        for (int frame = 0; frame < 200 && panel.surface()->isAnimating(); ++frame)
            panel.surface()->step(WorkbenchNotchSurface::kFrameMilliseconds / 1000.0);
        if (!row.available) {
            EXPECT_TRUE(shaping.cuts.empty());
            continue;
        }
        const auto window = static_cast<std::uint32_t>(panel.winId());
        const FakeWindowShaping::Cut *open = shaping.lastInput();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->window, window);
        EXPECT_FALSE(open->region.isEmpty());
        EXPECT_EQ(open->region, presentedRegion(panel));
        // The shape hangs from the top edge and narrows below its shoulders: a bottom corner lets clicks through.
        const double ratio = panel.devicePixelRatioF();
        EXPECT_TRUE(open->region.contains(QPoint(int(panel.width() * ratio / 2), 1)));
        EXPECT_FALSE(open->region.contains(QPoint(1, int(panel.height() * ratio) - 2)));
        // Without a compositor the drawn shape is cut too, as the input one.
        const bool cutsDrawing = std::any_of(shaping.cuts.begin(), shaping.cuts.end(),
                                             [](const FakeWindowShaping::Cut &cut) { return !cut.input; });
        EXPECT_EQ(cutsDrawing, !Palette::translucentWindows());

        panel.close(false);
        const FakeWindowShaping::Cut *closed = shaping.lastInput();
        ASSERT_NE(closed, nullptr);
        EXPECT_TRUE(closed->region.isEmpty());
        EXPECT_FALSE(panel.isVisible());
    }
}

TEST(WorkbenchSummaryPanelTest, TheWindowIsTitledForTheTaskListAndForAssistiveTechnology)
{
    bool escaped = false;
    WorkbenchSummaryPanel::Environment environment;
    environment.handlers.escape = [&escaped] { escaped = true; };
    WorkbenchSummaryPanel panel(std::move(environment));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Quorvel 灵动岛"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Quorvel 灵动岛"));

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &other);
    EXPECT_FALSE(escaped);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &escape);
    EXPECT_TRUE(escaped);
}

} // namespace WorkbenchSummaryPanelTestCases

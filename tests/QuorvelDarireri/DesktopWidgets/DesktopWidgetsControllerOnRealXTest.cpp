// The desktop cards on a real X server (Xvfb with openbox, a session of this test's own) whose screen changes size
// through RandR, as a user's resolution change or a projector does: the controller hears it from the toolkit's own
// screen, fits every open card into what is left and stores the fitted places. Runs on the xcb platform in the
// test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsController.h"
#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <map>
#include <optional>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopWidgetsControllerOnRealXTestCases {
namespace {

/// Runs xrandr with `arguments`; its exit status is not judged (shrinking the only screen of Xvfb below its one
/// mode turns that output off and reports it), what the server then reports is.
void xrandr(const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral("xrandr"), arguments);
    ASSERT_TRUE(run.waitForFinished(10000)) << "xrandr did not end";
}

/// Xvfb has one output with one mode: a smaller screen is a smaller root window with that output off, and a
/// monitor of the new size over it (RandR 1.5), as a desktop reports a lower resolution.
void shrinkScreen(int width, int height)
{
    xrandr({QStringLiteral("--fb"), QStringLiteral("%1x%2").arg(width).arg(height)});
    xrandr({QStringLiteral("--setmonitor"), QStringLiteral("quorvel-smaller"),
            QStringLiteral("%1/%2x%3/%4+0+0").arg(width).arg(width * 254 / 960).arg(height).arg(height * 254 / 960),
            QStringLiteral("none")});
}

/// The screen of the session again: its own output at its one mode.
void restoreScreen(int width, int height)
{
    xrandr({QStringLiteral("--delmonitor"), QStringLiteral("quorvel-smaller")});
    xrandr({QStringLiteral("--fb"), QStringLiteral("%1x%2").arg(width).arg(height)});
    xrandr({QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"),
            QStringLiteral("%1x%2").arg(width).arg(height)});
}

/// Puts the session's screen back however the test ends, so that the tests after it see the screen they expect.
struct RestoredScreenAtEnd
{
    ~RestoredScreenAtEnd() { restoreScreen(1920, 1080); }
};

QSize rootSize()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry().size() : QSize();
}

/// The store the module keeps: what the controller reports goes in, and the stored cards go back to it.
struct StoredCards
{
    /// The display's own screens, which the test resizes.
    QtDesktopScreens screens;
    DesktopWidgetsController controller{environment()};
    std::map<DesktopCardKind, DesktopCardPreference> stored;
    std::vector<DesktopCardPreference> reports;

    DesktopWidgetsController::Environment environment()
    {
        DesktopWidgetsController::Environment made;
        made.screens = &screens;
        return made;
    }

    StoredCards()
    {
        controller.onChange = [this](const DesktopCardPreference &card) {
            reports.push_back(card);
            stored[card.id] = card;
            controller.apply(all());
        };
    }

    std::vector<DesktopCardPreference> all() const
    {
        std::vector<DesktopCardPreference> cards;
        for (const auto &[kind, card] : stored)
            cards.push_back(card);
        return cards;
    }
};

/// A card's stored place as the screen shows it now, in the toolkit's coordinates.
QRect storedFrame(const DesktopCardPreference &card)
{
    const ZazovoruVoda::DesktopCardPanelSize size = card.panelSize();
    return ScreenCoordinates::fromStored(ZazovoruVoda::ScreenRect{*card.x, *card.y, size.width, size.height},
                                         QGuiApplication::primaryScreen()->geometry());
}

} // namespace

TEST(DesktopWidgetsControllerOnRealX, ASmallerScreenRefitsEveryCardAndStoresTheFittedPlaces)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    const QSize initial = rootSize();
    ASSERT_EQ(initial, QSize(1920, 1080)) << "the session's Xvfb screen";

    const RestoredScreenAtEnd restored;
    StoredCards cards;
    // The AI card stored far to the right and low (y up from the bottom), the device card at its default place
    // 24 from the right edge and the agenda card at its default place on the left.
    DesktopCardPreference ai(DesktopCardKind::ai);
    ai.visible = true;
    ai.x = 1500;
    ai.y = 40;
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    DesktopCardPreference device(DesktopCardKind::device);
    device.visible = true;
    for (const DesktopCardPreference &card : {ai, today, device})
        cards.stored[card.id] = card;
    cards.controller.apply(cards.all());
    for (const DesktopCardKind kind : {DesktopCardKind::ai, DesktopCardKind::today, DesktopCardKind::device}) {
        ASSERT_NE(cards.controller.panel(kind), nullptr);
        ASSERT_TRUE(cards.stored[kind].x && cards.stored[kind].y) << "every place is stored from the start";
    }
    EXPECT_EQ(*cards.stored[DesktopCardKind::ai].x, 1500) << "a place on the screen is kept";
    EXPECT_TRUE(TestSupport::processUntil([&] {
        return cards.controller.panel(DesktopCardKind::device)->isVisible() &&
               cards.controller.panel(DesktopCardKind::device)->geometry().right() == 1920 - 24 - 1;
    })) << "the device card 24 from the right edge";

    cards.reports.clear();
    shrinkScreen(1280, 800);
    ASSERT_TRUE(TestSupport::processUntil([] { return rootSize() == QSize(1280, 800); }))
        << "the toolkit's screen did not follow RandR: " << rootSize().width() << "x" << rootSize().height();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto fittedAndStored = [&] {
        for (const DesktopCardKind kind : {DesktopCardKind::ai, DesktopCardKind::today, DesktopCardKind::device}) {
            const DesktopCardPanel *panel = cards.controller.panel(kind);
            const DesktopCardPreference &card = cards.stored[kind];
            if (panel == nullptr || !card.x || !card.y || !screen.contains(panel->geometry()) ||
                storedFrame(card) != panel->geometry())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(TestSupport::processUntil(fittedAndStored));
    for (const DesktopCardKind kind : {DesktopCardKind::ai, DesktopCardKind::today, DesktopCardKind::device}) {
        SCOPED_TRACE(int(kind));
        const DesktopCardPanel *panel = cards.controller.panel(kind);
        ASSERT_NE(panel, nullptr);
        const DesktopCardPreference &card = cards.stored[kind];
        ASSERT_TRUE(card.x && card.y);
        const ZazovoruVoda::DesktopCardPanelSize size = card.panelSize();
        // Stored y up from the bottom of the smaller main screen: never an origin off it.
        EXPECT_GE(*card.x, 0);
        EXPECT_GE(*card.y, 0);
        EXPECT_LE(*card.x + size.width, 1280);
        EXPECT_LE(*card.y + size.height, 800);
        EXPECT_TRUE(screen.contains(panel->geometry()))
            << panel->geometry().x() << "," << panel->geometry().y() << " " << panel->geometry().width() << "x"
            << panel->geometry().height();
    }
    // The card that stood beyond the new right edge came back to it; the agenda card kept its distance from the
    // top, so only its stored (y up) figure changed.
    EXPECT_EQ(cards.controller.panel(DesktopCardKind::ai)->geometry().right(), 1279);
    EXPECT_EQ(cards.controller.panel(DesktopCardKind::today)->geometry().topLeft(), QPoint(24, 330));
    bool reportedAI = false;
    for (const DesktopCardPreference &report : cards.reports)
        reportedAI = reportedAI || report.id == DesktopCardKind::ai;
    EXPECT_TRUE(reportedAI) << "the moved card's new place was handed to the store";

    // The screen grows back: the cards stay where they were fitted, at the same distance from the top.
    const QRect aiBefore = cards.controller.panel(DesktopCardKind::ai)->geometry();
    restoreScreen(1920, 1080);
    ASSERT_TRUE(TestSupport::processUntil([] { return rootSize() == QSize(1920, 1080); }));
    EXPECT_TRUE(TestSupport::processUntil([&] {
        return storedFrame(cards.stored[DesktopCardKind::ai]) ==
               cards.controller.panel(DesktopCardKind::ai)->geometry();
    }));
    EXPECT_EQ(cards.controller.panel(DesktopCardKind::ai)->geometry(), aiBefore);
    cards.controller.closeAll();
}

} // namespace DesktopWidgetsControllerOnRealXTestCases

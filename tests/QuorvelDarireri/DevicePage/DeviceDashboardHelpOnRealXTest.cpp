// The dashboard cards' hover help on a real X server (Xvfb with openbox, a session of this test's own), with the
// pointer moved by xdotool as a person's mouse: resting on the 散热与供电 card's thermal badge shows its detail,
// resting on the profile card's core fact shows its explanation, and moving off the part takes the help away. The
// cards only draw (their tile takes the mouse for clicks and drags), so an event sent to a card could not show this.
// Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"
#include "QuorvelDarireri/DevicePage/DeviceProfileHelp.h"
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include "DeviceDashboardFixture.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QToolTip>

namespace QuorvelDarireri {
namespace DeviceDashboardHelpOnRealXTestCases {

using TestSupport::processUntil;
using TestSupport::xdotool;
using ZazovoruVoda::DeviceCardID;

class DeviceDashboardHelpOnRealX : public DeviceDashboardTesting::DeviceDashboardFixture
{
};

TEST_F(DeviceDashboardHelpOnRealX, RestingOnTheThermalBadgeOrAProfileFactShowsItsHelp)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    makeDashboard(false, DeviceCards::factory());
    window->activateWindow();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); })) << "the window never became active";
    ASSERT_TRUE(TestSupport::waitForPresentedFrames(*window));

    const auto contentOf = [&](DeviceCardID id) -> DeviceCardContent * {
        DeviceDashboardTile *tile = grid->tile(id);
        return tile ? dynamic_cast<DeviceCardContent *>(tile->content()) : nullptr;
    };
    DeviceCardContent *thermal = contentOf(DeviceCardID::thermal);
    DeviceCardContent *profile = contentOf(DeviceCardID::profile);
    ASSERT_NE(thermal, nullptr);
    ASSERT_NE(profile, nullptr);
    auto *badge = thermal->findChild<DeviceThermalStatusBadge *>();
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(badge->isVisible());
    const QString detail = QString::fromStdString(badge->status().detail);
    ASSERT_FALSE(detail.isEmpty());

    // The profile card's core fact, found by the help the card gives for its parts.
    QPoint coreFact(-1, -1);
    for (int y = 0; y < profile->height() && coreFact.x() < 0; y += 2)
        for (int x = 0; x < profile->width() && coreFact.x() < 0; x += 2)
            if (profile->helpAt(QPointF(x, y)) == DeviceProfileHelp::coreKinds())
                coreFact = QPoint(x + 3, y + 3);
    ASSERT_GE(coreFact.x(), 0) << "the profile card shows no core fact";

    struct Case
    {
        const char *name;
        QWidget *on;
        QPoint at;
        QString help; // empty: no help shows
    };
    const Case cases[] = {
        {"on the thermal badge", badge, badge->rect().center(), detail},
        {"on the thermal card's title, off the badge", thermal, QPoint(20, 24), QString()},
        {"on the profile card's core fact", profile, coreFact, DeviceProfileHelp::coreKinds()},
        {"back on the thermal badge", badge, badge->rect().center(), detail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint global = c.on->mapToGlobal(c.at);
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                             QString::number(global.y())}));
        // A small move on the spot, as a resting hand makes: the help waits for the pointer to settle.
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x() + 1),
                             QString::number(global.y())}));
        if (c.help.isEmpty()) {
            EXPECT_TRUE(processUntil([] { return !QToolTip::isVisible(); }))
                << "the help " << QToolTip::text().toStdString() << " stays off its part";
            continue;
        }
        EXPECT_TRUE(processUntil([&] { return QToolTip::isVisible() && QToolTip::text() == c.help; }))
            << "no help shows; the tooltip reads " << (QToolTip::isVisible() ? QToolTip::text().toStdString() : "");
    }
}

} // namespace DeviceDashboardHelpOnRealXTestCases
} // namespace QuorvelDarireri

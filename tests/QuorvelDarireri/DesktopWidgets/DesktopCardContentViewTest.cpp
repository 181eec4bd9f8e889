#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <functional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopCardContentViewTestCases {
namespace {

ZazovoruVoda::Date contentViewNow()
{
    const QDateTime at(QDate(2026, 3, 6), QTime(8, 0), QTimeZone::utc());
    return ZazovoruVoda::Date::fromUnixSeconds(double(at.toSecsSinceEpoch()));
}

DesktopCardReadings contentViewReadings(int cpuPercent, int reminders)
{
    DesktopCardReadings readings;
    readings.calendar = ZazovoruVoda::Calendar("UTC");
    ZazovoruVoda::DeviceMemorySnapshot memory;
    memory.total = 32ull << 30;
    memory.used = 21ull << 30;
    readings.device.memory = memory;
    readings.device.cpuPercent = cpuPercent;
    ZazovoruVoda::DeviceBatterySnapshot battery;
    battery.percent = 64.2;
    readings.device.battery = battery;
    for (int index = 0; index < reminders; ++index) {
        ZazovoruVoda::ReminderItem reminder;
        reminder.id = "r" + std::to_string(index);
        reminder.title = "整理第 " + std::to_string(index + 1) + " 季度的发票与报销单据，并交给财务";
        reminder.due = ZazovoruVoda::ReminderDue{2026, 3, 6, 9 + index, 30, "UTC"};
        readings.today.push_back(ZazovoruVoda::CalendarAgendaEntry::reminder(reminder));
    }
    return readings;
}

DesktopCardContent contentViewContent(DesktopCardKind kind, bool small, int cpuPercent, int reminders)
{
    DesktopCardPreference card(kind);
    card.visible = true;
    card.small = small;
    return DesktopCardContent::make(card, contentViewReadings(cpuPercent, reminders), contentViewNow(),
                                    QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc());
}

/// The view at 2x over an opaque card-like ground, as a preview panel shows it.
QImage contentViewPicture(QWidget &host)
{
    QImage image(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(236, 238, 242));
    QPainter painter(&image);
    host.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

TEST(DesktopCardContentViewTest, AViewThatKeepsItsCutTextsPaintsEveryChangeAsAViewMadeForIt)
{
    // The view keeps its texts as cut to their widths across repaints; after a change it must paint exactly what
    // a view made for the changed content, look and width paints.
    struct State
    {
        DesktopCardContent content;
        bool dark = false;
        int width = 174;
    };
    struct Case
    {
        const char *name;
        State first;
        State then;
    };
    const State device{contentViewContent(DesktopCardKind::device, false, 12, 0)};
    const State today{contentViewContent(DesktopCardKind::today, false, 0, 3)};
    const std::vector<Case> cases = {
        {"a new reading", device, {contentViewContent(DesktopCardKind::device, false, 93, 0)}},
        {"the small size", today, {contentViewContent(DesktopCardKind::today, true, 0, 3)}},
        {"another agenda", today, {contentViewContent(DesktopCardKind::today, false, 0, 1)}},
        {"the dark look", today, {today.content, true}},
        {"a narrower card", today, {today.content, false, 120}},
    };
    const auto show = [](QWidget &host, DesktopCardContentView &view, const State &state) {
        WorkbenchEnvironmentValues values;
        values.appearance =
            state.dark ? ZazovoruVoda::DarireriAppearance::dark : ZazovoruVoda::DarireriAppearance::light;
        WorkbenchEnvironment::apply(&host, values);
        view.setContent(state.content);
        view.setGeometry(13, 13, state.width, view.heightForWidth(state.width));
        host.resize(state.width + 26, view.height() + 26);
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        QWidget host;
        auto *view = new DesktopCardContentView(&host);
        show(host, *view, item.first);
        const QImage first = contentViewPicture(host);
        EXPECT_EQ(contentViewPicture(host), first) << "a repaint of the same content";
        show(host, *view, item.then);
        const QImage changed = contentViewPicture(host);

        QWidget freshHost;
        auto *fresh = new DesktopCardContentView(&freshHost);
        show(freshHost, *fresh, item.then);
        EXPECT_EQ(changed, contentViewPicture(freshHost));
        EXPECT_NE(changed, first);
    }
}

} // namespace
TEST(DesktopCardContentViewTest, TheQuotaCardMarksEachProviderWithItsLogo)
{
    // Codex and Claude carry the logo the AI pages, the usage cards and the Mini draw for them, never an initial of
    // their own.
    DesktopCardPreference card(DesktopCardKind::ai);
    card.visible = true;
    DesktopCardReadings readings = contentViewReadings(0, 0);
    readings.aiEnabled = {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude};
    DesktopCardContent content = DesktopCardContent::make(
        card, readings, contentViewNow(), QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc());
    ASSERT_EQ(content.ai.size(), 2u);
    QWidget host;
    host.resize(220, 220);
    auto *view = new DesktopCardContentView(&host);
    view->setGeometry(12, 12, 196, 196);
    view->setContent(content);
    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::light, true},
                                            std::pair{ZazovoruVoda::DarireriAppearance::dark, false}}) {
        KitRender::applyEnvironment(&host, appearance, light);
        const QImage image =
            KitRender::grabOnBackdropAndSave(&host, QStringLiteral("desktop-card-ai"), appearance, light);
        EXPECT_EQ(image.width(), 440);
    }
}

} // namespace DesktopCardContentViewTestCases

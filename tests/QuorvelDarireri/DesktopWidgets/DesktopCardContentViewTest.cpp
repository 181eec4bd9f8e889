/*
 * Checks the card content view through what it paints and what it exposes to accessibility, for
 * cards built from fixed readings. Small builders turn a CPU figure and a number of reminders into
 * readings, and readings into content for one card kind, at a fixed instant with a fixed locale
 * and time zone. The tests put that content into a view on a plain host widget, then compare
 * pictures pixel by pixel, look up painted texts with their colours, or read the accessible name.
 * Expected strings depend on the builders' numbers, so changing a builder means changing those
 * strings too.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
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

// The instant is Friday 6 March 2026, 08:00 UTC. The expected heading "3月6日 周五" comes from it, and
// the reminders from 09:30 on are still ahead of it, so moving this time changes what the today
// card shows.
ZazovoruVoda::Date contentViewNow()
{
    const QDateTime at(QDate(2026, 3, 6), QTime(8, 0), QTimeZone::utc());
    return ZazovoruVoda::Date::fromUnixSeconds(double(at.toSecsSinceEpoch()));
}

// Memory and battery are the same in each reading; only the CPU figure and the agenda vary. The 21
// GiB used reads as "21.0 GB" and the 64.2 percent battery as "64%" in the accessibility test.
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
        // Due times step by one hour: index 0 is 09:30, index 1 is 10:30. The hour is 9 + index
        // with no wrap, so more than 15 reminders would pass hour 23.
        reminder.due = ZazovoruVoda::ReminderDue{2026, 3, 6, 9 + index, 30, "UTC"};
        readings.today.push_back(ZazovoruVoda::CalendarAgendaEntry::reminder(reminder));
    }
    return readings;
}

// Locale and time zone are handed over explicitly, so the texts do not follow the settings of the
// machine that runs the test.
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
    // The image has twice the host's size in pixels and a device pixel ratio of 2, so painting
    // keeps using logical coordinates: a 200 wide host fills 400 pixels.
    QImage image(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(236, 238, 242));
    QPainter painter(&image);
    // With DrawChildren alone the host's own background is not painted, so the colour filled in
    // above stays as the ground behind the view.
    host.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

// For each case one view paints the first state twice and then the changed state, and a second
// view that never held the first state paints the changed one. Equal pictures show that nothing
// cut for the old content, look or width is left behind.
TEST(DesktopCardContentViewTest, AViewThatKeepsItsCutTextsPaintsEveryChangeAsAViewMadeForIt)
{
    // The view keeps its texts as cut to their widths across repaints; after a change it must paint exactly what
    // a view made for the changed content, look and width paints.
    struct State
    {
        // The defaults let a case name only what differs: content alone means the light look at
        // width 174, while {today.content, false, 120} changes just the width.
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
    // The environment and the content go in before the height is asked for, so the geometry is
    // measured for the new state. The host leaves 13 on each side: a 174 wide card gives a 200
    // wide host.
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
        // Nothing changed between these two pictures, so a difference would come from the repaint
        // itself.
        EXPECT_EQ(contentViewPicture(host), first) << "a repaint of the same content";
        show(host, *view, item.then);
        const QImage changed = contentViewPicture(host);

        QWidget freshHost;
        auto *fresh = new DesktopCardContentView(&freshHost);
        show(freshHost, *fresh, item.then);
        EXPECT_EQ(changed, contentViewPicture(freshHost));
        // Guards the case itself: if the change left the picture as it was, the equality above
        // would hold even for a view that ignored the change.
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
    // One entry is expected for each of the two enabled providers; the test stops here rather than
    // render a card that lacks one.
    ASSERT_EQ(content.ai.size(), 2u);
    QWidget host;
    host.resize(220, 220);
    auto *view = new DesktopCardContentView(&host);
    view->setGeometry(12, 12, 196, 196);
    view->setContent(content);
    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::light, true},
                                            std::pair{ZazovoruVoda::DarireriAppearance::dark, false}}) {
        // The same host and view serve both looks, so the environment has to be applied again
        // before each grab.
        KitRender::applyEnvironment(&host, appearance, light);
        const QImage image =
            KitRender::grabOnBackdropAndSave(&host, QStringLiteral("desktop-card-ai"), appearance, light);
        // The host is 220 wide and the grab is at 2x, hence 440 pixels.
        EXPECT_EQ(image.width(), 440);
    }
}

TEST(DesktopCardContentViewTest, TheProviderNamesAndTheTodayTitlesTakeTheCardsInk)
{
    // Neither has a colour of its own, so both take the card's foreground ink, as the memory figure does; the
    // labels the card names in the body-text colour keep it.
    DesktopCardPreference card(DesktopCardKind::ai);
    card.visible = true;
    DesktopCardReadings readings = contentViewReadings(0, 0);
    readings.aiEnabled = {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude};
    const DesktopCardContent quota = DesktopCardContent::make(
        card, readings, contentViewNow(), QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc());
    // The title wraps: its first line is drawn as a text of its own.
    const QString firstTitle = QStringLiteral("整理第 1 季度的发票与报销");
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, light,
                                   light ? ZazovoruVoda::DarireriAppearance::light
                                         : ZazovoruVoda::DarireriAppearance::dark);
        // The CPU row expects text() where the others expect ink(), so a view that painted
        // everything in the ink would fail on it.
        const struct
        {
            DesktopCardContent content;
            QString text;
            QColor colour;
        } rows[] = {
            {quota, QStringLiteral("Codex"), palette.ink()},
            {quota, QStringLiteral("Claude"), palette.ink()},
            {contentViewContent(DesktopCardKind::today, false, 0, 2), firstTitle, palette.ink()},
            {contentViewContent(DesktopCardKind::device, false, 40, 0), QStringLiteral("CPU"), palette.text()},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.text.toStdString());
            QWidget host;
            host.resize(220, 260);
            auto *view = new DesktopCardContentView(&host);
            // The width of 196 decides where the long title wraps. The expected first line stops
            // before "单据", so another width could move the break and the exact match below would
            // find nothing.
            view->setGeometry(12, 12, 196, 236);
            view->setPaletteSource([palette] { return palette; });
            view->setContent(row.content);
            const ContrastProbe::PaintedTexts painted = ContrastProbe::paintedTexts(&host, 2);
            const auto found =
                std::find_if(painted.texts.begin(), painted.texts.end(),
                             [&](const ContrastProbe::PaintedText &text) { return text.text == row.text; });
            // Must stay an ASSERT: the next line dereferences the iterator, which is not allowed
            // when the text was not found.
            ASSERT_NE(found, painted.texts.end()) << "not drawn";
            // rgb() drops the alpha of both colours, so only red, green and blue are compared.
            EXPECT_EQ(found->colour.rgb(), row.colour.rgb()) << found->colour.name().toStdString();
        }
    }
}

TEST(DesktopCardContentViewTest, AScreenReaderHearsTheTextsTheCardDraws)
{
    // The card is drawn, so none of its texts is a label of its own: the view's name is what the reader says, in
    // the order the card draws it, and it follows each new content.
    DesktopCardReadings quota = contentViewReadings(0, 0);
    quota.aiEnabled = {ZazovoruVoda::AIProvider::claude};
    DesktopCardPreference claude(DesktopCardKind::ai);
    claude.visible = true;
    claude.source = "claude";
    DesktopCardPreference loading(DesktopCardKind::today);
    loading.visible = true;
    // With no reminders and the loading flag set, the today card has to speak its reading message
    // after the date instead of an agenda.
    DesktopCardReadings nothing = contentViewReadings(0, 0);
    nothing.calendarLoading = true;
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    struct Case
    {
        DesktopCardContent content;
        QStringList heard;
    };
    // The small cards speak less: the small device card stops after memory and CPU, and the small
    // today card names only the first of its two reminders.
    const std::vector<Case> cases = {
        {contentViewContent(DesktopCardKind::device, false, 81, 0),
         {QStringLiteral("内存 21.0 GB"), QStringLiteral("CPU 81%"), QStringLiteral("今日已记录 —"),
          QStringLiteral("电量 64% · 电池供电")}},
        {contentViewContent(DesktopCardKind::device, true, 7, 0),
         {QStringLiteral("内存 21.0 GB"), QStringLiteral("CPU 7%")}},
        {DesktopCardContent::make(claude, quota, contentViewNow(), british, QTimeZone::utc()),
         {QStringLiteral("Claude 额度不可用"), QStringLiteral("尚无有效额度读数")}},
        {contentViewContent(DesktopCardKind::today, true, 0, 2),
         {QStringLiteral("3月6日 周五"), QStringLiteral("09:30 整理第 1 季度的发票与报销单据，并交给财务")}},
        {DesktopCardContent::make(loading, nothing, contentViewNow(), british, QTimeZone::utc()),
         {QStringLiteral("3月6日 周五"), QStringLiteral("正在读取安排"),
          QStringLiteral("在日历与提醒中添加安排，或接入系统日历。")}},
    };
    // One view goes through the cases in turn, so a name left over from the previous content would
    // fail the next comparison.
    DesktopCardContentView view;
    for (const Case &each : cases) {
        view.setContent(each.content);
        // Qt owns the returned interface, so the test must not delete it.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->text(QAccessible::Name), each.heard.join(QStringLiteral("；")));
    }
}

} // namespace DesktopCardContentViewTestCases

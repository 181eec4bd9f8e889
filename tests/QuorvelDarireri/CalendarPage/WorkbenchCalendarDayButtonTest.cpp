// A day button that the month grid hands one day after another paints exactly as a new button given the same day,
// size and font: what it keeps between paints follows each of them.

#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"

#include "QuorvelDarireri/CalendarPage/CalendarDayCell.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace WorkbenchCalendarDayButtonTestCases {

using namespace QuorvelDarireri;

WorkbenchCalendarDayButton::Day dayOf(const ZazovoruVoda::Calendar &calendar, int month, int day)
{
    WorkbenchCalendarDayButton::Day shown;
    shown.date = *calendar.date(2026, month, day, 12);
    const WorkbenchCivilDay civil = WorkbenchCivilDay::make(shown.date, calendar, true);
    shown.label = CalendarDayCell::accessibilityText(shown.date, calendar, civil, 0);
    shown.identifier = CalendarDayCell::identifier(shown.date, calendar);
    return shown;
}

QImage paintOf(WorkbenchCalendarDayButton &button)
{
    return button.grab().toImage();
}

TEST(WorkbenchCalendarDayButton, ReusedButtonPaintsAsANewOne)
{
    const ZazovoruVoda::Calendar calendar("Asia/Shanghai");
    const ZazovoruVoda::Date now = *calendar.date(2026, 3, 2, 9);
    struct Step
    {
        const char *name;
        int month;
        int day;
        int width;
        double letterSpacing;
    };
    // Mid-Autumn Festival (25 September 2026) and a plain lunar day; wide, then too narrow for the civil line,
    // then a font with wider letter spacing.
    const Step steps[] = {
        {"festival, wide", 9, 25, 72, 0},       {"lunar day, wide", 3, 10, 72, 0},
        {"lunar day, narrow", 3, 10, 24, 0},    {"festival, narrow", 9, 25, 24, 0},
        {"festival, spaced", 9, 25, 24, 6},     {"festival, wide, spaced", 9, 25, 72, 6},
        {"day 28, wide, spaced", 3, 28, 72, 6},
    };
    WorkbenchCalendarDayButton reused(calendar);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QFont font = reused.font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, step.letterSpacing);
        reused.setFont(font);
        reused.resize(step.width, 56);
        reused.setDay(dayOf(calendar, step.month, step.day), calendar, now);

        WorkbenchCalendarDayButton fresh(calendar);
        fresh.setFont(font);
        fresh.resize(step.width, 56);
        fresh.setDay(dayOf(calendar, step.month, step.day), calendar, now);
        EXPECT_EQ(paintOf(reused), paintOf(fresh));
    }
}

} // namespace WorkbenchCalendarDayButtonTestCases

namespace WorkbenchCalendarDayButtonTestCases {

// A click on a day keeps the focus on that day, without the keyboard's ring: Tab then goes on from the day clicked,
// not from the window's first control (the header's).
TEST(WorkbenchCalendarDayButton, AClickedDayKeepsTheFocusAndTabGoesOnFromIt)
{
    const ZazovoruVoda::Calendar calendar("Asia/Shanghai");
    const ZazovoruVoda::Date now = *calendar.date(2026, 3, 2, 9);
    QWidget window;
    window.resize(300, 100);
    auto *header = new QPushButton(QStringLiteral("外观"), &window);
    header->setGeometry(0, 0, 60, 30);
    auto *day = new WorkbenchCalendarDayButton(calendar, &window);
    day->setGeometry(0, 40, 72, 56);
    day->setDay(dayOf(calendar, 3, 10), calendar, now);
    auto *after = new QPushButton(QStringLiteral("新建"), &window);
    after->setGeometry(100, 40, 60, 30);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    header->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(day, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), day);
    EXPECT_EQ(WorkbenchFocusRing::ringed(), nullptr) << "a click shows no ring";
    QTest::keyClick(day, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

} // namespace WorkbenchCalendarDayButtonTestCases

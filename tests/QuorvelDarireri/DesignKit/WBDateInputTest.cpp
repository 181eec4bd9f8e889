/*
 * Checks date and time entry from typed text to the date the owner receives. A table commits
 * single fields on a bare surface and compares the outcome in civil terms, in the row's time zone.
 * The fixture tests then cover the combos themselves: their lists, texts and widths, and how date
 * and time inputs work on one shared value. Two rules run through the file: a refused entry leaves
 * the owner's date as it was and publishes nothing, and an accepted one changes only what was
 * typed, except that the day may shrink to fit a shorter month.
 */
#include "QuorvelDarireri/DesignKit/WBDateInput.h"

#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>
#include <optional>

namespace QuorvelDarireri {
namespace WBDateInputTestCases {

using Component = WBDateInputComponent;

// The default second of 42 is deliberate: it is neither 0 nor another default, so a commit that
// resets the seconds is caught by the check for 42 in the table test.
QDateTime civil(const QTimeZone &zone, int year, int month, int day, int hour = 9, int minute = 30, int second = 42)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), zone);
}

WorkbenchDateInputCalendar calendarIn(const char *zone)
{
    // The braces matter: with round brackets this line would declare a function that takes a
    // QByteArray called zone.
    const QTimeZone timeZone{QByteArray(zone)};
    // EXPECT rather than ASSERT, because ASSERT returns without a value and works only in void
    // functions. An unknown zone name is therefore reported while the test goes on. The zones used
    // here must exist in the system's time zone data.
    EXPECT_TRUE(timeZone.isValid()) << zone;
    return WorkbenchDateInputCalendar(timeZone);
}

// Fields as read on a clock in the row's zone. Seconds are left out because start dates take the
// default of civil() and the test expects that same value back.
struct CivilDate
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
};

struct CommitCase
{
    const char *name;
    const char *zone;
    CivilDate start;
    Component component;
    QString text;
    /// The civil fields after the commit; none when it must be refused.
    std::optional<CivilDate> expected;
};

// Month and year entries clamp the day: 31 January 2028 with month 2 gives 29 February. A typed
// day is never clamped, so 31 in April is refused. Text must consist of ASCII digits; the
// full-width ones are digits to Unicode and still refused. New York skips from 2:00 to 3:00 on 8
// March 2026, so 2:30 does not exist that day. It is refused whether it comes from typing hour 2
// on the 8th or from typing day 8 while the time is 2:30.
const CommitCase kCommitCases[] = {
    {"February for 31 January of a leap year ends on the 29th",
     "Asia/Shanghai",
     {2028, 1, 31, 9, 30},
     Component::month,
     QStringLiteral("2"),
     CivilDate{2028, 2, 29, 9, 30}},
    {"a common year for 29 February gives the 28th",
     "Asia/Shanghai",
     {2028, 2, 29, 9, 30},
     Component::year,
     QStringLiteral("2027"),
     CivilDate{2027, 2, 28, 9, 30}},
    {"day 29 in February of a leap year",
     "UTC",
     {2028, 2, 3, 9, 30},
     Component::day,
     QStringLiteral("29"),
     CivilDate{2028, 2, 29, 9, 30}},
    {"day 29 in February of a common year is refused",
     "UTC",
     {2027, 2, 3, 9, 30},
     Component::day,
     QStringLiteral("29"),
     std::nullopt},
    {"day 31 in February is refused, never carried into March",
     "UTC",
     {2028, 2, 3, 9, 30},
     Component::day,
     QStringLiteral("31"),
     std::nullopt},
    {"day 31 in April is refused", "UTC", {2026, 4, 3, 9, 30}, Component::day, QStringLiteral("31"), std::nullopt},
    {"a two-digit day with a leading zero",
     "UTC",
     {2026, 4, 3, 9, 30},
     Component::day,
     QStringLiteral("07"),
     CivilDate{2026, 4, 7, 9, 30}},
    {"letters are refused", "UTC", {2026, 4, 3, 9, 30}, Component::month, QStringLiteral("五月"), std::nullopt},
    {"an empty text is refused", "UTC", {2026, 4, 3, 9, 30}, Component::minute, QString(), std::nullopt},
    {"a sign is refused", "UTC", {2026, 4, 3, 9, 30}, Component::hour, QStringLiteral("+5"), std::nullopt},
    {"a blank inside is refused", "UTC", {2026, 4, 3, 9, 30}, Component::year, QStringLiteral("20 26"), std::nullopt},
    {"full-width digits are refused", "UTC", {2026, 4, 3, 9, 30}, Component::day, QStringLiteral("１２"), std::nullopt},
    {"a number beyond 64 bits is refused",
     "UTC",
     {2026, 4, 3, 9, 30},
     Component::year,
     QStringLiteral("99999999999999999999999"),
     std::nullopt},
    {"year 0 is refused", "UTC", {2026, 4, 3, 9, 30}, Component::year, QStringLiteral("0"), std::nullopt},
    {"year 10000 is refused", "UTC", {2026, 4, 3, 9, 30}, Component::year, QStringLiteral("10000"), std::nullopt},
    {"year 9999 is accepted",
     "UTC",
     {2026, 4, 3, 9, 30},
     Component::year,
     QStringLiteral("9999"),
     CivilDate{9999, 4, 3, 9, 30}},
    {"year 1 is accepted", "UTC", {2026, 4, 3, 9, 30}, Component::year, QStringLiteral("1"), CivilDate{1, 4, 3, 9, 30}},
    {"month 13 is refused", "UTC", {2026, 4, 3, 9, 30}, Component::month, QStringLiteral("13"), std::nullopt},
    {"hour 24 is refused", "UTC", {2026, 4, 3, 9, 30}, Component::hour, QStringLiteral("24"), std::nullopt},
    {"minute 60 is refused", "UTC", {2026, 4, 3, 9, 30}, Component::minute, QStringLiteral("60"), std::nullopt},
    {"an hour inside the spring-forward gap is refused",
     "America/New_York",
     {2026, 3, 8, 1, 30},
     Component::hour,
     QStringLiteral("2"),
     std::nullopt},
    {"the hour after the gap is accepted",
     "America/New_York",
     {2026, 3, 8, 1, 30},
     Component::hour,
     QStringLiteral("3"),
     CivilDate{2026, 3, 8, 3, 30}},
    {"a day whose current time falls into that day's gap is refused",
     "America/New_York",
     {2026, 3, 7, 2, 30},
     Component::day,
     QStringLiteral("8"),
     std::nullopt},
    {"the gap of a zone without daylight saving does not exist",
     "Asia/Shanghai",
     {2026, 3, 8, 1, 30},
     Component::hour,
     QStringLiteral("2"),
     CivilDate{2026, 3, 8, 2, 30}},
};

class WBDateInputCommitTest : public testing::TestWithParam<CommitCase>
{
};

TEST_P(WBDateInputCommitTest, CommitsOnlyRealCivilDates)
{
    const CommitCase &row = GetParam();
    const WorkbenchDateInputCalendar calendar = calendarIn(row.zone);
    const QDateTime start =
        civil(calendar.timeZone(), row.start.year, row.start.month, row.start.day, row.start.hour, row.start.minute);
    const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, true, ZazovoruVoda::DarireriAppearance::light);
    // A surface shows either date fields or time fields, so the group is chosen to contain the
    // component being committed.
    const WBDateInputComponents components = row.component == Component::hour || row.component == Component::minute
                                                 ? WBDateInputComponents::time
                                                 : WBDateInputComponents::date;
    WBDateInputSurface surface;
    surface.configure(QStringLiteral("提醒日期"), start, components, calendar, true, palette);
    std::vector<QDateTime> published;
    // Set after configure(), so the list holds only what the commit publishes.
    surface.changed = [&](const QDateTime &date) { published.push_back(date); };

    const bool accepted = surface.commit(row.text, row.component);

    // ASSERT stops a row whose outcome is wrong. Beyond this line the expected value can be read
    // without a further check once the refused rows have returned.
    ASSERT_EQ(accepted, row.expected.has_value()) << row.name;
    if (!row.expected) {
        // Refusal has to be complete: the return value alone would not show a date that was
        // changed or published before the entry was rejected.
        EXPECT_EQ(surface.date(), start) << row.name;
        EXPECT_TRUE(published.empty()) << row.name;
        return;
    }
    // One entry gives one notification, even where the day is clamped along with the month or
    // year.
    ASSERT_EQ(published.size(), 1u) << row.name;
    EXPECT_EQ(published.front(), surface.date());
    const WorkbenchDateInputCalendar::Components fields = calendar.components(surface.date());
    // Years are counted within an era, so year 1 alone would not tell 1 AD from 1 BC.
    EXPECT_EQ(fields.era, 1) << row.name;
    EXPECT_EQ(fields.year, row.expected->year) << row.name;
    EXPECT_EQ(fields.month, row.expected->month) << row.name;
    EXPECT_EQ(fields.day, row.expected->day) << row.name;
    EXPECT_EQ(fields.hour, row.expected->hour) << row.name;
    EXPECT_EQ(fields.minute, row.expected->minute) << row.name;
    // The seconds of the owner's date survive; no fraction is invented.
    EXPECT_EQ(fields.second, 42) << row.name;
    EXPECT_EQ(surface.date().time().msec(), 0) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, WBDateInputCommitTest, testing::ValuesIn(kCommitCases));

class WBDateInputFixture : public testing::Test
{
protected:
    WorkbenchDateInputCalendar shanghai = calendarIn("Asia/Shanghai");
    ThemePalette palette{ZazovoruVoda::DarireriTheme::qingbiMist, true, ZazovoruVoda::DarireriAppearance::light};

    // Finds a combo through the object name of its text field, whose direct parent is the combo.
    // It searches at any depth, so root can be a bare surface or a whole input. The result is null
    // when the component is not shown, which the tests use to check that a field is absent.
    static WBEditableComboSurface *fieldFor(QWidget *root, Component component)
    {
        auto *text = root->findChild<QLineEdit *>(WBDateInputSurface::fieldIdentifier(component));
        return text == nullptr ? nullptr : qobject_cast<WBEditableComboSurface *>(text->parentWidget());
    }
};

TEST_F(WBDateInputFixture, NewMonthRefreshesEveryFieldAndTheDayList)
{
    WBDateInputSurface surface;
    surface.configure(QStringLiteral("提醒日期"), civil(shanghai.timeZone(), 2028, 1, 31), WBDateInputComponents::date,
                      shanghai, true, palette);
    ASSERT_EQ(surface.fields().size(), 3u);
    // Fields come in the order year, month, day. January offers 31 days.
    EXPECT_EQ(surface.fields().at(2)->values().size(), 31);

    ASSERT_TRUE(surface.commit(QStringLiteral("02"), Component::month));

    EXPECT_EQ(surface.fields().at(1)->acceptedValue(), QStringLiteral("02"));
    // Three things follow from the one commit: the month field shows 02, the day drops from 31 to
    // 29, and the day list is cut to the 29 days of February 2028. A stale list would go on
    // offering days that the commit refuses.
    EXPECT_EQ(surface.fields().at(2)->acceptedValue(), QStringLiteral("29"));
    const QStringList days = surface.fields().at(2)->values();
    ASSERT_EQ(days.size(), 29);
    EXPECT_EQ(days.front(), QStringLiteral("01"));
    EXPECT_EQ(days.back(), QStringLiteral("29"));
}

TEST_F(WBDateInputFixture, YearListSpansACenturyEachWayWithinOneTo9999)
{
    struct Row
    {
        int year;
        int first;
        int last;
    };
    // The list runs from year - 100 to year + 100, cut to 1 and 9999. 2026 gives 1926 to 2126,
    // which is 201 entries; 50 would start at -50 and starts at 1; 9950 would end at 10050 and
    // ends at 9999.
    const Row rows[] = {{2026, 1926, 2126}, {50, 1, 150}, {9950, 9850, 9999}};
    const WorkbenchDateInputCalendar utc = calendarIn("UTC");
    for (const Row &row : rows) {
        WBDateInputSurface surface;
        surface.configure(QString(), civil(utc.timeZone(), row.year, 6, 15), WBDateInputComponents::date, utc, true,
                          palette);
        const QStringList years = surface.fields().at(0)->values();
        EXPECT_EQ(years.size(), row.last - row.first + 1) << row.year;
        // Years are written without padding, so year 1 is "1", whereas months and days take two
        // digits.
        EXPECT_EQ(years.front(), QString::number(row.first)) << row.year;
        EXPECT_EQ(years.back(), QString::number(row.last)) << row.year;
    }
}

TEST_F(WBDateInputFixture, FieldsCarryIdentifiersTitlesAndTexts)
{
    WBDateInputSurface surface;
    surface.configure(QStringLiteral("提醒日期"), civil(shanghai.timeZone(), 2026, 3, 5, 7, 4),
                      WBDateInputComponents::date, shanghai, true, palette);
    WBEditableComboSurface *year = fieldFor(&surface, Component::year);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->field()->accessibleName(), QStringLiteral("提醒日期 · 年"));
    EXPECT_EQ(year->acceptedValue(), QStringLiteral("2026"));
    ASSERT_NE(fieldFor(&surface, Component::month), nullptr);
    EXPECT_EQ(fieldFor(&surface, Component::month)->acceptedValue(), QStringLiteral("03"));
    EXPECT_EQ(fieldFor(&surface, Component::day)->acceptedValue(), QStringLiteral("05"));
    EXPECT_EQ(fieldFor(&surface, Component::hour), nullptr);

    // Switching to time replaces the three combos by two.
    surface.configure(QStringLiteral("提醒时间"), civil(shanghai.timeZone(), 2026, 3, 5, 7, 4),
                      WBDateInputComponents::time, shanghai, true, palette);
    ASSERT_EQ(surface.fields().size(), 2u);
    EXPECT_EQ(fieldFor(&surface, Component::hour)->acceptedValue(), QStringLiteral("07"));
    EXPECT_EQ(fieldFor(&surface, Component::minute)->acceptedValue(), QStringLiteral("04"));
    // findChild still sees a widget that is only waiting for deletion under its parent, so the old
    // combos must be out of the surface by the time configure() returns.
    EXPECT_EQ(fieldFor(&surface, Component::year), nullptr);
}

TEST_F(WBDateInputFixture, LaysOutFieldsByWeight)
{
    WBDateInputSurface surface;
    surface.configure(QString(), civil(shanghai.timeZone(), 2026, 3, 5), WBDateInputComponents::date, shanghai, true,
                      palette);
    surface.resize(240, 32);
    surface.show();
    // 85.5, 71.25 and 71.25 wide with 6 points between them (to the pixel).
    const auto expectNear = [](const QRect &actual, const QRectF &expected) {
        // Edges fall on fractions while widgets sit on whole pixels, hence the tolerance of 1.
        EXPECT_NEAR(actual.left(), expected.left(), 1) << expected.left();
        // Left plus width is used because QRect::right() returns one pixel less than the true
        // edge.
        EXPECT_NEAR(actual.left() + actual.width(), expected.right(), 1) << expected.right();
        EXPECT_EQ(actual.top(), 0);
        EXPECT_EQ(actual.height(), 32);
    };
    // Two gaps of 6 leave 240 - 12 = 228. The year weighs 1.2 against 1 for month and day, so one
    // unit is 228 / 3.2 = 71.25 and the year gets 85.5. The month starts at 85.5 + 6 = 91.5, the
    // day at 91.5 + 71.25 + 6 = 168.75.
    expectNear(surface.fields().at(0)->geometry(), QRectF(0, 0, 85.5, 32));
    expectNear(surface.fields().at(1)->geometry(), QRectF(91.5, 0, 71.25, 32));
    expectNear(surface.fields().at(2)->geometry(), QRectF(168.75, 0, 71.25, 32));

    surface.configure(QString(), civil(shanghai.timeZone(), 2026, 3, 5), WBDateInputComponents::time, shanghai, true,
                      palette);
    surface.resize(150, 32);
    // Hour and minute weigh the same: (150 - 6) / 2 = 72, and the second field starts at 72 + 6 =
    // 78.
    EXPECT_EQ(surface.fields().at(0)->geometry(), QRect(0, 0, 72, 32));
    EXPECT_EQ(surface.fields().at(1)->geometry(), QRect(78, 0, 72, 32));
}

TEST_F(WBDateInputFixture, TypedAndChosenValuesThroughTheCombosGiveExactCivilValues)
{
    const QDateTime start = civil(shanghai.timeZone(), 2026, 5, 10, 8, 15);
    WBDateInput date(QStringLiteral("开始"), start, WBDateInputComponents::date, shanghai);
    WBDateInput time(QStringLiteral("开始"), start, WBDateInputComponents::time, shanghai);
    QDateTime selection = start;
    // Each input edits its own copy of the whole date, so an accepted value is handed to the other
    // one. Without this, the minute typed below would be applied to 10 May and the new day 21
    // lost. The two handlers call into each other, so the exchange ends only if setSelection()
    // sends no signal, at least for a date the input already holds.
    QObject::connect(&date, &WBDateInput::selectionChanged, [&](const QDateTime &value) {
        selection = value;
        time.setSelection(value);
    });
    QObject::connect(&time, &WBDateInput::selectionChanged, [&](const QDateTime &value) {
        selection = value;
        date.setSelection(value);
    });

    WBEditableComboSurface *day = fieldFor(&date, Component::day);
    // Blanks around the number are trimmed before the commit; a blank inside, as in the table's
    // "20 26", is refused.
    day->field()->setText(QStringLiteral(" 21 "));
    EXPECT_TRUE(day->commitTypedValue());
    WBEditableComboSurface *minute = fieldFor(&time, Component::minute);
    minute->field()->setText(QStringLiteral("45"));
    EXPECT_TRUE(minute->commitTypedValue());
    WBEditableComboSurface *hour = fieldFor(&time, Component::hour);
    // Entry 23 of the hour list is the last hour, since the list starts at 00. Taking the text
    // from the list shows that a listed value is accepted in the form in which it is offered.
    hour->field()->setText(hour->values().at(23));
    EXPECT_TRUE(hour->commitTypedValue());

    // Day, minute and hour were changed in turn, and the default second of 42 has to come through
    // all three commits.
    EXPECT_EQ(selection, civil(shanghai.timeZone(), 2026, 5, 21, 23, 45));
    // The last edit was made in the time input, so the date input can hold this value only through
    // the handler above.
    EXPECT_EQ(date.selection(), selection);

    // A refused text puts the last accepted value back into the field and leaves the owner's date.
    day->field()->setText(QStringLiteral("31x"));
    EXPECT_FALSE(day->commitTypedValue());
    EXPECT_EQ(day->field()->text(), QStringLiteral("21"));
    EXPECT_EQ(selection, civil(shanghai.timeZone(), 2026, 5, 21, 23, 45));
}

TEST_F(WBDateInputFixture, AnotherZoneChangesTheFieldsButNeverTheOwnersDate)
{
    const QDateTime start = civil(shanghai.timeZone(), 2026, 5, 10, 8, 15);
    WBDateInput input(QStringLiteral("开始"), start, WBDateInputComponents::time, shanghai);
    QSignalSpy spy(&input, &WBDateInput::selectionChanged);
    input.setCalendar(calendarIn("America/New_York"));
    // 8:15 in Shanghai (UTC+8) is 0:15 UTC, which is 20:15 on the previous day in New York, at
    // UTC-4 in May. The fields follow the zone while the instant stays the same, and a mere change
    // of display must not be announced as an edit.
    EXPECT_EQ(fieldFor(&input, Component::hour)->acceptedValue(), QStringLiteral("20"));
    EXPECT_EQ(input.selection(), start);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(WBDateInputFixture, DisabledInputRefusesAndKeepsTheOwnersDate)
{
    const QDateTime start = civil(shanghai.timeZone(), 2026, 5, 10, 8, 15);
    WBDateInput input(QStringLiteral("开始"), start, WBDateInputComponents::date, shanghai);
    QSignalSpy spy(&input, &WBDateInput::selectionChanged);
    input.setEnabled(false);
    // Both ways in are tried, the direct commit on the surface and typed text in the combo,
    // because each of them has to respect the disabled state.
    EXPECT_FALSE(input.surface()->commit(QStringLiteral("11"), Component::day));
    WBEditableComboSurface *day = fieldFor(&input, Component::day);
    day->field()->setText(QStringLiteral("12"));
    EXPECT_FALSE(day->commitTypedValue());
    EXPECT_EQ(input.selection(), start);
    EXPECT_EQ(spy.count(), 0);
}

// The year is judged in the calendar's zone, not in that of the date passed in. 9999-12-31
// 23:59:59 UTC is already 08:59:59 on 1 January 10000 in Tokyo (UTC+9), so the same instant passes
// with one calendar and fails with the other. An invalid date is unsupported.
TEST(WBDateInputSupport, AcceptsExactlyYearsOneTo9999OfTheCalendar)
{
    const WorkbenchDateInputCalendar utc = calendarIn("UTC");
    const WorkbenchDateInputCalendar tokyo = calendarIn("Asia/Tokyo");
    const QDateTime firstInstant(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime lastInstant(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    struct Row
    {
        const char *name;
        QDateTime date;
        // Points to the calendars declared above, which must outlive the table.
        const WorkbenchDateInputCalendar *calendar;
        bool supported;
    };
    const Row rows[] = {
        {"start of year 1", firstInstant, &utc, true},
        {"one second before year 1", firstInstant.addSecs(-1), &utc, false},
        {"end of 9999", lastInstant, &utc, true},
        {"start of 10000", lastInstant.addSecs(1), &utc, false},
        {"end of 9999 in UTC is year 10000 in Tokyo", lastInstant, &tokyo, false},
        {"an invalid instant", QDateTime(), &utc, false},
        {"an ordinary date", QDateTime(QDate(2026, 12, 17), QTime(1, 0), QTimeZone::utc()), &tokyo, true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(WBDateInput::isSupported(row.date, *row.calendar), row.supported) << row.name;
    }
}

TEST_F(WBDateInputFixture, RendersDateAndTimeInputs)
{
    QWidget host;
    host.resize(420, 40);
    auto *date = new WBDateInput(QStringLiteral("提醒日期"), civil(shanghai.timeZone(), 2026, 12, 17),
                                 WBDateInputComponents::date, shanghai, &host);
    date->setGeometry(0, 4, 240, 32);
    auto *time = new WBDateInput(QStringLiteral("提醒时间"), civil(shanghai.timeZone(), 2026, 12, 17),
                                 WBDateInputComponents::time, shanghai, &host);
    // The date input ends at x 240, so this leaves a gap of 16, and 256 + 150 = 406 stays inside
    // the host's width of 420.
    time->setGeometry(256, 4, 150, 32);
    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image = KitRender::renderAndSave(&host, QStringLiteral("date-input"), appearance.appearance,
                                                      appearance.systemLight);
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace WBDateInputTestCases
} // namespace QuorvelDarireri

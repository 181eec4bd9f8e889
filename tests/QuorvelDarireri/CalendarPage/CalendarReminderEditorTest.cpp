// The entry editor over a real model: the save rule, the deadline texts, the event's all-day and start rules, the
// inclusive last day of an all-day event against the exclusive end the store keeps, what a save puts in the model,
// the counting-rule dialog and the notes field.
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"

#include "QuorvelDarireri/CalendarPage/CalendarCountingRuleEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeadlineModes.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeadlineSummary.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeleteDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogsFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarDiscardDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarNotesEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditorForm.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <fstream>
#include <functional>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::CalendarTesting;
using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarReminderDraft;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderCountingRule;
using ZazovoruVoda::ReminderDayBasis;
using ZazovoruVoda::ReminderDeadlineMode;
using ZazovoruVoda::ReminderOrigin;

namespace CalendarReminderEditorTestCases {

namespace {

// Expected dates are built in a fixed time zone, so the results do not depend on the zone of the
// machine that runs the tests.
const Calendar kShanghai("Asia/Shanghai");

// Makes a draft whose day counts start from the given date. The same moment serves as creation,
// update and both date arguments, so no real clock enters the result.
CalendarReminderDraft draftAnchoredOn(int year, int month, int day)
{
    // The date is dereferenced unchecked, so callers must pass a day that exists.
    const Date anchor = *kShanghai.date(year, month, day, 9, 0);
    ZazovoruVoda::ReminderItem item;
    item.id = "D1";
    item.title = "写周报";
    item.createdAt = anchor;
    item.updatedAt = anchor;
    return CalendarReminderDraft(item, true, anchor, kShanghai, anchor);
}

} // namespace

TEST(CalendarDeadlineSummaryTest, SummariesFollowTheModeTheDaysAndTheRule)
{
    // The table goes from the mode and the typed text to the words shown. A failed row expects the
    // same general summary whatever was wrong; the exact reason is in the resolution's error.
    struct Case
    {
        const char *name;
        ReminderDeadlineMode mode;
        std::string days;
        ReminderCountingRule rule;
        std::string summary;
        bool failed;
    };
    const ReminderCountingRule everyday;
    // Ten days from 30 September under this rule: the holiday takes 1 to 7 October, so 8 and 9
    // October are days 1 and 2. Saturday the 10th is a make-up working day and is day 3, 12 to 16
    // October are days 4 to 8, and the 19th and 20th are days 9 and 10. Without the make-up day
    // the result would be the 21st.
    const ReminderCountingRule working{ReminderDayBasis::weekdays, true, true};
    const Case cases[] = {
        {"no deadline", ReminderDeadlineMode::none, "10", everyday, "长期待办，没有任何期限限制", false},
        {"a chosen date", ReminderDeadlineMode::date, "10", everyday, "9月30日 周三 截止", false},
        {"ten days every day", ReminderDeadlineMode::days, "10", everyday, "10月10日 周六 截止 · 每天", false},
        {"ten working days over the national holiday", ReminderDeadlineMode::days, "10", working,
         "10月20日 周二 截止 · 周一至周五，跳过节假日，计入调休上班日", false},
        {"skip holidays only", ReminderDeadlineMode::days, "1",
         ReminderCountingRule{ReminderDayBasis::everyday, true, false}, "10月8日 周四 截止 · 每天，跳过节假日", false},
        {"zero", ReminderDeadlineMode::days, "0", everyday, "请调整期限设置", true},
        {"a fraction", ReminderDeadlineMode::days, "1.5", everyday, "请调整期限设置", true},
        {"empty", ReminderDeadlineMode::days, "", everyday, "请调整期限设置", true},
        {"over ten years", ReminderDeadlineMode::days, "3651", everyday, "请调整期限设置", true},
        {"a signed count", ReminderDeadlineMode::days, "+7", everyday, "请调整期限设置", true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The anchor day itself is not counted: ten plain days from 30 September end on 10
        // October. It is also the date the chosen-date row shows, since the row sets none.
        CalendarReminderDraft draft = draftAnchoredOn(2026, 9, 30);
        draft.deadlineMode = row.mode;
        draft.deadlineDaysText = row.days;
        draft.countingRule = row.rule;
        // The summary takes the resolution as an argument, so a caller resolves once and uses the
        // result for both the text and the error.
        const CalendarDeadlineResolution resolution = CalendarDeadlineResolution::resolve(draft);
        EXPECT_EQ(resolution.failed(), row.failed);
        EXPECT_EQ(calendarDeadlineSummary(draft, resolution), row.summary);
        // The row over the upper limit is held to the failure and the summary, but not to the
        // wording of its error.
        if (row.failed && row.days != "3651") {
            EXPECT_EQ(resolution.error, "请输入 1 至 3650 之间的整数天数。");
        }
    }
}

TEST(CalendarDeadlineSummaryTest, AYearWithoutHolidayDataNamesTheYear)
{
    CalendarReminderDraft draft = draftAnchoredOn(2026, 12, 20);
    draft.deadlineMode = ReminderDeadlineMode::days;
    // The count itself is within the limit of 3650. The failure comes from skipping holidays,
    // which needs holiday data for each year the count runs through.
    draft.deadlineDaysText = "3650";
    draft.countingRule.skipHolidays = true;
    const CalendarDeadlineResolution resolution = CalendarDeadlineResolution::resolve(draft);
    ASSERT_TRUE(resolution.failed());
    // Only the start of the message is fixed, so the test holds whichever year is the first
    // without data.
    EXPECT_TRUE(resolution.error->starts_with("尚无 ")) << *resolution.error;
    EXPECT_EQ(calendarDeadlineSummary(draft, resolution), "请调整期限设置");
    // The anchor text does not depend on the resolution and can still be shown when the deadline
    // fails.
    EXPECT_EQ(calendarDeadlineAnchorText(draft), "12月20日");
}

// Adds to the dialog fixture the steps these tests share: opening a new entry, changing its title
// through the draft, and connecting a system calendar that takes events.
class CalendarReminderEditorTest : public CalendarDialogsFixture
{
protected:
    // The model is asked for a new entry, and the editor appears only once the events have run.
    // The cast gives null when no editor came up, so callers assert on the result before using it.
    CalendarReminderEditor *openNew()
    {
        model->beginNewEntry(std::nullopt);
        pump();
        return qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    }

    // Changes a copy of the draft and sets it back whole, so the mode, days and destination chosen
    // earlier stay as they are.
    static void setTitle(CalendarReminderEditor &editor, const std::string &title)
    {
        CalendarReminderDraft draft = editor.draft();
        draft.item.title = title;
        editor.setDraft(draft);
    }

    // Call this before openNew() when a test needs an event with a destination: the new event then
    // starts with cal-1 as its calendar.
    void connectEvents()
    {
        ZazovoruVoda::CalendarSourceDescriptor work;
        work.id = "cal-1";
        work.title = "工作";
        // The fake system is filled before connecting, so the model finds the calendar when it
        // reads the sources.
        system->writableEvents = {work};
        system->sources = {work};
        connectAll(*model);
        pump();
    }
};

TEST_F(CalendarReminderEditorTest, TheSaveRule)
{
    // Each row arranges a fresh editor and states whether saving is then barred. Nothing is saved
    // here, so the rows do not affect one another.
    struct Case
    {
        const char *name;
        std::function<void(CalendarReminderEditor &)> arrange;
        bool disabled;
    };
    const Case cases[] = {
        {"blank title", [](CalendarReminderEditor &) {}, true},
        {"spaces and line breaks", [](CalendarReminderEditor &e) { setTitle(e, " \n\t "); }, true},
        {"a titled local task", [](CalendarReminderEditor &e) { setTitle(e, "买牛奶"); }, false},
        {"days that are no whole number",
         [](CalendarReminderEditor &e) {
             setTitle(e, "买牛奶");
             CalendarReminderDraft d = e.draft();
             d.deadlineMode = ReminderDeadlineMode::days;
             d.deadlineDaysText = "1.5";
             e.setDraft(d);
         },
         true},
        {"ten days",
         [](CalendarReminderEditor &e) {
             setTitle(e, "买牛奶");
             CalendarReminderDraft d = e.draft();
             d.deadlineMode = ReminderDeadlineMode::days;
             // Blanks around the number are accepted; the field's text is trimmed before it is
             // read.
             d.deadlineDaysText = " 10 ";
             e.setDraft(d);
         },
         false},
        {"a signed count is no day count",
         [](CalendarReminderEditor &e) {
             setTitle(e, "买牛奶");
             CalendarReminderDraft d = e.draft();
             d.deadlineMode = ReminderDeadlineMode::days;
             // The ideographic space is trimmed like any other blank, so it is the sign that makes
             // this count invalid.
             d.deadlineDaysText = "\u3000+5 ";
             e.setDraft(d);
         },
         true},
        {"two signs",
         [](CalendarReminderEditor &e) {
             setTitle(e, "买牛奶");
             CalendarReminderDraft d = e.draft();
             d.deadlineMode = ReminderDeadlineMode::days;
             d.deadlineDaysText = "+-5";
             e.setDraft(d);
         },
         true},
        {"a system list while reminders are not connected",
         [](CalendarReminderEditor &e) {
             setTitle(e, "买牛奶");
             CalendarReminderDraft d = e.draft();
             d.item.origin = ReminderOrigin::system;
             // The list is named, so the missing connection is what bars the save, not a missing
             // choice.
             d.item.calendarID = "list-1";
             e.setDraft(d);
         },
         true},
        {"an event without the system calendar",
         [](CalendarReminderEditor &e) {
             // The title is set while the entry is still a task and carries over to the event, so
             // only the missing calendar can bar the save.
             setTitle(e, "评审会");
             e.setKind(CalendarEntryKind::event);
         },
         true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        CalendarReminderEditor *editor = openNew();
        ASSERT_NE(editor, nullptr);
        row.arrange(*editor);
        EXPECT_EQ(editor->isSaveDisabled(), row.disabled);
        // The rule and the button are checked apart: the button must have been refreshed after the
        // change, not only the answer behind it.
        EXPECT_EQ(editor->form().saveButton->isEnabled(), !row.disabled);
        // Closes the editor through the model, which does not ask about the changes, so the next
        // row can open its own.
        model->dismissEditor();
        pump();
    }
}

TEST_F(CalendarReminderEditorTest, TheSaveRuleForEventsAndWhileWorking)
{
    connectEvents();
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    setTitle(*editor, "评审会");
    editor->setKind(CalendarEntryKind::event);
    // A writable calendar is chosen without the user's doing, which is why the new event can be
    // saved at once.
    ASSERT_EQ(editor->event().calendarID, std::optional<std::string>("cal-1"));
    EXPECT_FALSE(editor->isSaveDisabled());
    EXPECT_EQ(editor->saveTitle(), QStringLiteral("创建日程"));
    EXPECT_FALSE(editor->form().eventDestination->isHidden());

    // An end equal to the start is already an error for a timed event: it must be strictly later.
    editor->setEventEnd(editor->event().start);
    EXPECT_EQ(editor->eventDateError(), QStringLiteral("结束时间须晚于开始时间。"));
    EXPECT_TRUE(editor->isSaveDisabled());
    // The same dates become valid, because an all-day event's end is read as its last day and not
    // as a moment.
    editor->setEventAllDay(true);
    EXPECT_FALSE(editor->eventDateError().has_value()) << "an all-day event may end on its start day";
    EXPECT_FALSE(editor->isSaveDisabled());

    editor->setKind(CalendarEntryKind::task);
    // A save under way disables saving and ignores close requests.
    model->save(editor->draft());
    // The save has started but cannot finish before the events run, so the checks up to the pump
    // see the model in the middle of its work.
    EXPECT_TRUE(model->isWorking());
    EXPECT_TRUE(editor->isSaveDisabled());
    editor->requestClose();
    // Neither of the two ways out is taken: no question is asked, and the entry stays open in the
    // model.
    EXPECT_FALSE(editor->isConfirmingDiscard());
    EXPECT_TRUE(model->editor().has_value());
    // Lets the save finish before the fixture is taken down.
    pump();
}

TEST_F(CalendarReminderEditorTest, AReadOnlySystemReminderCanBeOpenedButNotSaved)
{
    ZazovoruVoda::ReminderItem item = localReminder("S1", "订机票");
    item.origin = ReminderOrigin::system;
    item.calendarID = "list-1";
    item.calendarName = "家庭";
    item.isWritable = false;
    model->beginEditing(item);
    pump();
    auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("编辑待办"));
    EXPECT_EQ(editor->saveTitle(), QStringLiteral("保存修改"));
    EXPECT_TRUE(editor->isSaveDisabled());
    // The kind choice and the delete button are not made at all for this entry, so code that
    // reaches for them must check for null. The title field is made but disabled.
    EXPECT_EQ(editor->form().kind, nullptr);
    EXPECT_EQ(editor->form().deleteButton, nullptr);
    EXPECT_FALSE(editor->form().readOnlyNote->isHidden());
    EXPECT_FALSE(editor->form().title->isEnabled());
    EXPECT_EQ(editor->form().destinationText->text(), QStringLiteral("提醒事项 · 家庭"));
}

TEST_F(CalendarReminderEditorTest, ATaskMadeInTheEditorLandsOnItsDay)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("新建"));
    type(editor->form().title, QStringLiteral("交房租"));
    // The draft is copied after the typing, so setting it back keeps the title that came in
    // through the field.
    CalendarReminderDraft draft = editor->draft();
    draft.deadlineMode = ReminderDeadlineMode::date;
    // The noon here only picks the day. No time was asked for, so the saved due date must carry
    // none, as the last check of this test shows.
    draft.date = *kShanghai.date(2026, 3, 5, 12, 0);
    editor->setDraft(draft);
    EXPECT_EQ(editor->deadlineSummary(), QStringLiteral("3月5日 周四 截止"));
    editor->form().saveButton->click();
    pump();

    EXPECT_FALSE(model->editor().has_value());
    EXPECT_EQ(dialogs->editorView(), nullptr);
    // The size is asserted before front() is used, since front() on an empty list is undefined.
    ASSERT_EQ(model->localReminders().size(), 1u);
    const auto &saved = model->localReminders().front();
    EXPECT_EQ(saved.title, "交房租");
    ASSERT_TRUE(saved.due.has_value());
    EXPECT_EQ(saved.due->year, 2026);
    EXPECT_EQ(saved.due->month, 3);
    EXPECT_EQ(saved.due->day, 5);
    EXPECT_FALSE(saved.due->hasTime());
}

TEST_F(CalendarReminderEditorTest, CtrlReturnSavesTheTask)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    window->activateWindow();
    type(editor->form().title, QStringLiteral("买牛奶"));
    QTest::keyClick(editor->form().title, Qt::Key_Return, Qt::ControlModifier);
    pump();
    ASSERT_EQ(model->localReminders().size(), 1u);
    EXPECT_EQ(model->localReminders().front().title, "买牛奶");
    // A new task has no deadline unless a mode is chosen.
    EXPECT_FALSE(model->localReminders().front().due.has_value());
}

TEST_F(CalendarReminderEditorTest, ATwoDayAllDayEventReachesTheStoreWithAnExclusiveEnd)
{
    connectEvents();
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    setTitle(*editor, "出差");
    editor->setKind(CalendarEntryKind::event);
    // All-day is switched on before the dates are set, and the end comes last: both the switch and
    // a new start can move the end.
    editor->setEventAllDay(true);
    editor->setEventStart(*kShanghai.date(2026, 3, 10, 0, 0));
    // The form shows the last day itself: 11 March.
    editor->setEventEnd(*kShanghai.date(2026, 3, 11, 0, 0));
    ASSERT_FALSE(editor->isSaveDisabled());
    editor->save();
    pump();

    ASSERT_EQ(system->created.size(), 1u);
    const auto &created = system->created.front();
    EXPECT_TRUE(created.isAllDay);
    EXPECT_EQ(created.start, *kShanghai.date(2026, 3, 10, 0, 0));
    // The last day shown is the 11th, so the store gets the midnight after it. Sending the 11th
    // itself would lose the second day.
    EXPECT_EQ(created.end, *kShanghai.date(2026, 3, 12, 0, 0));
    // Shanghai has no clock change in these days, so two days are exactly 2 * 86400 seconds.
    EXPECT_DOUBLE_EQ(created.end.unixSeconds() - created.start.unixSeconds(), 2 * 86400.0);
    EXPECT_FALSE(model->editor().has_value());
    // The new event must also come back through the model, not only reach the store.
    const auto events = model->events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto &event) { return event.title == "出差"; }));
}

TEST_F(CalendarReminderEditorTest, AllDayAndStartRulesMoveTheEnd)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    editor->setKind(CalendarEntryKind::event);
    // Takes a day and an hour in March 2026. The actions below hold it by reference, which is
    // sound because they run only while this test's scope lives.
    const auto at = [](int day, int hour) { return *kShanghai.date(2026, 3, day, hour, 0); };

    // A row gives a start state, one action and the dates after it. A midnight end means two
    // things: for a timed event the 11th at 0:00 closes the 10th, while for an all-day event the
    // last day is written as its own midnight. Switching all-day on or off converts between the
    // two.
    struct Case
    {
        const char *name;
        Date start;
        Date end;
        bool allDayBefore;
        std::function<void(CalendarReminderEditor &)> act;
        Date expectedStart;
        Date expectedEnd;
    };
    const Case cases[] = {
        {"all-day on keeps a timed end", at(10, 10), at(10, 11), false,
         [](CalendarReminderEditor &e) { e.setEventAllDay(true); }, at(10, 10), at(10, 11)},
        {"all-day on takes a midnight end back a day", at(10, 10), at(11, 0), false,
         [](CalendarReminderEditor &e) { e.setEventAllDay(true); }, at(10, 10), at(10, 0)},
        {"all-day off moves a midnight end forward", at(10, 0), at(10, 0), true,
         [](CalendarReminderEditor &e) { e.setEventAllDay(false); }, at(10, 0), at(11, 0)},
        {"a timed start keeps the length", at(10, 10), at(10, 11), false,
         [&at](CalendarReminderEditor &e) { e.setEventStart(at(10, 14)); }, at(10, 14), at(10, 15)},
        {"a timed start without length gets an hour", at(10, 10), at(10, 9), false,
         [&at](CalendarReminderEditor &e) { e.setEventStart(at(10, 14)); }, at(10, 14), at(10, 15)},
        {"an all-day start moves the end by whole days", at(10, 0), at(12, 0), true,
         [&at](CalendarReminderEditor &e) { e.setEventStart(at(13, 0)); }, at(13, 0), at(15, 0)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Put the event in the starting state without the rules running.
        editor->setEventAllDay(false);
        // The start goes in before the end, since setting it may shift the end; the end written
        // afterwards is the one that stays.
        editor->setEventStart(row.start);
        editor->setEventEnd(row.end);
        // Switching all-day on may take a midnight end back a day, so the row's end is written
        // once more. With the 12th at 0:00 as its end, the last row would otherwise start a day
        // short.
        if (row.allDayBefore) {
            editor->setEventAllDay(true);
            editor->setEventEnd(row.end);
        }
        row.act(*editor);
        EXPECT_EQ(editor->event().start, row.expectedStart);
        EXPECT_EQ(editor->event().end, row.expectedEnd);
    }
}

TEST_F(CalendarReminderEditorTest, TheDeadlineIsResolvedOncePerChangeNotPerPaint)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    CalendarReminderDraft draft = editor->draft();
    draft.deadlineMode = ReminderDeadlineMode::days;
    // The largest count accepted, so that resolving it on each paint would cost the most.
    draft.deadlineDaysText = "3650";
    draft.countingRule = ReminderCountingRule{ReminderDayBasis::weekdays, false, false};
    editor->setDraft(draft);
    // The count is taken after the draft is set, so whatever opening and setting needed is not
    // part of the comparison.
    const int resolved = editor->deadlineResolutionCount();
    for (int paint = 0; paint < 3; ++paint) {
        QImage image(editor->size(), QImage::Format_ARGB32_Premultiplied);
        // Painting and both getters must read the stored resolution; one that resolved anew would
        // raise the count.
        editor->render(&image);
        (void)editor->deadlineSummary();
        (void)editor->isSaveDisabled();
    }
    EXPECT_EQ(editor->deadlineResolutionCount(), resolved);
    // One key is one change: 3650 loses its last digit, and the deadline is resolved once for 365.
    QTest::keyClick(editor->form().deadlineDays, Qt::Key_Backspace);
    EXPECT_EQ(editor->deadlineResolutionCount(), resolved + 1);
    EXPECT_EQ(editor->draft().deadlineDaysText, "365");
}

// Both basis buttons lie on the accent wash: the basis not chosen still reads as a button, not as loose text.
TEST_F(CalendarReminderEditorTest, EveryCountingBasisButtonLiesOnTheAccentWash)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    CalendarReminderDraft draft = editor->draft();
    draft.deadlineMode = ReminderDeadlineMode::days;
    editor->setDraft(draft);
    // The button that opens the dialog belongs to the day count, so the mode was set to days
    // first.
    editor->form().countingSettings->click();
    pump();
    auto *rules = topmost<CalendarCountingRuleEditor>();
    ASSERT_NE(rules, nullptr);
    const QImage picture = window->grab().toImage();
    // Inside the unchosen button, beside its label, against the dialog just above it.
    WBButton *unchosen = rules->basisButtons().at(1);
    // Index 1 is the weekday basis, not chosen because a new draft counts every day. The point
    // lies 6 from the left edge at half height; its partner is 3 above the button, in the same
    // column.
    const QPoint inside = unchosen->mapTo(window.get(), QPoint(6, unchosen->height() / 2));
    const QPoint above = unchosen->mapTo(window.get(), QPoint(6, -3));
    // Both points must lie in the picture, since the colour of a pixel outside it is not valid and
    // would make the comparison meaningless.
    ASSERT_TRUE(picture.rect().contains(inside));
    ASSERT_TRUE(picture.rect().contains(above));
    const QColor a = picture.pixelColor(inside);
    const QColor b = picture.pixelColor(above);
    const int difference =
        std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    // The three channel differences are added up: 2 in each makes 6 and still fails, 3 in each
    // makes 9 and passes.
    EXPECT_GT(difference, 6) << "the unchosen basis has no tile of its own";
}

// The dialog is built on its own and then adopted by the modal host, and the look can change while it is open:
// the basis titles must follow either way, or the dark look draws light-look ink on its dark tiles.
TEST_F(CalendarReminderEditorTest, TheCountingBasisTitlesTakeTheLooksInkAndText)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    CalendarReminderDraft draft = editor->draft();
    draft.deadlineMode = ReminderDeadlineMode::days;
    editor->setDraft(draft);
    editor->form().countingSettings->click();
    pump();
    auto *rules = topmost<CalendarCountingRuleEditor>();
    ASSERT_NE(rules, nullptr);
    // Dark comes first and then light, on one dialog that stays open, so the second pass checks a
    // change of look and not only the look it was opened with.
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        // Starts from the window's present values and changes only the look, so the other settings
        // stay in force.
        WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(window.get());
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), values);
        pump();
        // The palette is read from the dialog itself, so the expected colours are the ones that
        // reached it through the host.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(rules);
        // A title without a colour of its own yields an invalid QColor here and fails the
        // comparison.
        EXPECT_EQ(rules->basisButtons().at(0)->label().color.value_or(QColor()), palette.ink()) << "the chosen basis";
        EXPECT_EQ(rules->basisButtons().at(1)->label().color.value_or(QColor()), palette.text()) << "the other basis";
    }
}

TEST_F(CalendarReminderEditorTest, TheCountingRuleDialogAppliesOrLeavesTheRule)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    CalendarReminderDraft draft = editor->draft();
    draft.deadlineMode = ReminderDeadlineMode::days;
    editor->setDraft(draft);
    // Kept to show that cancelling changes nothing the user can see, besides the rule itself.
    const QString before = editor->deadlineSummary();

    editor->form().countingSettings->click();
    pump();
    auto *rules = topmost<CalendarCountingRuleEditor>();
    ASSERT_NE(rules, nullptr);
    // Make-up days are working days on a weekend, so the choice has a meaning only with the
    // weekday basis. Counting every day includes them anyway.
    EXPECT_FALSE(rules->includeMakeup()->isEnabled());
    rules->basisButtons().at(1)->click();
    EXPECT_TRUE(rules->includeMakeup()->isEnabled());
    rules->skipHolidays()->click();
    rules->cancelButton()->click();
    pump();
    // The dialog works on its own copy of the rule. Both clicks above changed that copy, and
    // cancelling drops it.
    EXPECT_EQ(editor->draft().countingRule, ReminderCountingRule());
    EXPECT_EQ(editor->deadlineSummary(), before);

    editor->form().countingSettings->click();
    pump();
    // The dialog is looked up again after each opening; the pointer from the cancelled one must
    // not be used.
    rules = topmost<CalendarCountingRuleEditor>();
    ASSERT_NE(rules, nullptr);
    rules->basisButtons().at(1)->click();
    // A click toggles. The rule applied at the end skips holidays, which holds only if this second
    // dialog opened unticked, without the cancelled choice.
    rules->skipHolidays()->click();
    rules->includeMakeup()->click();
    rules->basisButtons().at(0)->click();
    EXPECT_FALSE(rules->rule().includeMakeupWorkdays) << "every day turns the make-up days off";
    rules->basisButtons().at(1)->click();
    // Going back to weekdays does not restore the make-up choice, so one more click turns it on.
    // Skipping holidays is kept across the change of basis.
    rules->includeMakeup()->click();
    rules->applyButton()->click();
    pump();
    EXPECT_FALSE(editor->isShowingCountingRule());
    EXPECT_EQ(editor->draft().countingRule, (ReminderCountingRule{ReminderDayBasis::weekdays, true, true}));
    // Only the rule part of the summary is compared, since the date before it depends on the
    // fixture's clock and the default count.
    EXPECT_TRUE(editor->deadlineSummary().endsWith(QStringLiteral(" 截止 · 周一至周五，跳过节假日，计入调休上班日")))
        << editor->deadlineSummary().toStdString();
}

TEST_F(CalendarReminderEditorTest, TheModeSegmentsWriteTheModeAndKeepTheTypedDays)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    const auto &segments = editor->form().deadlineModes->segments();
    // Asserted first, because at() must not be called with an index beyond the list.
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments.at(2)->objectName(), QStringLiteral("qz.calendar.editor.mode.days"));
    // Index 0 is no deadline and index 2 is a count of days.
    segments.at(2)->click();
    EXPECT_EQ(editor->draft().deadlineMode, ReminderDeadlineMode::days);
    EXPECT_FALSE(editor->form().daysRow->isHidden());
    // The 64-point days field keeps 8 points either side of its digits, not the kit's wider field padding.
    EXPECT_EQ(editor->form().deadlineDays->textMargins(), QMargins(8, 0, 8, 0));
    // QLineEdit emits textEdited only for a user's edit and not for setText(), so the signal is
    // emitted by hand; without it the draft would not learn of the 7.
    editor->form().deadlineDays->setText(QStringLiteral("7"));
    Q_EMIT editor->form().deadlineDays->textEdited(QStringLiteral("7"));
    // Leaving the days mode hides the rows that depend on a deadline but does not clear the typed
    // count, which is back when the mode returns.
    segments.at(0)->click();
    EXPECT_EQ(editor->deadlineSummary(), QStringLiteral("长期待办，没有任何期限限制"));
    EXPECT_TRUE(editor->form().timeRow->isHidden());
    segments.at(2)->click();
    EXPECT_EQ(editor->draft().deadlineDaysText, "7");
    EXPECT_FALSE(editor->form().anchorNote->isHidden());
    // The note names the fixture's present day, 2 March, as the anchor. That day is not counted,
    // so 7 days end on 9 March.
    EXPECT_EQ(editor->form().anchorNote->text(), QStringLiteral("从 3月2日 起算，不计当天；保存后截止日期保持不变。"));
}

TEST_F(CalendarReminderEditorTest, ANewSystemTaskWhileDisconnectedWarnsAndLocalSaves)
{
    CalendarReminderEditor *editor = openNew();
    ASSERT_NE(editor, nullptr);
    setTitle(*editor, "订机票");
    CalendarReminderDraft draft = editor->draft();
    // Only the origin changes; the missing connection alone is enough for the warning and the
    // barred save.
    draft.item.origin = ReminderOrigin::system;
    editor->setDraft(draft);
    EXPECT_EQ(editor->destinationError(),
              QStringLiteral("系统提醒事项连接或权限已关闭。请重新接入，或明确选择仅保存在本机。"));
    EXPECT_FALSE(editor->form().destinationError->isHidden());
    EXPECT_TRUE(editor->isSaveDisabled());
    // The warning is not a dead end: with the local destination the same draft becomes valid, and
    // the title is kept.
    editor->setDestinationKey(QStringLiteral("local"));
    EXPECT_FALSE(editor->destinationError().has_value());
    editor->save();
    pump();
    ASSERT_EQ(model->localReminders().size(), 1u);
}

// A problem that appears under a field while the editor is open is said at once, wherever the focus is: each line
// is an alert carrying its words, and an alert that goes away carries none.
TEST_F(CalendarReminderEditorTest, EveryProblemLineOfTheOpenEditorIsAnAlert)
{
    // A row makes one problem appear and go away again. The line is a pointer to a member of the
    // form, so it can be looked up in each newly opened editor.
    struct Case
    {
        const char *name;
        std::function<void(CalendarReminderEditor &)> arrange;
        WBText *CalendarReminderEditor::Form::*line;
        QString text;
        std::function<void(CalendarReminderEditor &)> mend;
        /// What the user did before the problem, which may lay the form out anew.
        std::function<void(CalendarReminderEditor &)> prepare = [](CalendarReminderEditor &) {};
    };
    // Makes an action that sets the days mode and the given text. Only the pointer is captured, so
    // the text must outlive the action, as string literals do.
    const auto days = [](const char *text) {
        return [text](CalendarReminderEditor &e) {
            CalendarReminderDraft d = e.draft();
            d.deadlineMode = ReminderDeadlineMode::days;
            d.deadlineDaysText = text;
            e.setDraft(d);
        };
    };
    const Case cases[] = {
        {"days that are no whole number", days("５"), &CalendarReminderEditor::Form::deadlineError,
         QStringLiteral("请输入 1 至 3650 之间的整数天数。"), days("10"), days("10")},
        {"a day count with a sign", days("+7"), &CalendarReminderEditor::Form::deadlineError,
         QStringLiteral("请输入 1 至 3650 之间的整数天数。"), days("7"), days("7")},
        {"a system list while reminders are not connected",
         [](CalendarReminderEditor &e) {
             CalendarReminderDraft d = e.draft();
             d.item.origin = ReminderOrigin::system;
             e.setDraft(d);
         },
         &CalendarReminderEditor::Form::destinationError,
         QStringLiteral("系统提醒事项连接或权限已关闭。请重新接入，或明确选择仅保存在本机。"),
         [](CalendarReminderEditor &e) { e.setDestinationKey(QStringLiteral("local")); }},
        {"an event that ends as it starts", [](CalendarReminderEditor &e) { e.setEventEnd(e.event().start); },
         &CalendarReminderEditor::Form::eventDateError, QStringLiteral("结束时间须晚于开始时间。"),
         [](CalendarReminderEditor &e) { e.setEventEnd(e.event().start.addingSeconds(3600)); },
         [](CalendarReminderEditor &e) { e.setKind(CalendarEntryKind::event); }},
        {"a message of the model",
         [this](CalendarReminderEditor &) { model->setErrorMessage(std::string("请检查日期与时间中的输入。")); },
         &CalendarReminderEditor::Form::inlineError, QStringLiteral("请检查日期与时间中的输入。"),
         [this](CalendarReminderEditor &) { model->setErrorMessage(std::nullopt); }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        CalendarReminderEditor *editor = openNew();
        ASSERT_NE(editor, nullptr);
        // A change of mode or kind shows other rows and may change the dialog's size. It is done
        // before measuring, so that what is measured afterwards is the effect of the problem line
        // alone.
        row.prepare(*editor);
        pump();
        // The line keeps its room as it comes and goes: the dialog neither grows nor re-centres, and the buttons
        // stay under the pointer.
        const auto placeOfButtons = [editor] {
            // Global coordinates show a move of the whole dialog as well as one inside it. The
            // form is asked for its button at each call, not only once.
            return QRect(editor->form().saveButton->mapToGlobal(QPoint()), editor->form().saveButton->size());
        };
        const QRect buttonsAtRest = placeOfButtons();
        const QSize sizeAtRest = editor->size();
        row.arrange(*editor);
        pump();
        // Looked up after the problem was made, so it is the line of the form as it now stands.
        WBText *line = editor->form().*row.line;
        ASSERT_FALSE(line->isHidden());
        EXPECT_EQ(placeOfButtons(), buttonsAtRest);
        EXPECT_EQ(editor->size(), sizeAtRest);
        EXPECT_EQ(line->text(), row.text);
        // This is what a screen reader gets: the role makes it an alert, and the name must carry
        // the same words as the line on screen.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(line);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name), row.text);
        row.mend(*editor);
        pump();
        EXPECT_TRUE(line->isHidden());
        EXPECT_EQ(placeOfButtons(), buttonsAtRest);
        // Hiding the line is not enough; the old words must also leave its accessible name, or an
        // assistive tool could still read out a problem that is solved.
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name).isEmpty());
        model->dismissEditor();
        pump();
    }
}

TEST_F(CalendarReminderEditorTest, ARefusedSaveKeepsTheEditorOpenWithTheMessageInline)
{
    // The list must be connected here, or the save would be barred in the editor and the store
    // would never be asked.
    connectAll(*model);
    pump();
    ZazovoruVoda::ReminderItem item = localReminder("S1", "订机票");
    item.origin = ReminderOrigin::system;
    item.calendarID = "list-1";
    item.calendarName = "提醒";
    model->beginEditing(item);
    pump();
    auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    ASSERT_NE(editor, nullptr);
    setTitle(*editor, "订机票和酒店");
    // Set after the editor is open, so that only the write meets the failure.
    system->failure = ZazovoruVoda::ReminderError::unavailable("提醒事项拒绝了这次写入。");
    editor->save();
    pump();
    EXPECT_TRUE(model->editor().has_value());
    EXPECT_NE(dialogs->editorView(), nullptr);
    // One message has one place: while the editor is open, the separate error dialog must stay
    // away.
    EXPECT_EQ(dialogs->errorView(), nullptr) << "the editor shows the message itself";
    EXPECT_FALSE(editor->form().inlineError->isHidden());
    EXPECT_TRUE(editor->form().inlineError->text().contains(QStringLiteral("拒绝")))
        << editor->form().inlineError->text().toStdString();
    // What the user typed survives the refusal and can be saved again.
    EXPECT_EQ(editor->draft().item.title, "订机票和酒店");

    // Cancelling asks first (the title changed), then closes, clears the message and stores nothing.
    system->failure.reset();
    // The failure was lifted just before, so a write made by mistake while closing would go
    // through and show up in the stored reminders.
    editor->requestClose();
    pump();
    ASSERT_TRUE(editor->isConfirmingDiscard());
    topmost<CalendarDiscardDialog>()->discardButton()->click();
    pump();
    EXPECT_FALSE(model->editor().has_value());
    // A message left in the model would bring up the separate error dialog once no editor is there
    // to show it, hence the check on both.
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_EQ(dialogs->errorView(), nullptr);
    // Only the refused attempt reached the store.
    EXPECT_EQ(system->saves.size(), 1u);
    EXPECT_TRUE(system->storedReminders.empty());
}

TEST_F(CalendarReminderEditorTest, DeletingFromTheEditorDeletesTheEntryAsOpened)
{
    // The entry is saved through the model first, so the editor opens a stored entry and has
    // something to delete.
    model->save(CalendarReminderDraft(localReminder("L1", "买牛奶"), true, wallClock.now(), model->calendar(),
                                      wallClock.now()));
    pump();
    ASSERT_EQ(model->localReminders().size(), 1u);
    model->beginEditing(model->localReminders().front());
    pump();
    auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    ASSERT_NE(editor, nullptr);
    // An unsaved change made on purpose: the question must name the entry by its stored title, and
    // deleting must not ask about discarding the change.
    setTitle(*editor, "改过的标题");
    ASSERT_NE(editor->form().deleteButton, nullptr);
    editor->form().deleteButton->click();
    pump();
    auto *confirmation = topmost<CalendarDeleteDialog>();
    ASSERT_NE(confirmation, nullptr);
    // The message is built from the item as it was opened, not from the draft, which already has
    // another title.
    EXPECT_EQ(CalendarDeleteDialog::message(editor->initial().item),
              QStringLiteral("「买牛奶」将从Quorvel 本机移除。删除后可以在列表中撤销。"));
    confirmation->deleteButton()->click();
    pump();
    EXPECT_TRUE(model->localReminders().empty());
    EXPECT_FALSE(model->editor().has_value());
    // Both the question and the editor beneath it must be gone from the host, with nothing left on
    // top.
    EXPECT_EQ(host->topmostContent(), nullptr);
}

// Tab leaves the notes for the control after them, and Shift+Tab for the one before, so a keyboard user reaches
// the notification switch and the footer buttons; the notes take no tab character.
TEST_F(CalendarReminderEditorTest, TabLeavesTheNotesForTheNextAndThePreviousControl)
{
    // The neighbours of the notes differ by kind: after a task's notes comes the notification
    // switch, after an event's the footer. The button before them offers the connection, as
    // nothing is connected in this test.
    struct Case
    {
        const char *name;
        CalendarEntryKind kind;
        QString next;
        QString previous;
    };
    const Case cases[] = {
        {"task", CalendarEntryKind::task, QStringLiteral("到时提醒我"), QStringLiteral("接入提醒事项")},
        {"event", CalendarEntryKind::event, QStringLiteral("取消"), QStringLiteral("接入系统日历")},
    };
    // Names a widget as a user would hear it: its accessible name, or the text of a button that
    // has none. No widget gives an empty string, so lost focus fails the comparison instead of
    // crashing.
    const auto spoken = [](const QWidget *widget) {
        if (widget == nullptr)
            return QString();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
            button && widget->accessibleName().isEmpty())
            return button->text();
        return widget->accessibleName();
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        CalendarReminderEditor *editor = openNew();
        ASSERT_NE(editor, nullptr);
        editor->setKind(row.kind);
        pump();
        CalendarNotesEditor *notes = editor->form().notes;
        for (const auto &[key, expected] :
             {std::pair{Qt::Key_Tab, row.next}, std::pair{Qt::Key_Backtab, row.previous}}) {
            // Focus is put back on the notes for each key, so Shift+Tab starts from the notes and
            // not from where Tab ended.
            notes->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(notes->hasFocus());
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
            // set.
            QTest::keyClick(notes, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(spoken(QApplication::focusWidget()), expected);
            // A text field may take Tab as input and insert it; an empty text shows that the key
            // only moved the focus.
            EXPECT_TRUE(notes->toPlainText().isEmpty()) << notes->toPlainText().toStdString();
        }
        model->dismissEditor();
        pump();
    }
}

TEST(CalendarNotesEditorTest, TheScrollViewAndTheTextViewCarryTheirIdentifiers)
{
    QWidget host;
    // Owned by the host widget, which deletes it at the end of the test.
    auto *notes = new CalendarNotesEditor(QStringLiteral("备忘"), &host);
    EXPECT_EQ(host.findChild<QWidget *>(QStringLiteral("qz.calendar.editor.notes")), notes);
    QWidget *text = host.findChild<QWidget *>(QStringLiteral("qz.calendar.editor.notes.text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text, notes->viewport()) << "the widget the text is drawn in";
}

TEST(CalendarNotesEditorTest, TheFieldGrowsFromTwoToSixLines)
{
    CalendarNotesEditor notes{QString()};
    // The width is fixed well above what the short lines need, so wrapping adds no lines and the
    // line breaks alone decide the height.
    notes.resize(480, 48);
    notes.show();
    // Lets the event loop run twice before reading, so the height is the one the field has
    // published after its layout and not a value from before the change.
    const auto settled = [&notes] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return notes.publishedHeight();
    };
    struct Case
    {
        const char *name;
        QString text;
        double height;
    };
    // The heights fit 16 a line plus 16: two lines give 48, three give 64 and six give 112. Fewer
    // than two count as two, more than six as six. The rows run on one field, so the last one also
    // shows that it shrinks again.
    const Case cases[] = {
        {"empty", QString(), 48},
        {"three lines", QStringLiteral("第一行\n第二行\n第三行"), 64},
        {"six lines", QStringLiteral("1\n2\n3\n4\n5\n6"), 112},
        {"seven lines stay at six", QStringLiteral("1\n2\n3\n4\n5\n6\n7"), 112},
        {"a final line break counts", QStringLiteral("1\n2\n"), 64},
        {"cleared", QString(), 48},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        notes.setNotesText(row.text);
        // On a failure the height the field wants is printed too, which tells a wrong measurement
        // from one that was not published.
        EXPECT_EQ(settled(), row.height) << notes.wantedHeight();
    }
}

TEST(CalendarNotesEditorTest, ComposingKeepsTheTextAgainstAnUpdateFromTheForm)
{
    CalendarNotesEditor notes{QStringLiteral("备忘")};
    notes.resize(480, 48);
    notes.show();
    notes.setFocus();
    // Text still being composed, as an input method sends it before the user picks a character.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(&notes, &composing);
    ASSERT_TRUE(notes.isComposing());
    // Replacing the text now would break off the composition, so the field ignores the update.
    notes.setNotesText(QStringLiteral("别的"));
    // The composed letters are not part of the text yet, so the old notes come back without them.
    EXPECT_EQ(notes.notesText(), QStringLiteral("备忘"));
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("中"));
    // A commit without new composing text ends the composition.
    QCoreApplication::sendEvent(&notes, &committed);
    EXPECT_FALSE(notes.isComposing());
    // Where the character lands depends on the cursor, so only its presence is checked.
    EXPECT_TRUE(notes.notesText().contains(QStringLiteral("中")));
    notes.setNotesText(QStringLiteral("别的"));
    EXPECT_EQ(notes.notesText(), QStringLiteral("别的"));
}

TEST(CalendarNotesEditorTest, ADisabledFieldCanBeSelectedButNotEdited)
{
    CalendarNotesEditor notes{QStringLiteral("只读")};
    // The field turns read-only instead of being disabled as a widget, so its text can still be
    // selected and copied.
    notes.setEditingEnabled(false);
    EXPECT_TRUE(notes.isReadOnly());
    EXPECT_TRUE(notes.textInteractionFlags() & Qt::TextSelectableByMouse);
    // The faded text is what shows the state. The tolerance covers the rounding of the stored
    // alpha value.
    EXPECT_NEAR(notes.palette().color(QPalette::Text).alphaF(), 0.45, 0.01);
}

using CalendarReminderEditorOnRealX = CalendarReminderEditorTest;

// On a real X server (its own test entry), keys through xdotool as a person types them: plain Return in the title
// does nothing, Return on a focused "取消" presses it (the typed title makes it ask first), and Ctrl Return saves
// from anywhere in the editor, also from "取消".
TEST_F(CalendarReminderEditorOnRealX, ReturnPressesTheFocusedButtonAndCtrlReturnSavesFromAnywhere)
{
    // Real key presses need an X server and its focus handling, so on other platforms the test is
    // skipped and not failed.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // The model is shared by the rows, and its list must be empty for those that do not save. The
    // saving row therefore comes last; a row added after it would find its entry.
    struct Case
    {
        const char *name;
        bool toCancel;
        const char *keys;
        bool saves;
        bool asksToDiscard;
    };
    const Case cases[] = {
        {"Return in the title", false, "Return", false, false},
        {"Return on 取消", true, "Return", false, true},
        {"Ctrl Return on 取消", true, "ctrl+Return", true, false},
    };
    window->activateWindow();
    // The keys go to whichever window has the focus on the server, so typing before this one is
    // active would send them elsewhere.
    ASSERT_TRUE(TestSupport::processUntil([&] { return window->isActiveWindow(); }));
    // Looks for a visible question, since findChildren also returns dialogs that are hidden but
    // not yet deleted.
    const auto asking = [&] {
        for (CalendarDiscardDialog *question : window->findChildren<CalendarDiscardDialog *>())
            if (question->isVisible())
                return true;
        return false;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CalendarReminderEditor *editor = openNew();
        ASSERT_NE(editor, nullptr);
        QWidget *title = editor->form().title;
        ASSERT_TRUE(TestSupport::processUntil([&] {
            // The focus may sit on the title field or on a widget inside it; both take the typing.
            QWidget *focus = QApplication::focusWidget();
            return focus != nullptr && (focus == title || title->isAncestorOf(focus));
        })) << "the editor opens off its title";
        ASSERT_TRUE(TestSupport::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("milk")}));
        // The keys arrive through the server some time after xdotool has run, so the test waits
        // for the draft to hold the whole word. Going on earlier could move the focus in the
        // middle of it.
        ASSERT_TRUE(TestSupport::processUntil([&] { return editor->draft().item.title == "milk"; }));
        TestSupport::RealKeys keys;
        if (c.toCancel) {
            WBButton *cancel = editor->form().cancelButton;
            // The button is reached with Tab and not with setFocus(), so the row also proves that
            // the keyboard can get there.
            ASSERT_TRUE(keys.tabUntil([&] { return cancel->hasFocus(); })) << "Tab never reaches 取消";
        }
        ASSERT_TRUE(keys.press(QString::fromLatin1(c.keys)));
        pump();
        // A save needs several rounds of events, so it is waited for with pumping inside the
        // condition.
        if (c.saves) {
            EXPECT_TRUE(TestSupport::processUntil([&] {
                pump();
                return model->localReminders().size() == 1u;
            })) << "nothing was saved";
        } else {
            EXPECT_TRUE(model->localReminders().empty()) << "the entry was saved";
        }
        EXPECT_EQ(asking(), c.asksToDiscard);
        // Only a save closes the editor: the question stands over it.
        EXPECT_EQ(model->editor().has_value(), !c.saves);
        // Clears the way for the next row. The entry is dropped through the model, also while the
        // discard question is still open over it.
        if (model->editor()) {
            model->dismissEditor();
            pump();
        }
    }
}

} // namespace CalendarReminderEditorTestCases

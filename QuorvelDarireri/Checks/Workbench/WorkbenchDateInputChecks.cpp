/*
 * Checks a date input and a time input in an unshown window, both editing one reminder draft in
 * America/New_York. The fixture view pushes the draft into the inputs when its state is applied,
 * and selection signals write edits back into the draft. The checks type, choose, press Escape and
 * disable through the small helpers, then judge the outcome by the draft's civil fields or the
 * reminder made from it. They share that one draft and run in sequence, so later checks start from
 * the values earlier ones left behind. The process's TZ variable is changed during the run and
 * restored at the end.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDateInputChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/DesignKit/WBDateInput.h"
#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::CalendarReminderDraft;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderDue;
using ZazovoruVoda::ReminderItem;

// An upper bound on polling: 60 passes asking for 4 ms each come to a nominal 240 ms, and the
// loops using it leave early once their condition holds.
constexpr int kDateInputMountPasses = 60;
// Unlike the mount limit this count is run in full, 8 passes of 4 ms or a nominal 32 ms, because
// settling has no condition to test.
constexpr int kDateInputSettlePasses = 8;
constexpr std::chrono::milliseconds kDateInputStep(4);
const char *const kDateInputFixtureZone = "America/New_York";

// The draft's instants as the inputs take them: the same instant, shown in the draft's own zone.
QDateTime dateInputQtDate(Date date, const ZazovoruVoda::Calendar &calendar)
{
    // Rounding to the nearest millisecond keeps a binary fraction just under a whole value from
    // losing one. The zone affects only how the instant reads: 14:30 UTC on 1 November 2026 shows
    // as 09:30 in New York.
    const QTimeZone zone(QByteArray::fromStdString(calendar.timeZoneIdentifier()));
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.unixSeconds() * 1000.0)), zone);
}

Date dateInputCoreDate(const QDateTime &date)
{
    // The zone of the incoming value plays no part, since only its milliseconds since the epoch
    // are taken. Anything finer than a millisecond does not survive a round trip through the
    // inputs.
    return Date::fromUnixSeconds(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0);
}

WorkbenchDateInputCalendar dateInputCalendarOf(const CalendarReminderDraft &draft)
{
    return WorkbenchDateInputCalendar(QTimeZone(QByteArray::fromStdString(draft.calendar.timeZoneIdentifier())));
}

// The zone the inputs are shown in: the process's local zone, which every view without a zone of its own reads.
// Restored on destruction.
class DateInputDisplayZone
{
public:
    // Copies the text of TZ at once, because the pointer from getenv may stop being valid when the
    // environment is changed later.
    DateInputDisplayZone()
    {
        if (const char *saved = std::getenv("TZ"))
            m_saved = std::string(saved);
    }
    ~DateInputDisplayZone()
    {
        // A TZ that was unset is removed again rather than set to an empty string, which the C
        // library treats as a different setting.
        if (m_saved)
            qputenv("TZ", QByteArray::fromStdString(*m_saved));
        else
            qunsetenv("TZ");
        // Changing the variable alone does not update the C library's cached zone data; tzset
        // makes it read TZ again.
        tzset();
    }
    // A copy would restore the environment a second time, at whatever moment it happened to be
    // destroyed.
    DateInputDisplayZone(const DateInputDisplayZone &) = delete;
    DateInputDisplayZone &operator=(const DateInputDisplayZone &) = delete;

    void set(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    // Empty means TZ was not set at construction, which is distinct from TZ holding an empty
    // string.
    std::optional<std::string> m_saved;
};

// The single source of truth for the fixture. A check that writes these fields directly must call
// the view's applyState afterwards, as nothing watches them for changes.
struct DateInputCheckState
{
    CalendarReminderDraft draft;
    // Not owned, so it must point to text that outlives its use; the checks assign string
    // literals.
    const char *displayZone = "UTC";
    bool enabled = true;
};

// The fixture's root: the date input (310 wide) and the time input (202 wide) side by side, 12 apart, both bound
// to the state's draft and disabled with it.
class DateInputCheckView final : public QWidget
{
public:
    DateInputCheckView(DateInputCheckState &state, DateInputDisplayZone &zone) : m_state(state), m_zone(zone)
    {
        setObjectName(QStringLiteral("qz.check.date-input.root"));
        const WorkbenchDateInputCalendar calendar = dateInputCalendarOf(state.draft);
        m_date = new WBDateInput(QStringLiteral("提醒日期"), dateInputQtDate(state.draft.date, state.draft.calendar),
                                 WBDateInputComponents::date, calendar, this);
        m_time = new WBDateInput(QStringLiteral("提醒时间"), dateInputQtDate(state.draft.time, state.draft.calendar),
                                 WBDateInputComponents::time, calendar, this);
        // The widths add up to the window's: 310 + 12 + 202 = 524, with the time input starting at
        // 310 + 12 = 322.
        m_date->setGeometry(0, 0, 310, 32);
        m_time->setGeometry(322, 0, 202, 32);
        // Each input writes its own half of the draft: this one sets only the date instant and the
        // next only the time instant. The draft combines the two when it makes an item.
        connect(m_date, &WBDateInput::selectionChanged, this,
                [this](const QDateTime &date) { m_state.draft.date = dateInputCoreDate(date); });
        connect(m_time, &WBDateInput::selectionChanged, this,
                [this](const QDateTime &date) { m_state.draft.time = dateInputCoreDate(date); });
        // Run once here so that the display zone and enablement take effect at mount, not first at
        // a later state change.
        applyState();
    }

    // What a change of the state redraws: the bound values, the calendar, the surrounding zone and enablement.
    void applyState()
    {
        // The process zone is switched before the inputs are touched, so whatever they recompute
        // below already runs under the new surrounding zone.
        m_zone.set(m_state.displayZone);
        const WorkbenchDateInputCalendar calendar = dateInputCalendarOf(m_state.draft);
        // Comparing the date input alone is enough, because both inputs are built with the same
        // calendar and are updated together here.
        if (m_date->surface()->calendar() != calendar) {
            m_date->setCalendar(calendar);
            m_time->setCalendar(calendar);
        }
        const QDateTime date = dateInputQtDate(m_state.draft.date, m_state.draft.calendar);
        // QDateTime compares instants, so a selection that already denotes the draft's moment is
        // left alone and an unchanged input is not reset.
        if (m_date->selection() != date)
            m_date->setSelection(date);
        const QDateTime time = dateInputQtDate(m_state.draft.time, m_state.draft.calendar);
        if (m_time->selection() != time)
            m_time->setSelection(time);
        // Disabling the parent is enough: Qt disables its child widgets with it, down to the text
        // fields and choice buttons.
        setEnabled(m_state.enabled);
    }

private:
    // Both references belong to the caller, and the signal handlers write through this one, so the
    // state and the zone must outlive the view.
    DateInputCheckState &m_state;
    DateInputDisplayZone &m_zone;
    WBDateInput *m_date = nullptr;
    WBDateInput *m_time = nullptr;
};

// The fixture window: borderless, never shown, never activated.
std::unique_ptr<QWidget> makeDateInputWindow()
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("qz.check.date-input.window"));
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->setGeometry(0, 0, 524, 32);
    return window;
}

// Alternates layout with waiting, so that work posted by one pass can run and be laid out by the
// next. The checks call it after an edit, before reading values that depend on redrawn controls.
void dateInputSettle(QWidget *host)
{
    for (int pass = 0; pass < kDateInputSettlePasses; ++pass) {
        CheckOffscreenLayout::layoutSubtree(host);
        CheckWait::settle(kDateInputStep);
    }
}

// The field's editing session, as clicking into it begins one: the field holds its window's focus and edits.
// A window that is never shown has no active focus, so the field hears the focus arriving directly.
WBComboTextField *dateInputBeginEditing(WBComboTextField *field)
{
    field->setFocus(Qt::OtherFocusReason);
    // Sends the event only when setFocus did not start the session, so an already editing field is
    // not told twice.
    if (!field->isEditing()) {
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field, &focusIn);
    }
    field->selectAll();
    // Null tells the caller that no session began, in which case the checks that need pending text
    // cannot run.
    return field->isEditing() ? field : nullptr;
}

// The window's focus goes nowhere, as clicking outside every field does: an editing field ends its session.
void dateInputResignFocus(QWidget *window)
{
    // The window's remembered focus widget is tried first. The search over all fields covers a
    // session started by a directly sent focus event; if several fields were editing, the last one
    // found would be ended.
    auto *field = qobject_cast<WBComboTextField *>(window->focusWidget());
    if (field == nullptr) {
        for (WBComboTextField *candidate : window->findChildren<WBComboTextField *>()) {
            if (candidate->isEditing())
                field = candidate;
        }
    }
    if (field == nullptr)
        return;
    field->clearFocus();
    // Mirrors the way editing begins: clearFocus may not deliver a focus-out in an unshown window,
    // so one is sent if the session is still open.
    if (field->isEditing()) {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field, &focusOut);
    }
}

// Replaces the whole text and commits at once, without simulating keys. The result says whether
// the combo accepted the value, which is how the rejection checks see a refusal.
bool dateInputType(WBEditableComboSurface *combo, const QString &text)
{
    combo->field()->setText(text);
    return combo->commitTypedValue();
}

// A choice in the combo's list, as the list reports it.
bool dateInputChoose(WBEditableComboSurface *combo, int index)
{
    WBComboMenuButton *choices = combo->choices();
    if (index < 0 || index >= choices->count())
        return false;
    // Selecting an item in code stands in for the pointer, and the signal emitted after it reports
    // the choice. The order matters, as a handler reads the selection that is current when the
    // signal arrives.
    choices->selectItem(index);
    Q_EMIT choices->activated();
    // Read after the handlers have run, so a selection that was moved elsewhere in response counts
    // as a failure.
    return choices->indexOfSelectedItem() == index;
}

// Escape in the field; true when the field consumed it.
bool dateInputEscape(WBComboTextField *field)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &escape);
    return escape.isAccepted();
}

// Turns the draft's validation error into an empty result, so a check can assert refusal as a
// plain condition. Other exceptions still propagate.
std::optional<ReminderItem> dateInputMakeItem(const CalendarReminderDraft &draft)
{
    try {
        return draft.makeItem();
    } catch (const ZazovoruVoda::ReminderError &) {
        return std::nullopt;
    }
}

// Empty covers two cases, a draft that fails validation and a valid item with no due date.
// Comparing two results is therefore only meaningful once one of them is known to hold a value.
std::optional<ReminderDue> dateInputDueOf(const CalendarReminderDraft &draft)
{
    const auto item = dateInputMakeItem(draft);
    return item ? item->due : std::nullopt;
}

// Reads one civil field of the draft's date through a pointer to member, using the draft's own
// calendar so that the display zone has no influence. A missing field gives -1, which matches none
// of the years, months or days expected here.
int dateInputField(const DateInputCheckState &state, std::optional<std::int64_t> ZazovoruVoda::DateComponents::*field)
{
    const auto components = state.draft.calendar.components(state.draft.date);
    return components && (*components.*field) ? static_cast<int>(*(*components.*field)) : -1;
}

bool dateInputSurfaceZonesAre(const std::vector<WBDateInputSurface *> &surfaces, const char *zone)
{
    for (const WBDateInputSurface *surface : surfaces) {
        // Compares zone identifiers, not offsets, so another zone with the same current offset
        // does not pass.
        if (surface->calendar().timeZone().id() != QByteArray(zone))
            return false;
    }
    // An empty list fails; otherwise a view without any surfaces would pass without a single
    // comparison.
    return !surfaces.empty();
}

} // namespace

// Walks the widget tree depth first in child order and does not look inside a surface once found.
// In the fixture the date surface therefore comes before the time surface, as the inputs were
// created in that order. A null view gives an empty list.
std::vector<WBDateInputSurface *> WorkbenchDateInputChecks::dateSurfaces(QWidget *view)
{
    if (view == nullptr)
        return {};
    if (auto *surface = qobject_cast<WBDateInputSurface *>(view))
        return {surface};
    std::vector<WBDateInputSurface *> found;
    for (QObject *child : view->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            const auto below = dateSurfaces(widget);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

void WorkbenchDateInputChecks::run(CheckCounts &counts, const QStringList &)
{
    // Adds to the caller's totals instead of replacing them, so earlier suites' counts are kept.
    counts += runWith(Options{});
}

CheckCounts WorkbenchDateInputChecks::runWith(const Options &options)
{
    CheckCounts counts;
    const ZazovoruVoda::Calendar fixtureCalendar(kDateInputFixtureZone);
    // The morning clocks go back in New York. At 09:30 the change is already over, so the time is
    // unambiguous at UTC-5, yet a wrong offset would shift the hour by one.
    const ReminderDue fixtureDue{2026, 11, 1, 9, 30, kDateInputFixtureZone};
    ReminderItem reminder;
    reminder.id = "date-input-fixture";
    reminder.origin = ZazovoruVoda::ReminderOrigin::local;
    reminder.title = "合成提醒";
    reminder.due = fixtureDue;
    reminder.createdAt = Date::now();
    reminder.updatedAt = reminder.createdAt;
    const Date fallback = *fixtureCalendar.date(2026, 11, 1, 9, 30);

    // Declared before the state and the window so that it is destroyed after them, restoring TZ
    // once no fixture widget is left.
    DateInputDisplayZone displayZone;
    DateInputCheckState state{CalendarReminderDraft(reminder, false, fallback, fixtureCalendar, Date::now())};
    std::unique_ptr<QWidget> window = makeDateInputWindow();
    auto *host = new DateInputCheckView(state, displayZone);
    // Hands ownership of the view to the window, which is why the raw pointer is not deleted on
    // its own account.
    host->setParent(window.get());
    host->setGeometry(0, 0, 524, 32);

    // Deletes the view while the state it refers to is still alive, then closes the window. Both
    // ways out of the run call it.
    const auto tearDown = [&window] {
        delete window->findChild<DateInputCheckView *>();
        window->close();
    };

    for (int pass = 0; pass < kDateInputMountPasses; ++pass) {
        CheckOffscreenLayout::layoutSubtree(window.get());
        const auto surfaces = dateSurfaces(host);
        std::size_t combos = 0;
        for (const WBDateInputSurface *surface : surfaces)
            combos += surface->fields().size();
        // Mounted means one date group with three combos and one time group with two, hence 2
        // surfaces and 3 + 2 = 5 combos.
        if (surfaces.size() == 2 && combos == 5)
            break;
        CheckWait::settle(kDateInputStep);
    }

    std::vector<WBDateInputSurface *> surfaces = dateSurfaces(host);
    WBDateInputSurface *dateSurface = nullptr;
    WBDateInputSurface *timeSurface = nullptr;
    for (WBDateInputSurface *surface : surfaces) {
        // Surfaces are told apart by the components they edit, not by position, and the first of
        // each kind is kept.
        if (surface->components() == WBDateInputComponents::date && dateSurface == nullptr)
            dateSurface = surface;
        if (surface->components() == WBDateInputComponents::time && timeSurface == nullptr)
            timeSurface = surface;
    }
    // Every later check uses both groups, so a missing one is recorded as a failure and ends the
    // run here.
    if (dateSurface == nullptr || timeSurface == nullptr) {
        counts.record(false, QStringLiteral("shared date/time groups mount real editable combos"));
        tearDown();
        return counts;
    }
    // Both hooks run after mounting and before the first check below, so a change they make to the
    // controls is seen by the checks.
    if (options.observe)
        options.observe(*host);
    if (options.afterMount) {
        for (WBDateInputSurface *surface : surfaces)
            options.afterMount(*surface);
    }
    std::vector<WBEditableComboSurface *> combos = dateSurface->fields();
    combos.insert(combos.end(), timeSurface->fields().begin(), timeSurface->fields().end());
    // Positions are fixed by joining the two groups: 0 year, 1 month, 2 day, 3 hour, 4 minute. An
    // index beyond the list gives null.
    const auto combo = [&combos](std::size_t index) { return index < combos.size() ? combos[index] : nullptr; };

    // 2
    bool menusAndFields = dateSurface->fields().size() == 3 && timeSurface->fields().size() == 2;
    for (WBEditableComboSurface *each : combos)
        menusAndFields = menusAndFields && !each->field()->isReadOnly() && each->choices()->count() > 0;
    counts.record(menusAndFields,
                  QStringLiteral("year, month, day, hour and minute each support both typing and a real choice menu"));
    // 3
    bool metrics = combos.size() == 5;
    for (WBEditableComboSurface *each : combos) {
        // Heights are whole numbers, so a difference below 1 means exactly 32. The containment
        // tests then catch text or arrows that spill out of the combo.
        metrics = metrics && std::abs(each->geometry().height() - 32) < 1 &&
                  each->rect().contains(each->field()->geometry()) &&
                  each->rect().contains(each->choices()->geometry());
    }
    counts.record(
        metrics,
        QStringLiteral("all five controls retain the shared height and keep text and arrows inside their own surface"));
    // 4
    bool plainText = combos.size() == 5;
    for (WBEditableComboSurface *each : combos) {
        const QFont font = each->field()->font();
        // Qt reports a pixel size of -1 for a font sized in points, so 12 is accepted in whichever
        // unit the font was set.
        const bool twelve = font.pixelSize() == 12 || (font.pixelSize() < 0 && font.pointSizeF() == 12.0);
        plainText = plainText && !each->field()->hasFrame() && !each->field()->autoFillBackground() &&
                    each->field()->palette().color(QPalette::Base).alpha() == 0 && twelve;
    }
    counts.record(plainText, QStringLiteral("combo editors use the shared text size without a second native bezel"));
    // 5
    counts.record(
        dateInputSurfaceZonesAre(surfaces, kDateInputFixtureZone) && dateInputDueOf(state.draft) == fixtureDue,
        QStringLiteral("mounting the combos preserves the reminder's exact civil date, time and original timezone"));

    WBEditableComboSurface *year = combo(0);
    WBComboTextField *yearEditor = dateInputBeginEditing(year->field());
    // Without an editing session there is no pending text to test, so the checks up to 10 are
    // replaced by one failure and the run goes on from 11.
    if (yearEditor == nullptr) {
        counts.record(
            false,
            QStringLiteral("the real combo field can create its field editor without showing the fixture window"));
    } else {
        // 7
        yearEditor->setText(QStringLiteral("2029"));
        // The commit goes through the window rather than the field, as a save would, and must find
        // the session that is still open.
        const bool committed = WBEditableComboSurface::commitPendingEdit(window.get());
        counts.record(
            committed && dateInputField(state, &ZazovoruVoda::DateComponents::year) == 2029,
            QStringLiteral("saving while the year field is still editing commits the latest field editor text"));
        // Puts 2026 back, the value the Escape check expects to return to after its pending 2027
        // is dropped.
        dateInputType(year, QStringLiteral("2026"));
        dateInputSettle(window.get());
        // 8
        yearEditor->setText(QStringLiteral("2027"));
        const bool firstEscape = dateInputEscape(yearEditor);
        const bool secondEscape = dateInputEscape(yearEditor);
        // The first Escape must be accepted and the second left unaccepted. With both consumed, an
        // enclosing dialog would not get its chance to close; the draft's year shows that 2027 was
        // not committed.
        counts.record(firstEscape && !secondEscape &&
                          dateInputField(state, &ZazovoruVoda::DateComponents::year) == 2026,
                      QStringLiteral("Escape first reverts pending text then hands the next Escape back to the modal"));
        // 9, 10
        dateInputBeginEditing(year->field());
        // The list shows years with a suffix while the field holds bare digits, so the lookup uses
        // "2028 年" and the check below expects "2028".
        const int nearby = static_cast<int>(year->choices()->itemTitles().indexOf(QStringLiteral("2028 年")));
        if (nearby < 0) {
            counts.record(false, QStringLiteral("the year list contains the nearby selectable year"));
        } else {
            dateInputChoose(year, nearby);
            const WBComboTextField *editor = year->field()->isEditing() ? year->field() : nullptr;
            counts.record(editor != nullptr && editor->text() == QStringLiteral("2028") &&
                              dateInputField(state, &ZazovoruVoda::DateComponents::year) == 2028,
                          QStringLiteral("choosing a year refreshes the active text editor so typing can continue "
                                         "from the selected value"));
            // Check 11 expects year 2026 and works on other fields, so the year is restored and
            // its editing session ended first.
            dateInputType(year, QStringLiteral("2026"));
            dateInputResignFocus(window.get());
            dateInputSettle(window.get());
        }
    }

    // 11
    const bool dayCommitted = dateInputType(combo(2), QStringLiteral("02"));
    // Hours are listed from 0, so index 18 is expected to give 18:00, which with the typed minute
    // makes 18:45.
    const bool hourSent = dateInputChoose(combo(3), 18);
    const bool minuteCommitted = dateInputType(combo(4), QStringLiteral("45"));
    dateInputSettle(window.get());
    const std::optional<ReminderDue> previousDue = dateInputDueOf(state.draft);
    counts.record(dayCommitted && hourSent && minuteCommitted &&
                      previousDue == ReminderDue{2026, 11, 2, 18, 45, "America/New_York"},
                  QStringLiteral("typed date/minute and a menu-selected hour combine into the requested reminder "
                                 "without timezone conversion"));
    // 12
    state.displayZone = "Asia/Tokyo";
    host->applyState();
    dateInputSettle(window.get());
    // The previous due date was already matched against concrete values in check 11, so equality
    // here compares real dates. A conversion to Tokyo time would move 18:45 New York to the next
    // morning.
    counts.record(dateInputSurfaceZonesAre(dateSurfaces(host), kDateInputFixtureZone) &&
                      dateInputDueOf(state.draft) == previousDue,
                  QStringLiteral("a surrounding display timezone change cannot rewrite the reminder"));
    // 13
    state.draft.date = *fixtureCalendar.date(2028, 1, 31, 12);
    host->applyState();
    dateInputSettle(window.get());
    // Months are listed from January at index 0, so index 1 is February. From 31 January 2028 the
    // day must fall to 29, as 2028 is a leap year, and the day list must shrink to match.
    dateInputChoose(combo(1), 1);
    dateInputSettle(window.get());
    counts.record(
        dateInputField(state, &ZazovoruVoda::DateComponents::month) == 2 &&
            dateInputField(state, &ZazovoruVoda::DateComponents::day) == 29 && combo(2)->choices()->count() == 29,
        QStringLiteral("choosing February clamps January 31 to the real leap-month end and updates the day choices"));
    // 14
    dateInputType(year, QStringLiteral("2027"));
    // Continues from 29 February 2028 left by the previous check; 2027 has no such day, so both
    // the day and its list must end at 28.
    dateInputSettle(window.get());
    counts.record(dateInputField(state, &ZazovoruVoda::DateComponents::year) == 2027 &&
                      dateInputField(state, &ZazovoruVoda::DateComponents::day) == 28 &&
                      combo(2)->choices()->count() == 28,
                  QStringLiteral("typing a non-leap year clamps the existing leap day to February 28"));
    // 15, 16
    const Date savedDate = state.draft.date;
    const bool lateDay = dateInputType(combo(2), QStringLiteral("31"));
    counts.record(!lateDay && state.draft.date == savedDate,
                  QStringLiteral("invalid typed civil dates are rejected instead of silently rolling into March"));
    const bool wordYear = dateInputType(year, QStringLiteral("invalid"));
    counts.record(!wordYear && state.draft.date == savedDate,
                  QStringLiteral("non-numeric input leaves the saved draft unchanged"));
    // 17
    {
        CalendarReminderDraft copy = state.draft;
        // Works on a copy, as do the next two checks, so the shared draft stays intact for the
        // disabled test. The due date must remain, with its hour empty rather than 0.
        copy.hasTime = false;
        const auto item = dateInputMakeItem(copy);
        counts.record(item && item->due && !item->due->hour,
                      QStringLiteral("date-only reminders do not acquire an invented midnight"));
    }
    // 18
    {
        CalendarReminderDraft copy = state.draft;
        copy.setHasDeadline(false);
        const auto item = dateInputMakeItem(copy);
        // Either outcome is acceptable, no item at all or an item without a due date; what must
        // not appear is a date taken from the retained values.
        counts.record(!item || !item->due,
                      QStringLiteral("retained combo values do not invent a date when its switch is disabled"));
    }
    // 19
    {
        CalendarReminderDraft copy = state.draft;
        copy.date = *fixtureCalendar.date(2026, 3, 8, 12);
        // Each instant exists by itself, but the draft joins the day of one with the clock time of
        // the other. On 8 March 2026 New York jumps from 02:00 to 03:00, so the combined 02:30
        // does not exist and must be refused.
        copy.time = *fixtureCalendar.date(2026, 3, 7, 2, 30);
        counts.record(
            !dateInputMakeItem(copy),
            QStringLiteral("the original validator still rejects a combined nonexistent daylight-saving time"));
    }
    // 20
    const CalendarReminderDraft snapshot = state.draft;
    state.enabled = false;
    host->applyState();
    // Polls until every field and choice button reports being disabled, so that the typing attempt
    // below is not made against a control still taking input.
    for (int pass = 0; pass < kDateInputMountPasses; ++pass) {
        CheckOffscreenLayout::layoutSubtree(window.get());
        bool allDisabled = true;
        for (WBEditableComboSurface *each : combos)
            allDisabled = allDisabled && !each->field()->isEnabled() && !each->choices()->isEnabled();
        if (allDisabled)
            break;
        CheckWait::settle(kDateInputStep);
    }
    const bool disabledDay = dateInputType(combo(2), QStringLiteral("15"));
    // Compares the whole draft, not only its date, so a side effect on any field that takes part
    // in its equality fails the check.
    counts.record(!disabledDay && state.draft == snapshot,
                  QStringLiteral("disabled combos reject input and retain the complete draft"));
    // 21, 22
    const WorkbenchDateInputCalendar calendar{QTimeZone(QByteArray(kDateInputFixtureZone))};
    // Qt's form of an instant that is not a number is the invalid date.
    counts.record(!WBDateInput::isSupported(QDateTime(), calendar),
                  QStringLiteral("invalid instants cannot become an epoch or current-time fallback"));
    // The first moment after the year 9999, a valid QDateTime in itself, so a refusal has to come
    // from the input's own range rule.
    const QDateTime tenThousand(QDate(10000, 1, 1), QTime(0, 0), calendar.timeZone());
    counts.record(!WBDateInput::isSupported(tenThousand, calendar),
                  QStringLiteral("year validation retains the supported civil range"));
    // 23
    counts.record(!window->isVisible() && !window->isActiveWindow(),
                  QStringLiteral("date input verification never activates its hidden fixture window"));

    const std::string summary = CheckDispatch::summaryLine("Date input checks: ", counts);
    std::fwrite(summary.data(), 1, summary.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed before teardown so that the summary is already written out if destroying the widgets
    // ends the process.
    std::fflush(stdout);
    tearDown();
    return counts;
}

} // namespace QuorvelDarireri

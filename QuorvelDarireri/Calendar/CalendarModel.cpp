/*
 * Builds the calendar model from its files and runs its page state, navigation, observers and
 * settings links. A change follows one path: a member is assigned, publish() drops derived entries
 * that no longer match, and changed() goes out, so listeners find the new state in place. Moving
 * the displayed month, like a store, activation, wake or timer event, ends in startRefreshTask(),
 * which posts refresh(). Display preferences go to disk first, and the members follow only when
 * the write succeeded. Provider calls made here are submitted to the worker.
 */
#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "QuorvelDarireri/Calendar/CalendarDisplayPreferences.h"
#include "QuorvelDarireri/Calendar/CalendarModelJobs.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/DefaultApplicationOpening.h"
#include "QuorvelDarireri/Platform/NotificationSettingsOpening.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderService.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QGuiApplication>
#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// The content type whose default application is the user's calendar application.
constexpr const char *kCalendarContentType = "text/calendar";

} // namespace

CalendarModel::CalendarModel(std::filesystem::path directory, std::shared_ptr<CalendarSystemProviding> system,
                             std::shared_ptr<ReminderNotificationProviding> notifier,
                             CalendarModelEnvironment environment, QObject *parent)
    : QObject(parent), m_directory(std::move(directory)), m_environment(std::move(environment)),
      m_system(std::move(system)), m_notifier(std::move(notifier)), m_store(m_directory)
{
    // The executor has to be in place before the jobs further down are submitted, the access
    // question being the first.
    m_executor = m_environment.executor ? m_environment.executor : ModelWork::newExecutor();
    m_displayTimeZone =
        m_environment.systemTimeZone.empty() ? Calendar::current().timeZoneIdentifier() : m_environment.systemTimeZone;
    m_selectedDay = now();
    m_displayedMonth = m_selectedDay;

    m_displayPreferencesURL = m_directory / CalendarDisplayPreferences::kFileName;
    // A failure in here already calls setErrorMessage() and so publish(), which means the members
    // publish() relies on must be initialised by now.
    readDisplayPreferences();

    // The snapshot can be read directly because no worker job holds the service yet; afterwards it
    // belongs to those jobs. If creating the service throws, m_service stays null, hasService() is
    // false and the model goes on with no local reminders and a storage error to show.
    try {
        m_service = std::make_shared<ReminderService>(m_store, *m_system);
        m_localReminders = m_service->snapshot().reminders;
        m_preferences = m_service->snapshot().preferences;
    } catch (const std::exception &error) {
        m_storageError = "本机提醒读取失败，原文件已保留。\n" + describe(error);
    }

    // The two access states are the provider's to say, and the provider may wait on the session bus before it
    // answers, so it is never asked on this thread: the question is the worker's first job, ahead of the first
    // refresh, and the pages know whether the user is connected before any system data arrives.
    onWorker(
        [provider = m_system] {
            const CalendarAccess calendar = provider->authorizationStatus(false);
            return std::pair(calendar, provider->authorizationStatus(true));
        },
        [this](std::pair<CalendarAccess, CalendarAccess> access) {
            // A later read has already published what the provider says now.
            if (m_accessAnswered)
                return;
            // Set here as well, so the construction answer is taken at most once and never
            // replaces a newer one.
            m_accessAnswered = true;
            m_calendarAccess = access.first;
            m_remindersAccess = access.second;
            publish();
        });
    if (m_environment.observes)
        installObservers();
    startRefreshTask();
}

CalendarModel::~CalendarModel()
{
    m_dayTimer.stop();
    // Without observers this is an empty connection, and disconnecting it does nothing.
    QObject::disconnect(m_activationObserver);
    if (m_environment.observes && m_system) {
        // The job owns its own reference to the provider, since the model will be gone when it
        // runs. Submitted to the same serial worker, it follows the job that installed the
        // handler; a store call arriving before then finds a null QPointer.
        auto system = m_system;
        m_executor->submit([system](const CancellationToken &) { system->setStoreChangedHandler({}); });
    }
    m_notificationPassCancelled = true;
}

// Day and month decisions in this code start from this clock, so use it instead of reading the
// system time directly.
Date CalendarModel::now() const
{
    return ZazovoruVoda::nowOn(m_environment.clock);
}

// The library's own Error carries a message meant for display; other exceptions fall back to
// what().
std::string CalendarModel::describe(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return error.what();
}

// Assign members before calling this. The derived views are dropped ahead of the signal because a
// directly connected slot may read them during the emit and would otherwise get entries built from
// the old state.
void CalendarModel::publish()
{
    dropChangedDerivedViews();
    Q_EMIT changed();
}

void CalendarModel::installObservers()
{
    QPointer<CalendarModel> self(this);
    auto system = m_system;
    // The store calls from its own thread.
    auto handler = [self] { ModelWork::post(self, [](CalendarModel &model) { model.observedChange(); }); };
    m_executor->submit([system, handler](const CancellationToken &) { system->setStoreChangedHandler(handler); });

    // The cast yields null under a plain QCoreApplication; the model then runs without the
    // activation observer.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_activationObserver =
            connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    observedChange();
            });
    }

    // Being single-shot, the timer stops after firing, so the timeout handler has to arm it again.
    m_dayTimer.setSingleShot(true);
    m_dayTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_dayTimer, &QTimer::timeout, this, [this] {
        // The timer may fire early after a clock change; only a new day refreshes, and the timer is armed again.
        observedChange();
        rearmDayTimer();
    });
    if (m_environment.sessionEvents)
        connect(m_environment.sessionEvents, &SessionEvents::didWake, this, [this] {
            rearmDayTimer();
            observedChange();
        });
    rearmDayTimer();
}

// Midnight is taken in the machine's zone, not in m_displayTimeZone, which the user can set
// differently. Calling this while the timer runs restarts it with a newly computed delay. Without
// observers it does nothing.
void CalendarModel::rearmDayTimer()
{
    if (!m_environment.observes)
        return;
    const Calendar machine =
        m_environment.systemTimeZone.empty() ? Calendar::current() : Calendar(m_environment.systemTimeZone);
    const Date current = now();
    const auto today = machine.dayInterval(current);
    // When the day's bounds can't be computed, the timer simply tries again in an hour.
    double seconds = today ? today->end.secondsSinceReferenceDate - current.secondsSinceReferenceDate : 3600;
    // A day-long timer drifts with suspend; it is re-armed on wake, and capped so a changed clock is caught within
    // an hour.
    seconds = std::clamp(seconds, 1.0, 3600.0);
    // The extra 50 ms put the firing just past midnight. At 23:59:30 the delay is 30 s, so 30050
    // ms; at noon the 43200 s left are capped to 3600 s, so 3600050 ms.
    m_dayTimer.start(int(seconds * 1000) + 50);
}

void CalendarModel::observedChange()
{
    startRefreshTask();
}

// Posting lets the caller, the constructor included, finish before refresh() runs, and the
// QPointer drops the call if the model is destroyed first.
void CalendarModel::startRefreshTask()
{
    ModelWork::post(QPointer<CalendarModel>(this), [](CalendarModel &model) { model.refresh(); });
}

// ===== published setters =====

void CalendarModel::setPresentationMode(CalendarPresentationMode mode)
{
    m_presentationMode = mode;
    publish();
}

void CalendarModel::setShowReminderList(bool show)
{
    m_showReminderList = show;
    publish();
}

void CalendarModel::setReminderListSource(std::string source)
{
    m_reminderListSource = std::move(source);
    publish();
}

void CalendarModel::requestEditorClose()
{
    // A counter instead of a flag, so a second request is again a visible change (0, 1, 2) and
    // nobody has to reset it.
    ++m_editorCloseRequest;
    publish();
}

void CalendarModel::setFilter(ReminderFilter filter)
{
    m_filter = filter;
    publish();
}

void CalendarModel::setSearch(std::string search)
{
    m_search = std::move(search);
    publish();
}

void CalendarModel::updateEditor(const CalendarReminderDraft &draft)
{
    m_editor = draft;
    publish();
}

void CalendarModel::setSelectedEvent(std::optional<CalendarEventItem> event)
{
    m_selectedEvent = std::move(event);
    publish();
}

void CalendarModel::setSelectedReminder(std::optional<ReminderItem> reminder)
{
    m_selectedReminder = std::move(reminder);
    publish();
}

void CalendarModel::setShowSources(bool show)
{
    m_showSources = show;
    publish();
}

void CalendarModel::setShowNotifications(bool show)
{
    m_showNotifications = show;
    publish();
}

// Because the targets are cleared here, a caller that wants settings buttons beside a message must
// set the message first and the targets second.
void CalendarModel::setErrorMessage(std::optional<std::string> message)
{
    m_errorMessage = std::move(message);
    m_permissionSettingsTargets.clear();
    publish();
}

void CalendarModel::setPermissionSettingsTargets(std::vector<CalendarPermissionTarget> targets)
{
    m_permissionSettingsTargets = std::move(targets);
    publish();
}

// ===== derived views =====

Calendar CalendarModel::calendar() const
{
    return Calendar(m_displayTimeZone, 2);
}

std::vector<ReminderItem> CalendarModel::allReminders() const
{
    std::vector<ReminderItem> all;
    all.reserve(m_localReminders.size() + m_systemReminders.size());
    all.insert(all.end(), m_localReminders.begin(), m_localReminders.end());
    all.insert(all.end(), m_systemReminders.begin(), m_systemReminders.end());
    return all;
}

// Hidden sources are stored under these keys. Events without a calendar id share a key when their
// calendar names match, so they are hidden and shown together.
std::string CalendarModel::sourceKey(const CalendarEventItem &event)
{
    return event.calendarID ? *event.calendarID : event.calendarName;
}

bool CalendarModel::isSourceVisible(const std::string &key) const
{
    return !m_hiddenSources.contains(key);
}

std::vector<CalendarEventItem> CalendarModel::visibleEvents(const std::vector<CalendarEventItem> &events) const
{
    // With nothing hidden the whole list is copied without a lookup per event; otherwise the order
    // of the input is kept.
    if (m_hiddenSources.empty())
        return events;
    std::vector<CalendarEventItem> visible;
    visible.reserve(events.size());
    for (const auto &event : events)
        if (isSourceVisible(sourceKey(event)))
            visible.push_back(event);
    return visible;
}

std::vector<Date> CalendarModel::monthGridDays() const
{
    return ReminderQueries::monthDays(m_displayedMonth, calendar());
}

std::vector<Date> CalendarModel::weekDays() const
{
    return ReminderQueries::weekDays(m_selectedDay, calendar());
}

// The interval covers the whole month grid, including the days of neighbouring months, and ends at
// the day after the last cell: a grid ending on 3 March gives an end of 4 March. An empty grid
// falls back to the single day of m_displayedMonth.
DateInterval CalendarModel::displayedInterval() const
{
    const Calendar model = calendar();
    const auto days = monthGridDays();
    if (!days.empty()) {
        const auto end = model.addingDays(1, days.back());
        return {days.front(), end.value_or(days.back())};
    }
    const Date start = model.startOfDay(m_displayedMonth).value_or(m_displayedMonth);
    return {start, model.addingDays(1, start).value_or(start)};
}

DateInterval CalendarModel::upcomingInterval() const
{
    const Calendar model = calendar();
    const Date current = now();
    const Date start = model.startOfDay(current).value_or(current);
    // Seven days after the start of today is the start of the eighth day, so asked on the 10th the
    // interval runs from the 10th to the 17th. If the addition fails, start and end are equal.
    return {start, model.addingDays(7, start).value_or(start)};
}

// Takes both the stored choice and the system's grant: access withdrawn in the system disconnects
// the source although the preference still says connected.
bool CalendarModel::isCalendarConnected() const
{
    return m_preferences.calendarConnected && m_calendarAccess == CalendarAccess::granted;
}

bool CalendarModel::isRemindersConnected() const
{
    return m_preferences.remindersConnected && m_remindersAccess == CalendarAccess::granted;
}

bool CalendarModel::hasUnconnectedSystemSource() const
{
    return !(isCalendarConnected() && isRemindersConnected());
}

// The message is held back while the editor or the notifications page is open or an operation is
// running; it stays stored and shows once none of these applies.
bool CalendarModel::showsOperationError() const
{
    return m_errorMessage && !m_editor && !m_showNotifications && !m_isWorking;
}

// Reads and decodes the backup on every call, on the caller's thread, and throws the result away;
// avoid calling it from code that runs often. A file over the cap or any exception counts as no
// backup.
bool CalendarModel::hasRestorableBackup() const
{
    try {
        const auto contents = DocumentFile::read(m_store.backupURL(), ReminderStore::kCapBytes);
        if (contents.exceedsCap)
            return false;
        ReminderStore::decode(contents.bytes);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// ===== display preferences =====

void CalendarModel::readDisplayPreferences()
{
    try {
        // No file is not an error: the defaults stay, with nothing hidden and holidays shown.
        if (const auto read = CalendarDisplayPreferences::read(m_displayPreferencesURL)) {
            m_hiddenSources = read->hiddenSources;
            m_holidaysEnabled = read->holidaysEnabled;
        }
    } catch (const std::exception &) {
        // This also blocks later saves, see saveDisplayPreferences(), so the unreadable file is
        // not replaced by defaults.
        m_displayPreferencesError = kDisplayPreferencesReadFailure;
        setErrorMessage(m_displayPreferencesError);
    }
}

// Writes the values passed in, not the members. Callers assign their members only after true,
// which keeps memory and disk in step; on false the error message is already set and published.
bool CalendarModel::saveDisplayPreferences(const std::set<std::string> &hiddenSources, bool holidaysEnabled)
{
    if (m_displayPreferencesError) {
        setErrorMessage(m_displayPreferencesError);
        return false;
    }
    try {
        CalendarDisplayPreferences{hiddenSources, holidaysEnabled}.write(m_displayPreferencesURL);
        return true;
    } catch (const std::exception &error) {
        setErrorMessage("无法保存日历显示偏好：" + describe(error));
        return false;
    }
}

void CalendarModel::setSource(const std::string &key, bool visible)
{
    // Edits a copy, so a refused or failed write leaves the visible sources as they were.
    std::set<std::string> copy = m_hiddenSources;
    if (visible)
        copy.erase(key);
    else
        copy.insert(key);
    if (saveDisplayPreferences(copy, m_holidaysEnabled)) {
        m_hiddenSources = std::move(copy);
        publish();
    }
}

void CalendarModel::setHolidaysEnabled(bool enabled)
{
    if (saveDisplayPreferences(m_hiddenSources, enabled)) {
        m_holidaysEnabled = enabled;
        publish();
    }
}

// ===== navigation =====

void CalendarModel::openSources(bool returnToPrivacy)
{
    m_sourcesReturnToPrivacy = returnToPrivacy;
    m_showSources = true;
    publish();
}

void CalendarModel::closeSubpages()
{
    // Returns without publishing when nothing is open, which spares listeners a needless update.
    if (!m_showSources && !m_sourcesReturnToPrivacy && !m_showReminderList)
        return;
    m_showSources = false;
    m_sourcesReturnToPrivacy = false;
    m_showReminderList = false;
    publish();
}

void CalendarModel::selectDay(Date day)
{
    m_selectedDay = day;
    m_filter = ReminderFilter::day;
    const Calendar model = calendar();
    const auto a = model.components(day);
    const auto b = model.components(m_displayedMonth);
    // If either date has no components, the months count as different, and the day is displayed
    // and refreshed anyway.
    const bool sameMonth = a && b && a->year == b->year && a->month == b->month;
    if (!sameMonth)
        m_displayedMonth = day;
    publish();
    // A day inside the displayed month needs no new read, since refresh() loads the whole
    // displayed interval.
    if (!sameMonth)
        startRefreshTask();
}

// Keeps the day and time of day where the target month allows it and selects that month's first
// day. Every early return comes before the first assignment, so a date the calendar can't compute
// leaves the page unchanged.
void CalendarModel::moveDisplayedMonth(int months)
{
    const Calendar model = calendar();
    const auto fields = model.components(m_displayedMonth);
    if (!fields)
        return;
    // Months are counted from year 0 so that year ends need no special case: January 2024 moved by
    // -1 gives 24288 + 0 - 1 = 24287, which is year 2023 and month 12.
    std::int64_t monthIndex = *fields->year * 12 + (*fields->month - 1) + months;
    // Integer division rounds toward zero, so negative indexes are rounded down by hand: -1 gives
    // year -1 and month 12, where plain division would give year 0 and month 0.
    const std::int64_t year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const std::int64_t month = monthIndex - year * 12 + 1;
    const auto first = model.date(year, month, 1);
    if (!first)
        return;
    const auto length = model.daysInMonth(*first);
    if (!length)
        return;
    // The day is capped to the new month's length: 31 January 2024 moved by 1 becomes 29 February.
    const auto moved = model.date(year, month, std::min<std::int64_t>(*fields->day, *length), *fields->hour,
                                  *fields->minute, *fields->second);
    if (!moved)
        return;
    m_displayedMonth = *moved;
    const auto interval = model.monthInterval(*moved);
    m_selectedDay = interval ? interval->start : *moved;
    m_filter = ReminderFilter::day;
    publish();
    startRefreshTask();
}

void CalendarModel::showToday()
{
    m_displayedMonth = now();
    m_selectedDay = now();
    m_filter = ReminderFilter::day;
    publish();
    startRefreshTask();
}

// ===== settings links =====

std::vector<QUrl> CalendarModel::privacySettingsURLs(CalendarPermissionTarget target)
{
    std::vector<QUrl> urls;
    // Ordered from the target's own pane to the general one, because openPrivacySettings() stops
    // at the first that opens.
    for (const QString &text :
         {QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") +
              QString::fromUtf8(privacyAnchor(target).data(), qsizetype(privacyAnchor(target).size())),
          QStringLiteral("x-apple.systempreferences:com.apple.preference.security")}) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid())
            urls.push_back(url);
    }
    return urls;
}

QUrl CalendarModel::notificationSettingsURL()
{
    return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension"),
                QUrl::StrictMode);
}

void CalendarModel::openPrivacySettings(CalendarPermissionTarget target)
{
    for (const QUrl &url : privacySettingsURLs(target)) {
        // Without a settings opener the default calendar application is started instead, and its
        // success also counts as opened and clears the message.
        const bool opened = m_environment.openSettingsURL != nullptr ? m_environment.openSettingsURL->open(url)
                                                                     : openCalendarApplication();
        if (opened) {
            setErrorMessage(std::nullopt);
            return;
        }
    }
    setErrorMessage("无法打开系统设置。请手动打开「系统设置 → 隐私与安全性 → " + std::string(title(target)) +
                    "」，检查 Quorvel 的访问权限。");
}

void CalendarModel::openNotificationSettings()
{
    // The address is checked for validity but not handed over, as the opener takes no argument.
    // With no opener the call does nothing and sets no error; canOpenNotificationSettings() tells
    // the page beforehand.
    const QUrl url = notificationSettingsURL();
    if (url.isValid() && m_environment.notificationSettings != nullptr)
        m_environment.notificationSettings->open();
}

bool CalendarModel::openCalendarApplication() const
{
    return m_environment.defaultApplications != nullptr &&
           m_environment.defaultApplications->open(kCalendarContentType);
}

void CalendarModel::openSystemCalendarApp()
{
    openCalendarApplication();
}

// ===== workbench shell hooks =====

bool CalendarModel::hasOpenDialog() const
{
    return m_editor.has_value();
}

void CalendarModel::freezeForQuit()
{
    freezeNotificationsForQuit();
}

// Turns the error text into a QString for the shell; an empty optional is passed on as it is.
void CalendarModel::prepareForQuit(std::function<void(std::optional<QString>)> done)
{
    suspendNotificationsForQuit([done = std::move(done)](std::optional<std::string> error) {
        done(error ? std::optional(QString::fromStdString(*error)) : std::nullopt);
    });
}

void CalendarModel::resumeAfterCancelledQuit()
{
    resumeNotificationsAfterCancelledQuit();
}

void CalendarModel::shutdown()
{
    // Stopping a stopped timer has no effect, so the destructor can repeat this.
    m_dayTimer.stop();
}

} // namespace QuorvelDarireri

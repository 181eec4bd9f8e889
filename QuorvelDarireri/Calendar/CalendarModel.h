#pragma once

#include "QuorvelDarireri/Calendar/CalendarConnectionFailure.h"
#include "QuorvelDarireri/Calendar/CalendarMiniAgendaRead.h"
#include "QuorvelDarireri/Calendar/CalendarModelEnvironment.h"
#include "QuorvelDarireri/Calendar/CalendarPermissionTarget.h"
#include "QuorvelDarireri/Calendar/CalendarReminderUndo.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAccess.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarEventDraft.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/CalendarMonthAgenda.h"
#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Calendar/CalendarSourceDescriptor.h"
#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/ReminderCalendar.h"
#include "ZazovoruVoda/Calendar/ReminderFilter.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Calendar/ReminderPreferences.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class CalendarSystemProviding;
class ReminderNotificationProviding;
class ReminderService;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class CalendarGlanceSource;

/// The calendar module's one model: the local reminders of `reminders.json`, the events and reminders of the system
/// calendar store, the page's display state and display preferences, reminder changes with one step of undo, the
/// shared seven-day read of the compact surfaces and the schedule of local reminder notifications.
///
/// Everything here lives on the main thread; no provider is ever called on it. Provider calls and reminder-document
/// writes run as jobs on one serial worker and come back as queued continuations. Every result that can arrive late
/// (a refresh, a mini read) carries the `refreshVersion` it was started under and is dropped when a newer reader or a
/// change of a system reminder has moved the counter on. Operations that write or talk to the system run one at a
/// time under `isWorking`; a second request while one runs is ignored.
class CalendarModel final : public QObject
{
    Q_OBJECT

public:
    /// What the other pages and windows show of this model, made on first use (CalendarGlance.cpp).
    CalendarGlanceSource &glanceSource();
    using Undo = CalendarReminderUndo;
    using MiniReadKey = CalendarMiniReadKey;
    using MiniReadResult = CalendarMiniReadResult;
    using ConnectionFailure = CalendarConnectionFailure;
    using MiniAgendaRead = CalendarMiniAgendaRead;

    static constexpr std::size_t kMaximumPendingNotifications = 60;
    static constexpr const char *kDisplayPreferencesReadFailure = "日历显示偏好读取失败，原文件已保留。";
    static constexpr const char *kTooManyNotifications = "已安排最近 60 条通知，其余会在下次打开工作台时补充。";

    /// `directory` holds `reminders.json` and `calendar-display.json` and is not created here. Reads the display
    /// preferences and the reminder document at once, installs the observers and starts the first refresh.
    CalendarModel(std::filesystem::path directory, std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> system,
                  std::shared_ptr<ZazovoruVoda::ReminderNotificationProviding> notifier,
                  CalendarModelEnvironment environment = {}, QObject *parent = nullptr);
    ~CalendarModel() override;

    // ----- published state (each change is announced through `changed()`) -----
    const std::vector<ZazovoruVoda::ReminderItem> &localReminders() const { return m_localReminders; }
    const std::vector<ZazovoruVoda::ReminderItem> &systemReminders() const { return m_systemReminders; }
    const std::vector<ZazovoruVoda::CalendarEventItem> &events() const { return m_events; }
    const std::vector<ZazovoruVoda::CalendarEventItem> &todayEvents() const { return m_todayEvents; }
    const std::vector<ZazovoruVoda::CalendarEventItem> &overviewEventValues() const { return m_overviewEventValues; }
    const std::optional<ZazovoruVoda::DateInterval> &overviewLoadedInterval() const { return m_overviewLoadedInterval; }
    const std::optional<std::string> &overviewReadError() const { return m_overviewReadError; }
    const std::optional<std::string> &remindersReadError() const { return m_remindersReadError; }
    const std::vector<ZazovoruVoda::CalendarSourceDescriptor> &calendarSources() const { return m_calendarSources; }
    const std::set<std::string> &hiddenSources() const { return m_hiddenSources; }
    bool holidaysEnabled() const { return m_holidaysEnabled; }
    CalendarPresentationMode presentationMode() const { return m_presentationMode; }
    void setPresentationMode(CalendarPresentationMode mode);
    bool showReminderList() const { return m_showReminderList; }
    void setShowReminderList(bool show);
    const std::string &reminderListSource() const { return m_reminderListSource; }
    void setReminderListSource(std::string source);
    int editorCloseRequest() const { return m_editorCloseRequest; }
    void requestEditorClose();
    const std::string &displayTimeZone() const { return m_displayTimeZone; }
    /// Stores the zone; a different zone keeps the selected day's and displayed month's civil dates and refreshes.
    void setDisplayTimeZone(const std::string &zone);
    const ZazovoruVoda::ReminderPreferences &preferences() const { return m_preferences; }
    ZazovoruVoda::CalendarAccess calendarAccess() const { return m_calendarAccess; }
    ZazovoruVoda::CalendarAccess remindersAccess() const { return m_remindersAccess; }
    ZazovoruVoda::CalendarAccess notificationAccess() const { return m_notificationAccess; }
    const std::vector<ZazovoruVoda::ReminderCalendar> &writableCalendars() const { return m_writableCalendars; }
    const std::vector<ZazovoruVoda::CalendarSourceDescriptor> &writableEventCalendars() const
    {
        return m_writableEventCalendars;
    }
    ZazovoruVoda::Date selectedDay() const { return m_selectedDay; }
    ZazovoruVoda::Date displayedMonth() const { return m_displayedMonth; }
    ZazovoruVoda::ReminderFilter filter() const { return m_filter; }
    void setFilter(ZazovoruVoda::ReminderFilter filter);
    const std::string &search() const { return m_search; }
    void setSearch(std::string search);
    const std::optional<ZazovoruVoda::CalendarReminderDraft> &editor() const { return m_editor; }
    /// The editor's controls write the draft back through this.
    void updateEditor(const ZazovoruVoda::CalendarReminderDraft &draft);
    const std::optional<ZazovoruVoda::CalendarEventItem> &selectedEvent() const { return m_selectedEvent; }
    void setSelectedEvent(std::optional<ZazovoruVoda::CalendarEventItem> event);
    const std::optional<ZazovoruVoda::ReminderItem> &selectedReminder() const { return m_selectedReminder; }
    void setSelectedReminder(std::optional<ZazovoruVoda::ReminderItem> reminder);
    bool showSources() const { return m_showSources; }
    void setShowSources(bool show);
    bool sourcesReturnToPrivacy() const { return m_sourcesReturnToPrivacy; }
    bool showNotifications() const { return m_showNotifications; }
    void setShowNotifications(bool show);
    const std::optional<std::string> &errorMessage() const { return m_errorMessage; }
    /// Stores the sentence and empties `permissionSettingsTargets`.
    void setErrorMessage(std::optional<std::string> message);
    const std::vector<CalendarPermissionTarget> &permissionSettingsTargets() const
    {
        return m_permissionSettingsTargets;
    }
    void setPermissionSettingsTargets(std::vector<CalendarPermissionTarget> targets);
    const std::optional<CalendarPermissionTarget> &connectingSource() const { return m_connectingSource; }
    const std::optional<std::string> &storageError() const { return m_storageError; }
    bool isLoading() const { return m_isLoading; }
    bool isWorking() const { return m_isWorking; }
    const std::optional<std::string> &undoMessage() const { return m_undoMessage; }
    const std::optional<std::string> &notificationMessage() const { return m_notificationMessage; }

    // ----- unpublished state, readable for the pages and tests -----
    const std::optional<Undo> &undoRecord() const { return m_undo; }
    std::int64_t refreshVersion() const { return m_refreshVersion; }
    bool hasService() const { return m_service != nullptr; }
    const std::optional<std::string> &displayPreferencesError() const { return m_displayPreferencesError; }
    const std::filesystem::path &directory() const { return m_directory; }
    bool isNotificationPassRunning() const { return m_notificationPassInFlight; }
    bool ownNotificationsSuspendedForQuit() const { return m_notificationsSuspendedForQuit; }

    // ----- derived views (their sort keys and day placement are prepared once per change of the entries or the
    // zone, and each view is read from them) -----
    ZazovoruVoda::Calendar calendar() const;
    std::vector<ZazovoruVoda::ReminderItem> allReminders() const;
    bool isSourceVisible(const std::string &key) const;
    std::vector<ZazovoruVoda::CalendarEventItem>
    visibleEvents(const std::vector<ZazovoruVoda::CalendarEventItem> &events) const;
    std::vector<ZazovoruVoda::CalendarEventItem> visibleEvents() const { return visibleEvents(m_events); }
    std::vector<ZazovoruVoda::CalendarEventItem> visibleOverviewEvents() const
    {
        return visibleEvents(m_overviewEventValues);
    }
    std::vector<ZazovoruVoda::CalendarAgendaEntry> todayEntries() const;
    std::vector<ZazovoruVoda::CalendarAgendaEntry> monthEntries() const;
    std::vector<ZazovoruVoda::CalendarAgendaEntry> visibleReminders() const;
    /// Every agenda of the page around the displayed month (grid day cells, the week grid, the selected day, the
    /// month and the upcoming seven days), built in one pass on the first read after a change and shared until the
    /// next: a month switch or a repaint never queries day by day. The page keeps the pointer while it draws.
    std::shared_ptr<const ZazovoruVoda::CalendarMonthAgenda> monthAgenda() const;
    std::vector<ZazovoruVoda::Date> monthGridDays() const;
    std::vector<ZazovoruVoda::Date> weekDays() const;
    ZazovoruVoda::DateInterval displayedInterval() const;
    ZazovoruVoda::DateInterval upcomingInterval() const;
    bool isCalendarConnected() const;
    bool isRemindersConnected() const;
    bool hasUnconnectedSystemSource() const;
    bool showsOperationError() const;
    bool hasRestorableBackup() const;
    /// An event's source key: its calendar id, else its calendar name.
    static std::string sourceKey(const ZazovoruVoda::CalendarEventItem &event);

    // ----- display preferences -----
    bool saveDisplayPreferences(const std::set<std::string> &hiddenSources, bool holidaysEnabled);
    void setSource(const std::string &key, bool visible);
    void setHolidaysEnabled(bool enabled);

    // ----- refresh -----
    /// Reads the access states, the events of the displayed interval, today and the next seven days, the sources,
    /// the system reminders and the notification permission on the worker, and publishes them when no newer reader
    /// started meanwhile. `done` runs when this refresh has finished, published or not.
    void refresh(std::function<void()> done = {});

    // ----- entry editing -----
    void beginNewEntry(std::optional<ZazovoruVoda::Date> day);
    void beginEditing(const ZazovoruVoda::ReminderItem &item);
    /// The notification router's way in: edits the local reminder with this id; false when there is none.
    bool beginEditingLocalReminder(const std::string &id);
    void dismissEditor();
    ZazovoruVoda::CalendarEventDraft eventDraft(const ZazovoruVoda::CalendarReminderDraft &draft) const;
    bool canSave(const ZazovoruVoda::CalendarReminderDraft &draft) const;
    void save(const ZazovoruVoda::CalendarReminderDraft &draft, std::function<void(bool)> done = {});
    void saveEvent(const ZazovoruVoda::CalendarEventDraft &draft, std::function<void(bool)> done = {});

    // ----- reminder changes and undo -----
    void complete(const ZazovoruVoda::ReminderItem &reminder, std::function<void()> done = {});
    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder, std::function<void(bool)> done = {});
    void undo(std::function<void()> done = {});

    // ----- navigation -----
    void openSources(bool returnToPrivacy);
    /// Back to the calendar's own page: the sources (and the way back to privacy) and the reminder list close.
    void closeSubpages();
    void selectDay(ZazovoruVoda::Date day);
    void moveDisplayedMonth(int months);
    void showToday();

    // ----- mini agenda -----
    /// Reads the seven days from today in `timeZone` for the compact surfaces, sharing one read among callers that
    /// ask at once; `done` runs when the read answering this caller was applied or skipped, unless cancelled first.
    MiniAgendaRead readMiniAgenda(const std::string &timeZone, std::function<void()> done = {});

    // ----- connection and notifications switch -----
    void connectSource(CalendarPermissionTarget target, std::function<void()> done = {});
    void disconnectSource(CalendarPermissionTarget target, std::function<void()> done = {});
    static ConnectionFailure accessFailure(CalendarPermissionTarget target, ZazovoruVoda::CalendarAccess access);
    void presentConnectionFailures(const std::vector<ConnectionFailure> &failures);
    void enableNotifications(std::function<void()> done = {});
    void disableNotifications(std::function<void()> done = {});

    // ----- notifications schedule and quit -----
    void scheduleNotificationRefresh();
    void freezeNotificationsForQuit();
    /// Waits for a running pass, then removes every pending reminder notification; `done` gets the error text.
    void suspendNotificationsForQuit(std::function<void(std::optional<std::string>)> done);
    void resumeNotificationsAfterCancelledQuit();

    // ----- settings links and backup -----
    /// The privacy addresses tried in order for a source.
    static std::vector<QUrl> privacySettingsURLs(CalendarPermissionTarget target);
    static QUrl notificationSettingsURL();
    void openPrivacySettings(CalendarPermissionTarget target);
    void openNotificationSettings();
    /// Whether `openNotificationSettings` leads anywhere on this desktop.
    bool canOpenNotificationSettings() const { return m_environment.notificationSettings != nullptr; }
    void openSystemCalendarApp();
    void restoreBackup(std::function<void()> done = {});

    // ----- observers -----
    /// The system store changed, the application became active or the day changed: one refresh each.
    void observedChange();
    /// Re-arms the midnight timer (after a wake or a clock change).
    void rearmDayTimer();

    // ----- workbench shell hooks (through `CalendarModule`) -----
    bool hasOpenDialog() const;
    void freezeForQuit();
    void prepareForQuit(std::function<void(std::optional<QString> error)> done);
    void resumeAfterCancelledQuit();
    void shutdown();

Q_SIGNALS:
    /// Any published field changed.
    void changed();
    /// A refresh was started (by an observer, an assignment of the zone or an operation).
    void refreshStarted();

private:
    CalendarGlanceSource *m_glance = nullptr;
    struct RefreshRead;
    struct MiniReadFlight;
    struct DerivedViews;
    struct MiniReadWaiter
    {
        MiniReadKey key;
        std::function<void()> done;
        std::shared_ptr<bool> cancelled;
    };
    template <class T> struct Outcome;

    ZazovoruVoda::Date now() const;
    /// Starts the user's default `text/calendar` application; false when there is none or it did not start.
    bool openCalendarApplication() const;
    /// Runs `job` on the worker and `then` with its result on the main thread while this model exists.
    template <class Job, class Then> void onWorker(Job job, Then then);
    static std::string describe(const std::exception &error);

    void publish();
    void applySnapshot(const ZazovoruVoda::ReminderSnapshot &snapshot);
    void voidReaders();
    void failOperation(const std::string &message);
    std::string missingServiceMessage() const;
    void upsertSystemReminder(const ZazovoruVoda::ReminderItem &reminder);
    void startRefreshTask();
    void applyRefresh(std::int64_t generation, const RefreshRead &read);
    void displayTimeZoneChanged(const std::string &previous);
    void readDisplayPreferences();
    void startMiniFlight(const MiniReadKey &key, ZazovoruVoda::Calendar calendar);
    void finishMiniFlight(const ZazovoruVoda::Uuid &id, const MiniReadResult &result);
    void applyMiniRead(const MiniReadKey &key, const MiniReadResult &result);
    MiniReadKey miniReadKey(const std::string &timeZone) const;
    void requestConnection(CalendarPermissionTarget target, std::function<void(std::optional<ConnectionFailure>)> done);
    void writePreferences(ZazovoruVoda::ReminderPreferences preferences,
                          std::function<void(std::optional<std::string> error)> done);
    void runNotificationPass();
    void installObservers();
    /// The prepared entries of the derived views, the reminders built when missing; each list of events is
    /// prepared on its first use.
    DerivedViews &derivedViews() const;
    /// Drops the prepared entries whose inputs differ from the published state (compared by value, so no change
    /// can slip past), and the agenda with them.
    void dropChangedDerivedViews();

    std::filesystem::path m_directory;
    CalendarModelEnvironment m_environment;
    std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> m_system;
    std::shared_ptr<ZazovoruVoda::ReminderNotificationProviding> m_notifier;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_executor;

    std::vector<ZazovoruVoda::ReminderItem> m_localReminders;
    std::vector<ZazovoruVoda::ReminderItem> m_systemReminders;
    std::vector<ZazovoruVoda::CalendarEventItem> m_events;
    std::vector<ZazovoruVoda::CalendarEventItem> m_todayEvents;
    std::vector<ZazovoruVoda::CalendarEventItem> m_overviewEventValues;
    std::optional<ZazovoruVoda::DateInterval> m_overviewLoadedInterval;
    std::optional<std::string> m_overviewReadError;
    std::optional<std::string> m_remindersReadError;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> m_calendarSources;
    std::set<std::string> m_hiddenSources;
    bool m_holidaysEnabled = true;
    CalendarPresentationMode m_presentationMode = CalendarPresentationMode::month;
    bool m_showReminderList = false;
    std::string m_reminderListSource = "all";
    int m_editorCloseRequest = 0;
    std::string m_displayTimeZone;
    ZazovoruVoda::ReminderPreferences m_preferences;
    ZazovoruVoda::CalendarAccess m_calendarAccess = ZazovoruVoda::CalendarAccess::notDetermined;
    ZazovoruVoda::CalendarAccess m_remindersAccess = ZazovoruVoda::CalendarAccess::notDetermined;
    ZazovoruVoda::CalendarAccess m_notificationAccess = ZazovoruVoda::CalendarAccess::notDetermined;
    bool m_accessAnswered = false; ///< a later read published the access states; construction's answer is older
    std::vector<ZazovoruVoda::ReminderCalendar> m_writableCalendars;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> m_writableEventCalendars;
    ZazovoruVoda::Date m_selectedDay;
    ZazovoruVoda::Date m_displayedMonth;
    ZazovoruVoda::ReminderFilter m_filter = ZazovoruVoda::ReminderFilter::day;
    std::string m_search;
    std::optional<ZazovoruVoda::CalendarReminderDraft> m_editor;
    std::optional<ZazovoruVoda::CalendarEventItem> m_selectedEvent;
    std::optional<ZazovoruVoda::ReminderItem> m_selectedReminder;
    bool m_showSources = false;
    bool m_sourcesReturnToPrivacy = false;
    bool m_showNotifications = false;
    std::optional<std::string> m_errorMessage;
    std::vector<CalendarPermissionTarget> m_permissionSettingsTargets;
    std::optional<CalendarPermissionTarget> m_connectingSource;
    std::optional<std::string> m_storageError;
    bool m_isLoading = false;
    bool m_isWorking = false;
    std::optional<std::string> m_undoMessage;
    std::optional<std::string> m_notificationMessage;

    std::optional<Undo> m_undo;
    ZazovoruVoda::ReminderStore m_store;
    std::filesystem::path m_displayPreferencesURL;
    std::optional<std::string> m_displayPreferencesError;
    /// Shared with the worker jobs that use it; only those jobs touch its snapshot once it exists.
    std::shared_ptr<ZazovoruVoda::ReminderService> m_service;
    std::int64_t m_refreshVersion = 0;
    /// The `refreshVersion` the latest full refresh started under.
    std::int64_t m_latestRefresh = 0;
    std::unique_ptr<MiniReadFlight> m_miniReadFlight;
    bool m_notificationPassInFlight = false;
    bool m_notificationPassCancelled = false;
    bool m_notificationsSuspendedForQuit = false;
    bool m_notificationsNeedRefresh = false;
    QTimer m_dayTimer;
    QMetaObject::Connection m_activationObserver;
    /// Dropped piece by piece in `publish()` when what it was built from changed.
    mutable std::unique_ptr<DerivedViews> m_derived;
};

} // namespace QuorvelDarireri

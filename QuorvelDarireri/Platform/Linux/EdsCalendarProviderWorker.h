#pragma once

// The worker behind EdsCalendarProvider: its thread, the store's clients and the values its files share. Only the
// provider's own files include this.

#include "QuorvelDarireri/Platform/Linux/EdsCalendarProvider.h"
#include "QuorvelDarireri/Platform/Linux/EdsComponentConversion.h"
#include "QuorvelDarireri/Platform/Linux/GMainContextThread.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarAccess;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::CalendarSourceDescriptor;
using ZazovoruVoda::Date;
using ZazovoruVoda::DateInterval;
using ZazovoruVoda::ReminderCalendar;
using ZazovoruVoda::ReminderError;
using ZazovoruVoda::ReminderItem;
namespace Conversion = EdsComponentConversion;

namespace EdsCalendarSupport {

/// The bus name of the source registry of the installed Evolution Data Server generation.
inline constexpr const char *kRegistryBusName = "org.gnome.evolution.dataserver.Sources5";
/// The settings schemas the client libraries open.
inline constexpr const char *kClientSettingsSchemas[] = {"org.gnome.evolution-data-server",
                                                         "org.gnome.evolution-data-server.calendar",
                                                         "org.gnome.Evolution.DefaultSources"};
/// Changes that arrive closer together than this are reported once.
inline constexpr guint kChangeCoalescingMilliseconds = 250;
/// The store's "do not wait" value: a backend is not awaited until it reports itself online. An offline remote
/// calendar answers from its cache at once and its view reports the change once it is online; waiting would stall
/// every first read for the whole wait on a machine without a network (local lists included).
inline constexpr guint32 kConnectWaitSeconds = static_cast<guint32>(-1);

inline constexpr const char *kNoService = "未找到系统日历服务，无法读取系统日历和提醒。";
inline constexpr const char *kEventAccessClosed = "日历权限已关闭，请重新接入系统日历。";
inline constexpr const char *kCalendarNotWritable = "所选日历不可写入，请重新选择。";
inline constexpr const char *kReminderAccessClosed = "提醒事项访问已关闭，请重新接入。";
inline constexpr const char *kRemindersUnread = "系统提醒事项读取失败，请重试。";
inline constexpr const char *kNoWritableList = "没有可写入的提醒列表。请先在系统提醒事项中创建一个列表。";
inline constexpr const char *kReminderMoved = "这条系统提醒已被删除或移动，请刷新后重试。";
inline constexpr const char *kReadOnlyList = "这个系统提醒列表为只读。";
inline constexpr const char *kDeleteAccessClosed = "提醒事项访问已关闭，无法删除。";
inline constexpr const char *kReminderGone = "这条系统提醒已不存在，请刷新列表。";

template <class T> struct Unref
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T> using Owned = std::unique_ptr<T, Unref<T>>;

struct ErrorHolder
{
    GError *error = nullptr;
    ~ErrorHolder() { g_clear_error(&error); }
    GError **out() { return &error; }
    /// The store's own sentence, as the user-facing failure.
    [[noreturn]] void raise() const
    {
        throw ReminderError::unavailable(error && error->message ? error->message : "系统日历服务没有应答。");
    }
};

inline std::string text(const char *value)
{
    return value ? std::string(value) : std::string();
}

inline std::string systemZoneIdentifier()
{
    return Calendar::current().timeZoneIdentifier();
}

inline ICalTimezone *builtinZone(const std::string &identifier)
{
    if (identifier == "UTC" || identifier == "Etc/UTC" || identifier == "GMT")
        return i_cal_timezone_get_utc_timezone();
    return i_cal_timezone_get_builtin_timezone(identifier.c_str());
}

inline std::string isoDate(double unixSeconds)
{
    const time_t seconds = static_cast<time_t>(unixSeconds);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &fields);
    return buffer;
}

inline bool hasRecurrenceID(ICalComponent *component)
{
    Owned<ICalProperty> property(i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY));
    return property != nullptr;
}

} // namespace EdsCalendarSupport

using namespace EdsCalendarSupport;

class EdsCalendarProvider::Worker
{
public:
    explicit Worker(std::function<void()> onChange);

    ~Worker();

    template <class F> auto run(F &&job) { return m_thread.invoke(std::forward<F>(job)); }

    // Everything below runs on the worker thread.

    /// True while the source registry owns its bus name and the client registry is up; creating the client
    /// registry lets the bus start the service where the desktop installs it for activation.
    bool registryAnswers();

    std::vector<CalendarEventItem> events(const DateInterval &interval, const Calendar &display);

    std::vector<CalendarSourceDescriptor> calendarSources();

    std::vector<CalendarSourceDescriptor> writableEventCalendars();

    CalendarEventItem createEvent(const CalendarEventItem &event, const Calendar &display);

    std::vector<ReminderItem> reminders();

    std::vector<ReminderCalendar> writableReminderCalendars();

    ReminderItem saveReminder(const ReminderItem &reminder, bool creating);

    void deleteReminder(const ReminderItem &reminder);

private:
    struct ClientEntry
    {
        ECalClient *client = nullptr;
        ECalClientView *view = nullptr;
        /// The view's start is under way: the store has not yet said it is complete.
        bool starting = false;
    };

    struct DeletedTemplate
    {
        std::string id;
        Owned<ECalComponent> todo;
    };

    struct Located
    {
        ECalClient *client = nullptr;
        Owned<ICalComponent> component;
    };

    struct InstanceSink
    {
        std::vector<CalendarEventItem> *items;
        const Calendar &system;
        ICalTimezone *systemZone;
        std::string calendarID;
        std::string calendarName;
    };

    static gboolean collectInstance(ICalComponent *component, ICalTime *start, ICalTime *end, gpointer data,
                                    GCancellable *, GError **);

    Conversion::ZoneResolver resolver(ECalClient *client);

    void addZone(ECalClient *client, ICalTimezone *zone);

    /// The enabled sources with the extension: `preferred` first when it is among them, then by title in the
    /// order people sort names (case ignored, runs of digits by value).
    std::vector<Owned<ESource>> sources(const char *extension, ESource *preferred);

    CalendarSourceDescriptor descriptor(ESource *source);

    bool isWritable(ESource *source, ECalClientSourceType type);

    static std::string clientKey(const char *uid, ECalClientSourceType type);

    /// The connected client of a source, connecting (and starting its change view) on first use.
    ECalClient *connect(ESource *source, ECalClientSourceType type);

    /// The VTODO with the identifier among the enabled task lists, with the client of its list.
    std::optional<Located> locate(const std::string &uid);

    /// The client libraries read settings schemas of their own and end the process when one is missing (as with a
    /// data-folder list that leaves the system's out); without them the store counts as absent.
    bool clientSettingsInstalled();

    /// Whether the registry owns its name, as a call tells its caller. Until the name watch has reported, the
    /// answer is remembered: the watch's first report is only the state the calls already saw when it agrees.
    bool ownerAsCallSees();

    bool nameHasOwner();

    bool nameActivatable();

    void watchRegistryName();

    /// True when the report is a change. The watch's first report is where the name stood when the watch began,
    /// which is a change only to a caller that was told otherwise: the watch reports once the bus answered its own
    /// question, and a call made meanwhile (the first one usually is) may have seen the registry that has gone since.
    bool noteNameReport(bool owned);

    static void onRegistryAppeared(GDBusConnection *, const gchar *, const gchar *, gpointer data);

    static void onRegistryVanished(GDBusConnection *, const gchar *, gpointer data);

    static void onSourceSignal(ESourceRegistry *, ESource *source, gpointer data);

    static void onViewSignal(ECalClientView *, gpointer, gpointer data);

    static void onViewComplete(ECalClientView *view, const GError *, gpointer data);

    void finishStarting(ClientEntry &entry);

public:
    /// True once every change view opened so far has started (the store said so); read from any thread.
    bool viewsStarted() const { return m_startingViews.load() == 0; }

private:
    static void onBackendDied(EClient *client, gpointer data);

    void scheduleChange();

    void release(ClientEntry &entry);

    void dropClientsOf(const std::string &sourceUID);

    void dropRegistry();

    void tearDown();

    std::function<void()> m_onChange;
    GCancellable *m_cancellable = nullptr;
    ESourceRegistry *m_registry = nullptr;
    GDBusConnection *m_bus = nullptr;
    guint m_watch = 0;
    bool m_nameReported = false;
    /// What calls found before the watch's first report.
    bool m_callSawOwner = false;
    bool m_callSawNoOwner = false;
    bool m_settingsChecked = false;
    bool m_settingsInstalled = false;
    GSource *m_changeTimer = nullptr;
    std::map<std::string, ClientEntry> m_clients;
    /// The views whose start the store has not yet completed.
    std::atomic<int> m_startingViews{0};
    /// Where each reminder was last seen, so that a change finds its list with one lookup.
    std::map<std::string, std::string> m_reminderLists;
    /// The VTODO most recently deleted through this provider, for an undo to re-create.
    std::optional<DeletedTemplate> m_deleted;
    GMainContextThread m_thread;
};

} // namespace QuorvelDarireri

#include "QuorvelDarireri/Calendar/EdsCalendarProvider.h"

#include "QuorvelDarireri/Calendar/EdsComponentConversion.h"
#include "QuorvelDarireri/Calendar/GMainContextThread.h"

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

namespace {

/// The bus name of the source registry of the installed Evolution Data Server generation.
constexpr const char *kRegistryBusName = "org.gnome.evolution.dataserver.Sources5";
/// The settings schemas the client libraries open.
constexpr const char *kClientSettingsSchemas[] = {"org.gnome.evolution-data-server",
                                                  "org.gnome.evolution-data-server.calendar",
                                                  "org.gnome.Evolution.DefaultSources"};
/// Changes that arrive closer together than this are reported once.
constexpr guint kChangeCoalescingMilliseconds = 250;
/// The store's "do not wait" value: a backend is not awaited until it reports itself online. An offline remote
/// calendar answers from its cache at once and its view reports the change once it is online; waiting would stall
/// every first read for the whole wait on a machine without a network (local lists included).
constexpr guint32 kConnectWaitSeconds = static_cast<guint32>(-1);

constexpr const char *kNoService = "未找到系统日历服务，无法读取系统日历和提醒。";
constexpr const char *kEventAccessClosed = "日历权限已关闭，请重新接入系统日历。";
constexpr const char *kCalendarNotWritable = "所选日历不可写入，请重新选择。";
constexpr const char *kReminderAccessClosed = "提醒事项访问已关闭，请重新接入。";
constexpr const char *kNoWritableList = "没有可写入的提醒列表。请先在系统提醒事项中创建一个列表。";
constexpr const char *kReminderMoved = "这条系统提醒已被删除或移动，请刷新后重试。";
constexpr const char *kReadOnlyList = "这个系统提醒列表为只读。";
constexpr const char *kDeleteAccessClosed = "提醒事项访问已关闭，无法删除。";
constexpr const char *kReminderGone = "这条系统提醒已不存在，请刷新列表。";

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

std::string text(const char *value)
{
    return value ? std::string(value) : std::string();
}

std::string systemZoneIdentifier()
{
    return Calendar::current().timeZoneIdentifier();
}

ICalTimezone *builtinZone(const std::string &identifier)
{
    if (identifier == "UTC" || identifier == "Etc/UTC" || identifier == "GMT")
        return i_cal_timezone_get_utc_timezone();
    return i_cal_timezone_get_builtin_timezone(identifier.c_str());
}

std::string isoDate(double unixSeconds)
{
    const time_t seconds = static_cast<time_t>(unixSeconds);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &fields);
    return buffer;
}

bool hasRecurrenceID(ICalComponent *component)
{
    Owned<ICalProperty> property(i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY));
    return property != nullptr;
}

} // namespace

class EdsCalendarProvider::Worker
{
public:
    explicit Worker(std::function<void()> onChange) : m_onChange(std::move(onChange))
    {
        m_cancellable = g_cancellable_new();
        m_thread.invoke([this] { watchRegistryName(); });
    }

    ~Worker()
    {
        g_cancellable_cancel(m_cancellable);
        m_thread.stop([this] { tearDown(); });
        g_object_unref(m_cancellable);
    }

    template <class F> auto run(F &&job) { return m_thread.invoke(std::forward<F>(job)); }

    // Everything below runs on the worker thread.

    /// True while the source registry owns its bus name and the client registry is up; creating the client
    /// registry lets the bus start the service where the desktop installs it for activation.
    bool registryAnswers()
    {
        if (!clientSettingsInstalled())
            return false;
        const bool owned = ownerAsCallSees();
        if (m_registry && owned)
            return true;
        dropRegistry();
        // Without an owner and without a way for the bus to start one, asking would only wait for a timeout.
        if (!owned && !nameActivatable())
            return false;
        ErrorHolder error;
        ESourceRegistry *registry = e_source_registry_new_sync(m_cancellable, error.out());
        if (!registry)
            return false;
        m_registry = registry;
        for (const char *signal :
             {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
            g_signal_connect(m_registry, signal, G_CALLBACK(onSourceSignal), this);
        return ownerAsCallSees();
    }

    std::vector<CalendarEventItem> events(const DateInterval &interval, const Calendar &display)
    {
        if (!registryAnswers())
            throw ReminderError::unavailable(kNoService);
        const Calendar system(systemZoneIdentifier(), display.firstWeekday(), display.minimumDaysInFirstWeek());
        // All-day events are stored as days of the system zone; the display days may begin earlier or later, so
        // the read reaches the whole system days that the display interval touches.
        const Date systemStart = CalendarEventItem::dayStart(interval.start, display, system);
        const Date systemEnd = CalendarEventItem::dayStart(interval.end, display, system);
        Date queryEnd = interval.end;
        if (display.startOfDay(interval.end) == interval.end)
            queryEnd = systemEnd;
        else if (const auto day = system.dayInterval(systemEnd))
            queryEnd = day->end;
        const Date from = std::min(systemStart, interval.start);
        const Date to = std::max(queryEnd, interval.end);

        ICalTimezone *systemZone = builtinZone(system.timeZoneIdentifier());
        if (!systemZone)
            systemZone = i_cal_timezone_get_utc_timezone();
        const time_t fromSeconds = static_cast<time_t>(std::floor(from.unixSeconds()));
        const time_t toSeconds = static_cast<time_t>(std::ceil(to.unixSeconds()));
        const std::string range = "(occur-in-time-range? (make-time \"" + isoDate(static_cast<double>(fromSeconds)) +
                                  "\") (make-time \"" + isoDate(static_cast<double>(toSeconds)) + "\"))";

        std::vector<CalendarEventItem> found;
        for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_CALENDAR, nullptr)) {
            ECalClient *client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
            e_cal_client_set_default_timezone(client, systemZone);
            // The expansion below reports no failure of its own; this read of the same range does, so a calendar
            // that cannot answer fails the whole read instead of looking empty.
            GSList *probe = nullptr;
            ErrorHolder error;
            if (!e_cal_client_get_object_list_sync(client, range.c_str(), &probe, m_cancellable, error.out()))
                error.raise();
            g_slist_free_full(probe, g_object_unref);
            InstanceSink sink{&found, system, systemZone, text(e_source_get_uid(source.get())),
                              text(e_source_get_display_name(source.get()))};
            e_cal_client_generate_instances_sync(client, fromSeconds, toSeconds, m_cancellable, collectInstance, &sink);
        }
        std::vector<CalendarEventItem> result;
        for (const CalendarEventItem &item : found) {
            CalendarEventItem shown = item.projected(system, display);
            if (shown.overlaps(interval))
                result.push_back(std::move(shown));
        }
        std::stable_sort(result.begin(), result.end(),
                         [](const CalendarEventItem &a, const CalendarEventItem &b) { return a.start < b.start; });
        return result;
    }

    std::vector<CalendarSourceDescriptor> calendarSources()
    {
        std::vector<CalendarSourceDescriptor> result;
        if (!registryAnswers())
            return result;
        for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_CALENDAR, nullptr))
            result.push_back(descriptor(source.get()));
        return result;
    }

    std::vector<CalendarSourceDescriptor> writableEventCalendars()
    {
        std::vector<CalendarSourceDescriptor> result;
        if (!registryAnswers())
            return result;
        Owned<ESource> preferred(e_source_registry_ref_default_calendar(m_registry));
        for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_CALENDAR, preferred.get()))
            if (isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS))
                result.push_back(descriptor(source.get()));
        return result;
    }

    CalendarEventItem createEvent(const CalendarEventItem &event, const Calendar &display)
    {
        if (!registryAnswers())
            throw ReminderError::unavailable(kEventAccessClosed);
        Owned<ESource> source(event.calendarID ? e_source_registry_ref_source(m_registry, event.calendarID->c_str())
                                               : nullptr);
        if (!source || !e_source_has_extension(source.get(), E_SOURCE_EXTENSION_CALENDAR) ||
            !isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS))
            throw ReminderError::unavailable(kCalendarNotWritable);
        ECalClient *client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS);

        const Calendar system(systemZoneIdentifier(), display.firstWeekday(), display.minimumDaysInFirstWeek());
        const CalendarEventItem stored = event.projected(display, system);
        ICalTimezone *zone = event.isAllDay ? nullptr : builtinZone(display.timeZoneIdentifier());
        const Calendar zoneCalendar(zone ? display.timeZoneIdentifier() : std::string("UTC"));
        addZone(client, zone);
        Owned<ICalComponent> component(Conversion::newEventComponent(stored, system, zoneCalendar, zone));
        std::unique_ptr<gchar, decltype(&g_free)> uid(e_util_generate_uid(), g_free);
        i_cal_component_set_uid(component.get(), uid.get());

        ErrorHolder error;
        gchar *createdUID = nullptr;
        if (!e_cal_client_create_object_sync(client, component.get(), E_CAL_OPERATION_FLAG_NONE, &createdUID,
                                             m_cancellable, error.out()))
            error.raise();
        const std::string savedUID = createdUID ? createdUID : uid.get();
        g_free(createdUID);

        ICalComponent *savedRaw = nullptr;
        if (!e_cal_client_get_object_sync(client, savedUID.c_str(), nullptr, &savedRaw, m_cancellable, error.out()))
            error.raise();
        Owned<ICalComponent> saved(savedRaw);
        Owned<ICalTime> start(i_cal_component_get_dtstart(saved.get()));
        Owned<ICalTime> end(i_cal_component_get_dtend(saved.get()));
        ICalTimezone *systemZone = builtinZone(system.timeZoneIdentifier());
        const CalendarEventItem read = Conversion::eventFrom(
            saved.get(), start.get(), end.get(), systemZone ? systemZone : i_cal_timezone_get_utc_timezone(),
            text(e_source_get_uid(source.get())), text(e_source_get_display_name(source.get())), system);
        return read.projected(system, display);
    }

    std::vector<ReminderItem> reminders()
    {
        if (!registryAnswers())
            throw ReminderError::unavailable(kNoService);
        const std::string systemZone = systemZoneIdentifier();
        std::vector<ReminderItem> result;
        Owned<ESource> preferred(e_source_registry_ref_default_task_list(m_registry));
        for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_TASK_LIST, preferred.get())) {
            ECalClient *client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            GSList *components = nullptr;
            ErrorHolder error;
            if (!e_cal_client_get_object_list_sync(client, "#t", &components, m_cancellable, error.out()))
                error.raise();
            const bool writable = !e_client_is_readonly(E_CLIENT(client));
            const std::string listID = text(e_source_get_uid(source.get()));
            const std::string listTitle = text(e_source_get_display_name(source.get()));
            for (GSList *link = components; link; link = link->next) {
                auto *component = static_cast<ICalComponent *>(link->data);
                // A changed occurrence of a repeating task is part of its series, not a reminder of its own.
                if (hasRecurrenceID(component))
                    continue;
                result.push_back(
                    Conversion::reminderFrom(component, listID, listTitle, writable, resolver(client), systemZone));
            }
            g_slist_free_full(components, g_object_unref);
        }
        return result;
    }

    std::vector<ReminderCalendar> writableReminderCalendars()
    {
        std::vector<ReminderCalendar> result;
        if (!registryAnswers())
            return result;
        Owned<ESource> preferred(e_source_registry_ref_default_task_list(m_registry));
        for (const Owned<ESource> &source : sources(E_SOURCE_EXTENSION_TASK_LIST, preferred.get()))
            if (isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS))
                result.push_back({text(e_source_get_uid(source.get())), text(e_source_get_display_name(source.get()))});
        return result;
    }

    ReminderItem saveReminder(const ReminderItem &reminder, bool creating)
    {
        if (!registryAnswers())
            throw ReminderError::unavailable(kReminderAccessClosed);
        const std::string systemZone = systemZoneIdentifier();
        ECalClient *client = nullptr;
        Owned<ESource> source;
        Owned<ECalComponent> todo;
        bool dueChanged = true;
        bool fromTemplate = false;

        if (creating) {
            source.reset(reminder.calendarID ? e_source_registry_ref_source(m_registry, reminder.calendarID->c_str())
                                             : e_source_registry_ref_default_task_list(m_registry));
            if (!source || !e_source_has_extension(source.get(), E_SOURCE_EXTENSION_TASK_LIST) ||
                !isWritable(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS))
                throw ReminderError::unavailable(kNoWritableList);
            client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            if (m_deleted && m_deleted->id == reminder.id) {
                // Undoing a deletion: the removed VTODO comes back whole (alarms, repetition, priority), under a
                // new identifier since the store may still remember the old one as deleted.
                todo.reset(e_cal_component_clone(m_deleted->todo.get()));
                fromTemplate = true;
                dueChanged = Conversion::dueOf(e_cal_component_get_icalcomponent(todo.get()), resolver(client),
                                               systemZone) != reminder.due;
            } else {
                todo.reset(e_cal_component_new());
                e_cal_component_set_new_vtype(todo.get(), E_CAL_COMPONENT_TODO);
            }
            std::unique_ptr<gchar, decltype(&g_free)> uid(e_util_generate_uid(), g_free);
            e_cal_component_set_uid(todo.get(), uid.get());
            Owned<ICalTime> now(i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone()));
            e_cal_component_set_created(todo.get(), now.get());
        } else {
            auto found = locate(reminder.id);
            if (!found)
                throw ReminderError::unavailable(kReminderMoved);
            client = found->client;
            if (e_client_is_readonly(E_CLIENT(client)))
                throw ReminderError::unavailable(kReadOnlyList);
            source.reset(static_cast<ESource *>(g_object_ref(e_client_get_source(E_CLIENT(client)))));
            dueChanged = Conversion::dueOf(found->component.get(), resolver(client), systemZone) != reminder.due;
            todo.reset(e_cal_component_new_from_icalcomponent(found->component.release()));
        }

        ICalTimezone *dueZone = nullptr;
        if (dueChanged && reminder.due && reminder.due->hasTime()) {
            dueZone = builtinZone(reminder.due->timeZoneIdentifier);
            if (!dueZone)
                dueZone = builtinZone(systemZone);
            addZone(client, dueZone);
        }
        Conversion::applyReminder(todo.get(), reminder, dueChanged, dueZone);
        Owned<ICalTime> now(i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone()));
        e_cal_component_set_last_modified(todo.get(), now.get());

        ICalComponent *raw = e_cal_component_get_icalcomponent(todo.get());
        ErrorHolder error;
        std::string uid = text(e_cal_component_get_uid(todo.get()));
        if (creating) {
            gchar *createdUID = nullptr;
            if (!e_cal_client_create_object_sync(client, raw, E_CAL_OPERATION_FLAG_NONE, &createdUID, m_cancellable,
                                                 error.out()))
                error.raise();
            if (createdUID)
                uid = createdUID;
            g_free(createdUID);
            if (fromTemplate)
                m_deleted.reset();
        } else if (!e_cal_client_modify_object_sync(client, raw, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
                                                    m_cancellable, error.out())) {
            error.raise();
        }
        m_reminderLists[uid] = text(e_source_get_uid(source.get()));

        ICalComponent *savedRaw = nullptr;
        if (!e_cal_client_get_object_sync(client, uid.c_str(), nullptr, &savedRaw, m_cancellable, error.out()))
            error.raise();
        Owned<ICalComponent> saved(savedRaw);
        return Conversion::reminderFrom(saved.get(), text(e_source_get_uid(source.get())),
                                        text(e_source_get_display_name(source.get())),
                                        !e_client_is_readonly(E_CLIENT(client)), resolver(client), systemZone);
    }

    void deleteReminder(const ReminderItem &reminder)
    {
        if (!registryAnswers())
            throw ReminderError::unavailable(kDeleteAccessClosed);
        auto found = locate(reminder.id);
        if (!found)
            throw ReminderError::unavailable(kReminderGone);
        if (e_client_is_readonly(E_CLIENT(found->client)))
            throw ReminderError::unavailable(kReadOnlyList);
        Owned<ECalComponent> snapshot(
            e_cal_component_new_from_icalcomponent(i_cal_component_clone(found->component.get())));
        ErrorHolder error;
        if (!e_cal_client_remove_object_sync(found->client, reminder.id.c_str(), nullptr, E_CAL_OBJ_MOD_ALL,
                                             E_CAL_OPERATION_FLAG_NONE, m_cancellable, error.out()))
            error.raise();
        m_deleted = DeletedTemplate{reminder.id, std::move(snapshot)};
        m_reminderLists.erase(reminder.id);
    }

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
                                    GCancellable *, GError **)
    {
        auto *sink = static_cast<InstanceSink *>(data);
        sink->items->push_back(Conversion::eventFrom(component, start, end, sink->systemZone, sink->calendarID,
                                                     sink->calendarName, sink->system));
        return TRUE;
    }

    Conversion::ZoneResolver resolver(ECalClient *client)
    {
        return [client, cancellable = m_cancellable](const char *tzid) -> ICalTimezone * {
            ICalTimezone *zone = nullptr;
            if (!e_cal_client_get_timezone_sync(client, tzid, &zone, cancellable, nullptr))
                return nullptr;
            return zone;
        };
    }

    void addZone(ECalClient *client, ICalTimezone *zone)
    {
        if (!zone || zone == i_cal_timezone_get_utc_timezone())
            return;
        ErrorHolder error;
        if (!e_cal_client_add_timezone_sync(client, zone, m_cancellable, error.out()))
            error.raise();
    }

    /// The enabled sources with the extension: `preferred` first when it is among them, then by title in the
    /// order people sort names (case ignored, runs of digits by value).
    std::vector<Owned<ESource>> sources(const char *extension, ESource *preferred)
    {
        std::vector<Owned<ESource>> result;
        GList *listed = e_source_registry_list_enabled(m_registry, extension);
        for (GList *link = listed; link; link = link->next)
            result.emplace_back(static_cast<ESource *>(link->data));
        g_list_free(listed);
        const std::string preferredUID = preferred ? text(e_source_get_uid(preferred)) : std::string();
        std::stable_sort(result.begin(), result.end(), [&](const Owned<ESource> &a, const Owned<ESource> &b) {
            const bool aFirst = !preferredUID.empty() && preferredUID == text(e_source_get_uid(a.get()));
            const bool bFirst = !preferredUID.empty() && preferredUID == text(e_source_get_uid(b.get()));
            if (aFirst != bFirst)
                return aFirst;
            return ZazovoruVoda::Text::localizedStandardCompare(text(e_source_get_display_name(a.get())),
                                                                text(e_source_get_display_name(b.get()))) < 0;
        });
        return result;
    }

    CalendarSourceDescriptor descriptor(ESource *source)
    {
        CalendarSourceDescriptor result{text(e_source_get_uid(source)), text(e_source_get_display_name(source)), {}};
        if (const char *parent = e_source_get_parent(source))
            if (Owned<ESource> account{e_source_registry_ref_source(m_registry, parent)})
                result.account = text(e_source_get_display_name(account.get()));
        return result;
    }

    bool isWritable(ESource *source, ECalClientSourceType type)
    {
        try {
            return !e_client_is_readonly(E_CLIENT(connect(source, type)));
        } catch (const ReminderError &) {
            return false; // a list that cannot be opened takes no writes either
        }
    }

    static std::string clientKey(const char *uid, ECalClientSourceType type)
    {
        return std::to_string(static_cast<int>(type)) + "/" + text(uid);
    }

    /// The connected client of a source, connecting (and starting its change view) on first use.
    ECalClient *connect(ESource *source, ECalClientSourceType type)
    {
        const std::string key = clientKey(e_source_get_uid(source), type);
        if (auto existing = m_clients.find(key); existing != m_clients.end())
            return existing->second.client;
        ErrorHolder error;
        EClient *connected = e_cal_client_connect_sync(source, type, kConnectWaitSeconds, m_cancellable, error.out());
        if (!connected)
            error.raise();
        ClientEntry entry;
        entry.client = E_CAL_CLIENT(connected);
        g_signal_connect(entry.client, "backend-died", G_CALLBACK(onBackendDied), this);
        ECalClientView *view = nullptr;
        ErrorHolder viewError;
        if (e_cal_client_get_view_sync(entry.client, "#t", &view, m_cancellable, viewError.out())) {
            // Only later changes matter; what the view holds at its start is what the caller reads next.
            e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            for (const char *signal : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(view, signal, G_CALLBACK(onViewSignal), this);
            g_signal_connect(view, "complete", G_CALLBACK(onViewComplete), this);
            // The view starts on the client's own D-Bus thread, after this call returns; until the store says the
            // start is complete, the view drops what the store sends, and a change made meanwhile goes unreported.
            ErrorHolder startError;
            e_cal_client_view_start(view, startError.out());
            entry.view = view;
            entry.starting = startError.error == nullptr;
            if (entry.starting)
                ++m_startingViews;
        }
        m_clients.emplace(key, entry);
        return entry.client;
    }

    /// The VTODO with the identifier among the enabled task lists, with the client of its list.
    std::optional<Located> locate(const std::string &uid)
    {
        Owned<ESource> preferred(e_source_registry_ref_default_task_list(m_registry));
        std::vector<Owned<ESource>> lists = sources(E_SOURCE_EXTENSION_TASK_LIST, preferred.get());
        // The list the reminder was last seen in is asked first.
        if (auto known = m_reminderLists.find(uid); known != m_reminderLists.end())
            std::stable_partition(lists.begin(), lists.end(), [&](const Owned<ESource> &source) {
                return text(e_source_get_uid(source.get())) == known->second;
            });
        for (const Owned<ESource> &source : lists) {
            ECalClient *client = connect(source.get(), E_CAL_CLIENT_SOURCE_TYPE_TASKS);
            ICalComponent *component = nullptr;
            ErrorHolder error;
            if (e_cal_client_get_object_sync(client, uid.c_str(), nullptr, &component, m_cancellable, error.out()) &&
                component) {
                m_reminderLists[uid] = text(e_source_get_uid(source.get()));
                return Located{client, Owned<ICalComponent>(component)};
            }
            if (error.error && g_error_matches(error.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                error.raise();
        }
        return std::nullopt;
    }

    /// The client libraries read settings schemas of their own and end the process when one is missing (as with a
    /// data-folder list that leaves the system's out); without them the store counts as absent.
    bool clientSettingsInstalled()
    {
        if (!m_settingsChecked) {
            m_settingsChecked = true;
            GSettingsSchemaSource *schemas = g_settings_schema_source_get_default();
            m_settingsInstalled = schemas != nullptr;
            for (const char *id : kClientSettingsSchemas) {
                GSettingsSchema *schema = schemas ? g_settings_schema_source_lookup(schemas, id, TRUE) : nullptr;
                m_settingsInstalled = m_settingsInstalled && schema;
                if (schema)
                    g_settings_schema_unref(schema);
            }
        }
        return m_settingsInstalled;
    }

    /// Whether the registry owns its name, as a call tells its caller. Until the name watch has reported, the
    /// answer is remembered: the watch's first report is only the state the calls already saw when it agrees.
    bool ownerAsCallSees()
    {
        const bool owned = nameHasOwner();
        if (!m_nameReported)
            (owned ? m_callSawOwner : m_callSawNoOwner) = true;
        return owned;
    }

    bool nameHasOwner()
    {
        if (!m_bus) {
            m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, m_cancellable, nullptr);
            if (!m_bus)
                return false;
        }
        GVariant *reply =
            g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "NameHasOwner", g_variant_new("(s)", kRegistryBusName), G_VARIANT_TYPE("(b)"),
                                        G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable, nullptr);
        if (!reply)
            return false;
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned;
    }

    bool nameActivatable()
    {
        if (!m_bus)
            return false;
        GVariant *reply = g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListActivatableNames",
            nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable, nullptr);
        if (!reply)
            return false;
        bool found = false;
        GVariantIter *names = nullptr;
        const gchar *name = nullptr;
        g_variant_get(reply, "(as)", &names);
        while (!found && g_variant_iter_next(names, "&s", &name))
            found = g_strcmp0(name, kRegistryBusName) == 0;
        g_variant_iter_free(names);
        g_variant_unref(reply);
        return found;
    }

    void watchRegistryName()
    {
        m_watch = g_bus_watch_name(G_BUS_TYPE_SESSION, kRegistryBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                   onRegistryAppeared, onRegistryVanished, this, nullptr);
    }

    /// True when the report is a change. The watch's first report is where the name stood when the watch began,
    /// which is a change only to a caller that was told otherwise: the watch reports once the bus answered its own
    /// question, and a call made meanwhile (the first one usually is) may have seen the registry that has gone since.
    bool noteNameReport(bool owned)
    {
        if (m_nameReported)
            return true;
        m_nameReported = true;
        return owned ? m_callSawNoOwner : m_callSawOwner;
    }

    static void onRegistryAppeared(GDBusConnection *, const gchar *, const gchar *, gpointer data)
    {
        auto *worker = static_cast<Worker *>(data);
        if (worker->noteNameReport(true))
            worker->scheduleChange();
    }

    static void onRegistryVanished(GDBusConnection *, const gchar *, gpointer data)
    {
        auto *worker = static_cast<Worker *>(data);
        // Clients of the calendar backends would still answer, but nothing may be read once the registry that
        // says which sources exist is gone: the next call finds out whether it came back.
        worker->dropRegistry();
        if (worker->noteNameReport(false))
            worker->scheduleChange();
    }

    static void onSourceSignal(ESourceRegistry *, ESource *source, gpointer data)
    {
        if (!e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR) &&
            !e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST))
            return;
        auto *worker = static_cast<Worker *>(data);
        worker->dropClientsOf(text(e_source_get_uid(source)));
        worker->scheduleChange();
    }

    static void onViewSignal(ECalClientView *, gpointer, gpointer data)
    {
        static_cast<Worker *>(data)->scheduleChange();
    }

    static void onViewComplete(ECalClientView *view, const GError *, gpointer data)
    {
        auto *worker = static_cast<Worker *>(data);
        for (auto &[key, entry] : worker->m_clients)
            if (entry.view == view)
                worker->finishStarting(entry);
    }

    void finishStarting(ClientEntry &entry)
    {
        if (!entry.starting)
            return;
        entry.starting = false;
        --m_startingViews;
    }

public:
    /// True once every change view opened so far has started (the store said so); read from any thread.
    bool viewsStarted() const { return m_startingViews.load() == 0; }

private:
    static void onBackendDied(EClient *client, gpointer data)
    {
        auto *worker = static_cast<Worker *>(data);
        const std::string uid = text(e_source_get_uid(e_client_get_source(client)));
        // Not from inside the dying client's own signal: the next pass of the loop lets it go.
        worker->m_thread.post([worker, uid] {
            worker->dropClientsOf(uid);
            worker->scheduleChange();
        });
    }

    void scheduleChange()
    {
        if (m_changeTimer)
            return;
        m_changeTimer = g_timeout_source_new(kChangeCoalescingMilliseconds);
        g_source_set_callback(
            m_changeTimer,
            [](gpointer data) -> gboolean {
                auto *worker = static_cast<Worker *>(data);
                g_source_unref(worker->m_changeTimer);
                worker->m_changeTimer = nullptr;
                worker->m_onChange();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(m_changeTimer, m_thread.context());
    }

    void release(ClientEntry &entry)
    {
        finishStarting(entry);
        if (entry.view) {
            g_signal_handlers_disconnect_by_data(entry.view, this);
            e_cal_client_view_stop(entry.view, nullptr);
            g_object_unref(entry.view);
        }
        g_signal_handlers_disconnect_by_data(entry.client, this);
        g_object_unref(entry.client);
    }

    void dropClientsOf(const std::string &sourceUID)
    {
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            if (text(e_source_get_uid(e_client_get_source(E_CLIENT(it->second.client)))) == sourceUID) {
                release(it->second);
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
    }

    void dropRegistry()
    {
        for (auto &[key, entry] : m_clients)
            release(entry);
        m_clients.clear();
        m_reminderLists.clear();
        if (m_registry) {
            g_signal_handlers_disconnect_by_data(m_registry, this);
            g_object_unref(m_registry);
            m_registry = nullptr;
        }
    }

    void tearDown()
    {
        dropRegistry();
        m_deleted.reset();
        if (m_watch)
            g_bus_unwatch_name(m_watch);
        m_watch = 0;
        if (m_changeTimer) {
            g_source_destroy(m_changeTimer);
            g_source_unref(m_changeTimer);
            m_changeTimer = nullptr;
        }
        if (m_bus)
            g_object_unref(m_bus);
        m_bus = nullptr;
    }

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

EdsCalendarProvider::EdsCalendarProvider(QObject *parent) : QObject(parent)
{
    // The worker ends (in the member's destruction) before this object does; an event still queued for a destroyed
    // object is dropped by Qt.
    m_worker = std::make_unique<Worker>([this] { reportChange(); });
}

void EdsCalendarProvider::reportChange()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_handlerMutex);
        handler = m_changeHandler;
    }
    if (handler)
        handler();
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT storeChanged(); }, Qt::QueuedConnection);
}

bool EdsCalendarProvider::watchesEveryOpenedSource() const
{
    return m_worker->viewsStarted();
}

void EdsCalendarProvider::setStoreChangedHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_changeHandler = std::move(handler);
}

EdsCalendarProvider::~EdsCalendarProvider() = default;

CalendarAccess EdsCalendarProvider::authorizationStatus(bool)
{
    return m_worker->run([this] { return m_worker->registryAnswers(); }) ? CalendarAccess::granted
                                                                         : CalendarAccess::restricted;
}

bool EdsCalendarProvider::requestAccess(bool reminders)
{
    // Nothing to ask the user: the store is there or it is not.
    return authorizationStatus(reminders) == CalendarAccess::granted;
}

std::vector<CalendarEventItem> EdsCalendarProvider::events(const DateInterval &interval)
{
    return events(interval, Calendar::current());
}

std::vector<CalendarEventItem> EdsCalendarProvider::events(const DateInterval &interval, const Calendar &calendar)
{
    return m_worker->run([&] { return m_worker->events(interval, calendar); });
}

std::vector<CalendarSourceDescriptor> EdsCalendarProvider::calendarSources()
{
    return m_worker->run([&] { return m_worker->calendarSources(); });
}

std::vector<CalendarSourceDescriptor> EdsCalendarProvider::writableEventCalendars()
{
    return m_worker->run([&] { return m_worker->writableEventCalendars(); });
}

CalendarEventItem EdsCalendarProvider::createEvent(const CalendarEventItem &event, const Calendar &calendar)
{
    return m_worker->run([&] { return m_worker->createEvent(event, calendar); });
}

std::vector<ReminderItem> EdsCalendarProvider::reminders()
{
    return m_worker->run([&] { return m_worker->reminders(); });
}

std::vector<ReminderCalendar> EdsCalendarProvider::writableReminderCalendars()
{
    return m_worker->run([&] { return m_worker->writableReminderCalendars(); });
}

ReminderItem EdsCalendarProvider::saveReminder(const ReminderItem &reminder, bool creating)
{
    return m_worker->run([&] { return m_worker->saveReminder(reminder, creating); });
}

void EdsCalendarProvider::deleteReminder(const ReminderItem &reminder)
{
    m_worker->run([&] { m_worker->deleteReminder(reminder); });
}

} // namespace QuorvelDarireri

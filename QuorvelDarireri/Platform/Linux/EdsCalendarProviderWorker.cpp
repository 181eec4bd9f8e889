/*
 * Runs the connection to the source registry, a cache of connected calendar clients and the
 * signals that tell of changes, as work for one GLib thread. registryAnswers() decides whether the
 * store can be used and renews the registry when its owner has gone; connect() then opens and
 * caches clients, each with a view that watches for changes. Signals from the registry, views and
 * bus watch end in scheduleChange(), where a timer folds bursts into one m_onChange call. The
 * cached state has no lock and belongs to the worker thread; only m_startingViews is atomic, for
 * viewsStarted(). Dropping the registry also drops the clients.
 */
#include "QuorvelDarireri/Platform/Linux/EdsCalendarProviderWorker.h"

// The worker's own life: the registry's name on the bus, the clients, their change views and the coalesced
// change report.

namespace QuorvelDarireri {

// GLib delivers a name watch's callbacks to the thread-default context of the thread that sets it
// up, so the watch is started on the worker thread and not on the constructing one.
EdsCalendarProvider::Worker::Worker(std::function<void()> onChange) : m_onChange(std::move(onChange))
{
    m_cancellable = g_cancellable_new();
    m_thread.invoke([this] { watchRegistryName(); });
}

EdsCalendarProvider::Worker::~Worker()
{
    // Cancelled before the stop, so that a synchronous store call still blocking the worker
    // returns early and does not hold up the teardown. The cancellable itself is released last,
    // because jobs on the thread use it.
    g_cancellable_cancel(m_cancellable);
    m_thread.stop([this] { tearDown(); });
    g_object_unref(m_cancellable);
}

bool EdsCalendarProvider::Worker::registryAnswers()
{
    if (!clientSettingsInstalled())
        return false;
    const bool owned = ownerAsCallSees();
    if (m_registry && owned)
        return true;
    // Reached with no registry or with one whose owner has gone. In the second case the cached
    // clients go with it, so connect() later opens new ones.
    dropRegistry();
    // Without an owner and without a way for the bus to start one, asking would only wait for a timeout.
    if (!owned && !nameActivatable())
        return false;
    ErrorHolder error;
    ESourceRegistry *registry = e_source_registry_new_sync(m_cancellable, error.out());
    if (!registry)
        return false;
    m_registry = registry;
    for (const char *signal : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
        g_signal_connect(m_registry, signal, G_CALLBACK(onSourceSignal), this);
    // Asked again because creating the registry may have just started the service. If the first
    // question found no owner and this one does, both m_callSaw flags are set, and the watch's
    // first report then counts as a change whichever way it goes.
    return ownerAsCallSees();
}

std::string EdsCalendarProvider::Worker::clientKey(const char *uid, ECalClientSourceType type)
{
    // The type is part of the key because one source opened as two types needs two clients: uid
    // "abc" with type value 1 gives "1/abc".
    return std::to_string(static_cast<int>(type)) + "/" + text(uid);
}

// The returned client is borrowed: m_clients holds the reference until release(), so callers must
// not unref it or keep it past a drop. A failed connection throws before anything is cached, and
// the next call tries again.
ECalClient *EdsCalendarProvider::Worker::connect(ESource *source, ECalClientSourceType type)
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
    // "#t" matches every object. Failing to get a view is not an error: the client is cached and
    // usable without one, and entry.view stays null.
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
        // A start that failed is not counted, since no "complete" would follow to take it off
        // m_startingViews and viewsStarted() would stay false.
        entry.starting = startError.error == nullptr;
        if (entry.starting)
            ++m_startingViews;
    }
    m_clients.emplace(key, entry);
    return entry.client;
}

bool EdsCalendarProvider::Worker::clientSettingsInstalled()
{
    // Looked up once; the answer then holds for the worker's life.
    if (!m_settingsChecked) {
        m_settingsChecked = true;
        GSettingsSchemaSource *schemas = g_settings_schema_source_get_default();
        m_settingsInstalled = schemas != nullptr;
        for (const char *id : kClientSettingsSchemas) {
            // TRUE searches the parent schema sources too, so a schema counts wherever in the
            // chain it is installed. A null default source makes the result false.
            GSettingsSchema *schema = schemas ? g_settings_schema_source_lookup(schemas, id, TRUE) : nullptr;
            m_settingsInstalled = m_settingsInstalled && schema;
            if (schema)
                g_settings_schema_unref(schema);
        }
    }
    return m_settingsInstalled;
}

bool EdsCalendarProvider::Worker::ownerAsCallSees()
{
    const bool owned = nameHasOwner();
    if (!m_nameReported)
        (owned ? m_callSawOwner : m_callSawNoOwner) = true;
    return owned;
}

// Asks the bus daemon itself, which does not start the service. A missing bus, a timeout after
// 5000 ms or a cancelled call all read as "no owner".
bool EdsCalendarProvider::Worker::nameHasOwner()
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
    // The "b" format writes a gboolean, which is int-sized; a C++ bool here would be overrun.
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// Uses the connection that nameHasOwner() opened, so it has to be called after it; without one the
// answer is false.
bool EdsCalendarProvider::Worker::nameActivatable()
{
    if (!m_bus)
        return false;
    GVariant *reply = g_dbus_connection_call_sync(
        m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListActivatableNames", nullptr,
        G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable, nullptr);
    if (!reply)
        return false;
    bool found = false;
    GVariantIter *names = nullptr;
    const gchar *name = nullptr;
    g_variant_get(reply, "(as)", &names);
    // "&s" borrows the string from the reply, so the name is compared before the reply is released
    // and is not freed.
    while (!found && g_variant_iter_next(names, "&s", &name))
        found = g_strcmp0(name, kRegistryBusName) == 0;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

void EdsCalendarProvider::Worker::watchRegistryName()
{
    m_watch = g_bus_watch_name(G_BUS_TYPE_SESSION, kRegistryBusName, G_BUS_NAME_WATCHER_FLAGS_NONE, onRegistryAppeared,
                               onRegistryVanished, this, nullptr);
}

bool EdsCalendarProvider::Worker::noteNameReport(bool owned)
{
    if (m_nameReported)
        return true;
    m_nameReported = true;
    // With no call before the first report both flags are false and nothing is reported. If a call
    // saw no owner and the report says there is one, the result is true.
    return owned ? m_callSawNoOwner : m_callSawOwner;
}

void EdsCalendarProvider::Worker::onRegistryAppeared(GDBusConnection *, const gchar *, const gchar *, gpointer data)
{
    auto *worker = static_cast<Worker *>(data);
    if (worker->noteNameReport(true))
        worker->scheduleChange();
}

// GLib also calls this as the first report for an unowned name and when the bus cannot be reached;
// dropRegistry() copes with having nothing to drop.
void EdsCalendarProvider::Worker::onRegistryVanished(GDBusConnection *, const gchar *, gpointer data)
{
    auto *worker = static_cast<Worker *>(data);
    // Clients of the calendar backends would still answer, but nothing may be read once the registry that
    // says which sources exist is gone: the next call finds out whether it came back.
    worker->dropRegistry();
    if (worker->noteNameReport(false))
        worker->scheduleChange();
}

void EdsCalendarProvider::Worker::onSourceSignal(ESourceRegistry *, ESource *source, gpointer data)
{
    if (!e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR) &&
        !e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST))
        return;
    auto *worker = static_cast<Worker *>(data);
    // Clients are dropped for changed sources as well as removed ones, so that the next connect()
    // starts from the source as it now is.
    worker->dropClientsOf(text(e_source_get_uid(source)));
    worker->scheduleChange();
}

void EdsCalendarProvider::Worker::onViewSignal(ECalClientView *, gpointer, gpointer data)
{
    static_cast<Worker *>(data)->scheduleChange();
}

void EdsCalendarProvider::Worker::onViewComplete(ECalClientView *view, const GError *, gpointer data)
{
    auto *worker = static_cast<Worker *>(data);
    for (auto &[key, entry] : worker->m_clients)
        if (entry.view == view)
            worker->finishStarting(entry);
}

// Called both on "complete" and from release(); the flag makes sure each view is subtracted from
// the count once.
void EdsCalendarProvider::Worker::finishStarting(ClientEntry &entry)
{
    if (!entry.starting)
        return;
    entry.starting = false;
    --m_startingViews;
}

void EdsCalendarProvider::Worker::onBackendDied(EClient *client, gpointer data)
{
    auto *worker = static_cast<Worker *>(data);
    // The uid is copied now because the client may be gone by the time the posted job runs.
    const std::string uid = text(e_source_get_uid(e_client_get_source(client)));
    // Not from inside the dying client's own signal: the next pass of the loop lets it go.
    worker->m_thread.post([worker, uid] {
        worker->dropClientsOf(uid);
        worker->scheduleChange();
    });
}

// The first change arms the timer and later ones do not extend it: changes at 0, 100 and 200 ms
// give one report at about 250 ms, and one at 300 ms arms a new timer.
void EdsCalendarProvider::Worker::scheduleChange()
{
    if (m_changeTimer)
        return;
    m_changeTimer = g_timeout_source_new(kChangeCoalescingMilliseconds);
    g_source_set_callback(
        m_changeTimer,
        [](gpointer data) -> gboolean {
            auto *worker = static_cast<Worker *>(data);
            // Cleared before m_onChange runs, so that a change scheduled from inside the callback
            // arms a new timer. The main loop holds its own reference during dispatch.
            g_source_unref(worker->m_changeTimer);
            worker->m_changeTimer = nullptr;
            worker->m_onChange();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(m_changeTimer, m_thread.context());
}

// Leaves the map entry in place with dangling pointers, so callers must erase it at once. Handlers
// are disconnected before the unref because another holder could keep the object alive and
// signalling to this worker.
void EdsCalendarProvider::Worker::release(ClientEntry &entry)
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

void EdsCalendarProvider::Worker::dropClientsOf(const std::string &sourceUID)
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

void EdsCalendarProvider::Worker::dropRegistry()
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

void EdsCalendarProvider::Worker::tearDown()
{
    dropRegistry();
    m_deleted.reset();
    if (m_watch)
        g_bus_unwatch_name(m_watch);
    m_watch = 0;
    if (m_changeTimer) {
        // Destroying the source detaches it from the context so the callback cannot fire; the
        // unref then gives up the worker's own reference.
        g_source_destroy(m_changeTimer);
        g_source_unref(m_changeTimer);
        m_changeTimer = nullptr;
    }
    if (m_bus)
        g_object_unref(m_bus);
    m_bus = nullptr;
}

} // namespace QuorvelDarireri

#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace QuorvelDarireri {
namespace {

constexpr uint kClosedByUser = 2;
// The label of the default action; most servers never show it and run it on a click of the notification body.
const QString kDefaultActionLabel = QStringLiteral("打开");

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(const QDBusConnection &connection,
                                                             const QString &applicationName, QObject *parent)
    : UserNotificationCenter(parent), m_connection(connection), m_applicationName(applicationName)
{
    // Naming the service makes the bus deliver only signals sent by the name's current owner.
    m_connection.connect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
    m_connection.connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint)));
    // A login may start the program before its notification server: watching the name lets the program use a
    // server that comes later without a restart.
    m_watcher = new QDBusServiceWatcher(serviceName, m_connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &FreedesktopNotificationCenter::onOwnerChanged);
    askCapabilities();
}

void FreedesktopNotificationCenter::askCapabilities()
{
    const QDBusMessage capabilities =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(capabilities), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QStringList> reply = *call;
        if (!reply.isError())
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        call->deleteLater();
    });
}

void FreedesktopNotificationCenter::onOwnerChanged(const QString &, const QString &oldOwner, const QString &newOwner)
{
    // Ids are the server's own: those of a server that left would name other notifications on the next one.
    if (!oldOwner.isEmpty())
        m_delivered.clear();
    m_bodyMarkup.reset();
    if (!newOwner.isEmpty())
        askCapabilities();
    Q_EMIT serverAvailabilityChanged(!newOwner.isEmpty());
}

bool FreedesktopNotificationCenter::serverAnswers(const QDBusConnection &connection, int timeoutMilliseconds)
{
    if (!connection.isConnected())
        return false;
    QDBusConnection caller = connection;
    const QDBusMessage reply = caller.call(
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("GetServerInformation")),
        QDBus::Block, timeoutMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool FreedesktopNotificationCenter::serverAnswersNow() const
{
    // The connection is only read after construction; a bus connection may be used from any thread.
    return serverAnswers(m_connection);
}

void FreedesktopNotificationCenter::checkServerAvailable(std::function<void(bool available)> done)
{
    if (!m_connection.isConnected()) {
        done(false);
        return;
    }
    const QDBusMessage information =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("GetServerInformation"));
    // A bus with no server answers at once with ServiceUnknown; a hung server must not hold the permission check.
    constexpr int kServerAnswerTimeoutMs = 3000;
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(information, kServerAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        done(!call->isError());
    });
}

QString FreedesktopNotificationCenter::bodyText(const QString &body) const
{
    // Bodies hold outside text (reminder titles, account names); on a markup server a "<a href>" in them would
    // become a link, so the text is escaped unless the server is known to show it literally.
    return m_bodyMarkup == false ? body : body.toHtmlEscaped();
}

void FreedesktopNotificationCenter::add(const UserNotificationRequest &request, Completion completion)
{
    uint replacesId = 0;
    for (const auto &[id, delivered] : m_delivered) {
        if (!request.identifier.isEmpty() && delivered.identifier == request.identifier)
            replacesId = id;
    }

    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quorvel"));
    if (!request.threadIdentifier.isEmpty()) {
        // The standard hint and the program's own, for servers that group by either.
        hints.insert(QStringLiteral("category"), request.threadIdentifier);
        hints.insert(QStringLiteral("x-quorvel-group"), request.threadIdentifier);
    }

    QDBusMessage notify =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    notify << m_applicationName << replacesId << QString() << request.title << bodyText(request.body)
           << QStringList{defaultActionIdentifier, kDefaultActionLabel} << hints << qint32(-1);

    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, replacesId, completion = std::move(completion)](QDBusPendingCallWatcher *call) {
                const QDBusPendingReply<uint> reply = *call;
                call->deleteLater();
                if (reply.isError()) {
                    if (completion)
                        completion(reply.error().message());
                    return;
                }
                if (replacesId != 0)
                    m_delivered.erase(replacesId);
                m_delivered.insert_or_assign(reply.value(), request);
                while (m_delivered.size() > maximumTrackedNotifications)
                    m_delivered.erase(m_delivered.begin());
                if (completion)
                    completion(std::nullopt);
            });
}

void FreedesktopNotificationCenter::removeDelivered(const QStringList &identifiers)
{
    std::vector<std::uint32_t> ids;
    for (const auto &[id, delivered] : m_delivered)
        if (identifiers.contains(delivered.identifier))
            ids.push_back(id);
    for (const std::uint32_t id : ids) {
        QDBusMessage close =
            QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("CloseNotification"));
        close << uint(id);
        m_connection.asyncCall(close);
        forget(id);
    }
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    const auto found = m_delivered.find(id);
    if (found == m_delivered.end())
        return;
    // A copy: a receiver may deliver or withdraw notifications while it handles this one.
    const UserNotificationResponse response{actionKey, found->second};
    Q_EMIT responseReceived(response);
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint reason)
{
    const auto found = m_delivered.find(id);
    if (found == m_delivered.end())
        return;
    const UserNotificationResponse response{dismissActionIdentifier, found->second};
    forget(id);
    if (reason == kClosedByUser)
        Q_EMIT responseReceived(response);
}

void FreedesktopNotificationCenter::forget(std::uint32_t id)
{
    m_delivered.erase(id);
}

} // namespace QuorvelDarireri

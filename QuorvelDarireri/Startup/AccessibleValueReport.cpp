#include "QuorvelDarireri/Startup/AccessibleValueReport.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace QuorvelDarireri {

namespace {

// The bridge names an element's object on the bus by its id in Qt's registry.
constexpr const char *kBusPathPrefix = "/org/a11y/atspi/accessible/";
// Deeper than any page nests; a cycle in a hand-made tree ends here.
constexpr int kDeepest = 80;

bool holdsPrivateText(QAccessibleInterface *element)
{
    const QObject *object = element->object();
    return object != nullptr && object->property(kAccessibleValueReportPrivateProperty).toBool();
}

void collect(QAccessibleInterface *element, int depth, QByteArray &lines)
{
    if (element == nullptr || !element->isValid() || depth > kDeepest || element->state().invisible)
        return;
    // The report is a test hook; what the private space shows unlocked never leaves the process through it.
    if (holdsPrivateText(element))
        return;
    if (const QString value = element->text(QAccessible::Value); !value.isEmpty()) {
        const QJsonObject line{
            {QStringLiteral("path"), QLatin1String(kBusPathPrefix) + QString::number(QAccessible::uniqueId(element))},
            {QStringLiteral("role"), int(element->role())},
            {QStringLiteral("name"), element->text(QAccessible::Name)},
            {QStringLiteral("value"), value},
        };
        lines += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    const int count = element->childCount();
    for (int index = 0; index < count; ++index)
        collect(element->child(index), depth + 1, lines);
}

void tell(const QString &path, const char *reason)
{
    std::fprintf(stderr, "quorvel: the accessible value report does not listen at %s: %s\n",
                 QFile::encodeName(path).constData(), reason);
}

const char *whatStandsAt(const struct stat &status)
{
    if (S_ISLNK(status.st_mode))
        return "a symbolic link stands there";
    if (S_ISDIR(status.st_mode))
        return "a folder stands there";
    if (S_ISFIFO(status.st_mode))
        return "a named pipe stands there";
    if (S_ISREG(status.st_mode))
        return "a file stands there";
    if (S_ISSOCK(status.st_mode))
        return "a socket of another user stands there";
    return "something other than a socket stands there";
}

// Clears the way for the socket: only an earlier socket of this user is removed; whatever else stands at the path
// (a document, a folder, a link, a pipe, another user's socket) stays as it is and the report does not listen.
bool clearTheWay(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        tell(path, "the path is longer than a local socket's address can hold");
        return false;
    }
    struct stat status
    {
    };
    if (::lstat(encoded.constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        tell(path, std::strerror(errno));
        return false;
    }
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) {
        tell(path, whatStandsAt(status));
        return false;
    }
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT) {
        tell(path, std::strerror(errno));
        return false;
    }
    return true;
}

bool peerIsThisUser(const QLocalSocket &connection)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(int(connection.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

} // namespace

void serveAccessibleValueReport()
{
    const QString path = qEnvironmentVariable("QUORVEL_ACCESSIBLE_VALUE_SOCKET");
    if (path.isEmpty())
        return;
    if (!clearTheWay(path))
        return;
    auto *server = new QLocalServer(qApp);
    // Owner only, whatever the umask: the socket is made in a private folder and moved into place.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        tell(path, server->errorString().toLocal8Bit().constData());
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *connection = server->nextPendingConnection()) {
            QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            if (peerIsThisUser(*connection)) {
                QByteArray lines;
                collect(QAccessible::queryAccessibleInterface(qApp), 0, lines);
                connection->write(lines);
            }
            connection->disconnectFromServer();
        }
    });
}

} // namespace QuorvelDarireri

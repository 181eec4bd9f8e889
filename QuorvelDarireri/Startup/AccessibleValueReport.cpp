#include "QuorvelDarireri/Startup/AccessibleValueReport.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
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

/// The report's path, made absolute once against the working folder: every look and the bind then name one place
/// (a socket name without a folder would otherwise be bound somewhere else than where it was checked).
QByteArray resolvedPath(const QString &path)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    return QFile::encodeName(absolute);
}

sockaddr_un addressOf(const QByteArray &encoded)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return address;
}

/// Whether a listener takes connections at `address`: one whose queue is full listens all the same.
bool somebodyListens(const sockaddr_un &address, int &failure)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        failure = errno;
        return false;
    }
    const int connected = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    failure = connected == 0 ? 0 : errno;
    ::close(descriptor);
    return connected == 0 || failure == EAGAIN;
}

// Clears the way for the socket: only an earlier socket of this user that nobody listens on any more is removed;
// whatever else stands at the path (a document, a folder, a link, a pipe, another user's socket, a socket that
// answers, such as the program's own channel or a running instance's report) stays as it is and the report does not
// listen.
bool clearTheWay(const QString &shown, const QByteArray &encoded, const sockaddr_un &address)
{
    struct stat status
    {
    };
    if (::lstat(encoded.constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        tell(shown, std::strerror(errno));
        return false;
    }
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) {
        tell(shown, whatStandsAt(status));
        return false;
    }
    int failure = 0;
    if (somebodyListens(address, failure)) {
        tell(shown, "a socket that answers stands there");
        return false;
    }
    if (failure != ECONNREFUSED && failure != ENOENT) {
        tell(shown, std::strerror(failure));
        return false;
    }
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT) {
        tell(shown, std::strerror(errno));
        return false;
    }
    return true;
}

/// A listening socket bound at `address`, the user's alone whatever the umask, or -1 (the reason told). The bind
/// makes the file and never replaces one: whatever came to stand at the path since the look keeps it.
int listenAt(const QString &shown, const QByteArray &encoded, const sockaddr_un &address)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        tell(shown, std::strerror(errno));
        return -1;
    }
    // The socket file takes the socket's own mode (less the umask) when it is bound: owner only from its first moment.
    if (::fchmod(descriptor, S_IRUSR | S_IWUSR) != 0 ||
        ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        const int failure = errno;
        tell(shown, failure == EADDRINUSE ? "something came to stand there meanwhile" : std::strerror(failure));
        ::close(descriptor);
        return -1;
    }
    struct stat status
    {
    };
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0 || ::listen(descriptor, 16) != 0) {
        tell(shown, "the socket could not be made the user's alone");
        ::unlink(encoded.constData());
        ::close(descriptor);
        return -1;
    }
    return descriptor;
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
    const QByteArray encoded = resolvedPath(path);
    if (encoded.size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        tell(path, "the path is longer than a local socket's address can hold");
        return;
    }
    const sockaddr_un address = addressOf(encoded);
    if (!clearTheWay(path, encoded, address))
        return;
    const int descriptor = listenAt(path, encoded, address);
    if (descriptor < 0)
        return;
    auto *server = new QLocalServer(qApp);
    if (!server->listen(qintptr(descriptor))) {
        tell(path, server->errorString().toLocal8Bit().constData());
        delete server;
        ::unlink(encoded.constData());
        ::close(descriptor);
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

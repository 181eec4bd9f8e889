#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketListener.h"
#include "QuorvelDarireri/Platform/Linux/XdgActivationToken.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <cstring>

namespace QuorvelDarireri {

namespace {

bool isKnownName(const QString &name)
{
    return name == QLatin1String("local.quorvel.darireri.show") ||
           name == QLatin1String("local.quorvel.workbench.show");
}

// Identifiers become file names: keep them to a safe alphabet so that no identifier can name another folder.
QString fileNameFor(const QString &identifier)
{
    QString name;
    for (const QChar character : identifier) {
        const bool safe = (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
                          (character >= u'0' && character <= u'9') || character == u'.' || character == u'-' ||
                          character == u'_';
        name.append(safe ? character : QChar(u'_'));
    }
    return name + QStringLiteral(".socket");
}

/// Whether the socket at `path` is listened on by a process of another user: its file may be this user's (moved
/// there by someone who may) while the listener is not. Asked of the kernel at connecting, before anything is sent.
bool listenerIsAnotherUser(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    if (bytes.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool another = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
        ucred credentials{};
        socklen_t length = sizeof(credentials);
        another = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                  length == sizeof(credentials) && credentials.uid != ::geteuid();
    }
    ::close(fd);
    return another;
}

/// What stands at `path`, when it is anything but this user's socket: empty when nothing stands there or it is a
/// socket of this user.
QString occupantAt(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    if (S_ISSOCK(status.st_mode))
        return status.st_uid == ::geteuid() && !listenerIsAnotherUser(path) ? QString()
                                                                            : QStringLiteral("另一个用户的套接字");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("一个符号链接");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("一个文件夹");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("一个命名管道");
    if (S_ISREG(status.st_mode))
        return QStringLiteral("一个文件");
    return QStringLiteral("一个不是套接字的项目");
}

} // namespace

LocalSocketInstanceChannel::LocalSocketInstanceChannel(QString runtimeFolder, QObject *parent)
    : SingleInstanceChannel(parent)
{
    if (runtimeFolder.isEmpty())
        runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The temporary folder is shared by every user: a fixed name there could be taken by anyone first, so the
    // folder's name carries this user's id, and a folder of that name that is not ours is refused, never used.
    m_folder = runtimeFolder.isEmpty() ? QDir::tempPath() + QStringLiteral("/quorvel-") + QString::number(::geteuid())
                                       : runtimeFolder + QStringLiteral("/quorvel");
}

LocalSocketInstanceChannel::~LocalSocketInstanceChannel()
{
    // The listener's connections end before anything of this channel that their handlers use.
    delete m_listener;
}

qsizetype LocalSocketInstanceChannel::longestAddress() const
{
    return LocalSocketListener::kLongestPath;
}

QString LocalSocketInstanceChannel::socketPath(const QString &identifier) const
{
    return m_folder + QLatin1Char('/') + fileNameFor(identifier);
}

QString LocalSocketInstanceChannel::occupantOf(const QString &identifier) const
{
    return occupantAt(socketPath(identifier));
}

bool LocalSocketInstanceChannel::peerIsSameUser(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return length == sizeof(credentials) && credentials.uid == geteuid();
}

bool LocalSocketInstanceChannel::connectTo(const QString &identifier, QLocalSocket &socket)
{
    socket.connectToServer(socketPath(identifier));
    if (!socket.waitForConnected(kTimeoutMilliseconds))
        return false;
    if (!peerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    return true;
}

bool LocalSocketInstanceChannel::forward(const QString &identifier, const QString &notificationName)
{
    QLocalSocket socket;
    if (!connectTo(identifier, socket))
        return false;
    QByteArray message = notificationName.toUtf8();
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); XdgActivationToken::isValid(token))
        message += ' ' + token;
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(kTimeoutMilliseconds))
        return false;
    // The running instance answers once it has taken the name, so the second launch ends only after that.
    if (!socket.waitForReadyRead(kTimeoutMilliseconds))
        return false;
    return socket.readLine(8).startsWith("ok");
}

bool LocalSocketInstanceChannel::isRunning(const QString &identifier)
{
    QLocalSocket socket;
    if (!connectTo(identifier, socket))
        return false;
    socket.disconnectFromServer();
    return true;
}

SingleInstanceChannel::Listening LocalSocketInstanceChannel::listen(const QString &identifier)
{
    if (m_listener != nullptr && m_listener->isListening())
        return m_listener->path() == socketPath(identifier) ? Listening::started : Listening::unavailable;
    // Told apart from an unsafe folder: the path is what to change (a shorter runtime folder), not its owner.
    if (QFile::encodeName(socketPath(identifier)).size() > LocalSocketListener::kLongestPath)
        return Listening::addressTooLong;
    if (!LocalSocketListener::isPrivateFolder(m_folder))
        return Listening::unavailable;
    if (m_listener == nullptr) {
        m_listener = new LocalSocketListener(this);
        connect(m_listener, &LocalSocketListener::accepted, this, &LocalSocketInstanceChannel::take);
        m_listener->setReplaceable(&LocalSocketInstanceChannel::awaitsItsRequest);
    }

    const QString path = socketPath(identifier);
    // Twice at most: once more after a stale file was removed or a file vanished between the two looks.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (m_listener->listen(path)) {
        case LocalSocketListener::Outcome::listening:
            return Listening::started;
        case LocalSocketListener::Outcome::failed:
            return Listening::unavailable;
        case LocalSocketListener::Outcome::inUse:
            break;
        }
        // Another user's socket answers no request of this one: told at once, never waited for, never removed.
        if (const QString occupant = occupantAt(path); !occupant.isEmpty())
            return Listening::occupied;
        switch (LocalSocketListener::probe(path)) {
        case LocalSocketListener::Presence::answering:
        case LocalSocketListener::Presence::busy:
            // A busy instance (its queue full of connections) is running all the same: its name stays.
            return Listening::anotherInstance;
        case LocalSocketListener::Presence::stale:
            // Left over from an instance that ended without cleaning up.
            ::unlink(QFile::encodeName(path).constData());
            break;
        case LocalSocketListener::Presence::absent:
            break;
        case LocalSocketListener::Presence::unknown:
            // The folder is fine; what stands at the name is the matter, and it is never removed.
            return occupantAt(path).isEmpty() ? Listening::unavailable : Listening::occupied;
        }
    }
    return Listening::anotherInstance;
}

bool LocalSocketInstanceChannel::awaitsItsRequest(const QLocalSocket &socket)
{
    // An answered connection, or one refused, is on its way out by itself.
    if (socket.state() != QLocalSocket::ConnectedState || socket.canReadLine())
        return false;
    // A request sent before the connection was accepted lies unread in the kernel's buffer.
    char bytes[kMaximumMessageBytes];
    const ssize_t peeked =
        ::recv(int(socket.socketDescriptor()), bytes, sizeof(bytes), MSG_PEEK | MSG_DONTWAIT | MSG_NOSIGNAL);
    return peeked <= 0 || std::memchr(bytes, '\n', std::size_t(peeked)) == nullptr;
}

void LocalSocketInstanceChannel::take(QLocalSocket *socket)
{
    if (!peerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        m_listener->noteRefused();
        return;
    }
    // One line within a short while: an idle connection would otherwise hold a descriptor for as long as its
    // peer likes, and enough of them leave the process none.
    QTimer::singleShot(kIdleTimeoutMilliseconds, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaximumMessageBytes) {
                socket->abort();
                m_listener->noteRefused();
            }
            return;
        }
        const QByteArray line = socket->readLine(kMaximumMessageBytes).trimmed();
        const qsizetype space = line.indexOf(' ');
        const QString name = QString::fromUtf8(space < 0 ? line : line.left(space));
        const QByteArray token = space < 0 ? QByteArray() : line.mid(space + 1);
        if (!isKnownName(name) || (space >= 0 && !XdgActivationToken::isValid(token))) {
            socket->abort();
            m_listener->noteRefused();
            return;
        }
        socket->write("ok\n");
        socket->flush();
        socket->disconnectFromServer();
        // The window this request shows takes the token with its activation.
        XdgActivationToken::offerDuring(token, [this, &name] { Q_EMIT received(name); });
    });
}

} // namespace QuorvelDarireri

#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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

} // namespace

LocalSocketInstanceChannel::LocalSocketInstanceChannel(QString runtimeFolder, QObject *parent)
    : SingleInstanceChannel(parent), m_runtimeFolder(std::move(runtimeFolder))
{
    if (m_runtimeFolder.isEmpty())
        m_runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (m_runtimeFolder.isEmpty())
        m_runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

LocalSocketInstanceChannel::~LocalSocketInstanceChannel() = default;

QString LocalSocketInstanceChannel::socketPath(const QString &identifier) const
{
    return m_runtimeFolder + QStringLiteral("/quorvel/") + fileNameFor(identifier);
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
    socket.write(notificationName.toUtf8() + '\n');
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

bool LocalSocketInstanceChannel::listen(const QString &identifier)
{
    const QString folder = m_runtimeFolder + QStringLiteral("/quorvel");
    const QByteArray folderBytes = QFile::encodeName(folder);
    if (::mkdir(folderBytes.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status
    {
    };
    // The folder must be ours and private: a folder planted by someone else could hold their socket.
    if (::lstat(folderBytes.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & 0077) != 0)
        return false;

    if (m_server == nullptr) {
        m_server = new QLocalServer(this);
        // No socket options: with them Qt binds a temporary name and renames it over whatever stands at the
        // final name, which would take the socket of an instance that is running. The folder is private anyway.
        m_server->setSocketOptions(QLocalServer::NoOptions);
        connect(m_server, &QLocalServer::newConnection, this, &LocalSocketInstanceChannel::accept);
    }
    const QString path = socketPath(identifier);
    if (m_server->listen(path))
        return true;
    // A socket file that nobody answers on is left over from an instance that ended without cleaning up.
    if (isRunning(identifier))
        return false;
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void LocalSocketInstanceChannel::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaximumMessageBytes)
                    socket->abort();
                return;
            }
            const QString name = QString::fromUtf8(socket->readLine(kMaximumMessageBytes).trimmed());
            if (!isKnownName(name)) {
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT received(name);
        });
    }
}

} // namespace QuorvelDarireri

#include "QuorvelDarireri/Platform/Linux/LocalSocketListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace QuorvelDarireri {

namespace {

/// The address of `path`, or none when the path does not fit.
bool addressFor(const QByteArray &path, sockaddr_un &address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

static_assert(LocalSocketListener::kLongestPath + 1 == sizeof(sockaddr_un::sun_path));

} // namespace

LocalSocketListener::LocalSocketListener(QObject *parent) : QObject(parent)
{
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMilliseconds);
    connect(m_retry, &QTimer::timeout, this, [this] {
        checkSocketFile();
        resumeAccepting();
    });
    m_replacementPause = new QTimer(this);
    m_replacementPause->setSingleShot(true);
    m_replacementPause->setTimerType(Qt::PreciseTimer);
    // Also while every place is taken: the queue's next connection may take the place of one that asked for nothing.
    connect(m_replacementPause, &QTimer::timeout, this, [this] {
        if (m_notifier != nullptr && !m_retry->isActive())
            m_notifier->setEnabled(true);
    });
    // The folder's changes wake the check (a removed or replaced socket file is a change of the folder); the slow
    // timer catches what a watch cannot see, such as the folder itself removed and made again.
    m_folderWatch = new QFileSystemWatcher(this);
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, this, &LocalSocketListener::checkSocketFile);
    m_check = new QTimer(this);
    m_check->setInterval(kCheckMilliseconds);
    m_check->setTimerType(Qt::VeryCoarseTimer);
    connect(m_check, &QTimer::timeout, this, &LocalSocketListener::checkSocketFile);
}

LocalSocketListener::~LocalSocketListener()
{
    // The connections go first, while the count they change on the way out still exists.
    const auto sockets = findChildren<QLocalSocket *>(QString(), Qt::FindDirectChildrenOnly);
    for (QLocalSocket *socket : sockets)
        delete socket;
    if (m_fd < 0)
        return;
    delete m_notifier;
    ::close(m_fd);
    // Only the file this listener bound: a later instance may have put its own socket at the name meanwhile.
    struct stat status
    {
    };
    const QByteArray path = QFile::encodeName(m_path);
    if (::lstat(path.constData(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode)
        ::unlink(path.constData());
}

bool LocalSocketListener::isPrivateFolder(const QString &folder)
{
    const QByteArray bytes = QFile::encodeName(folder);
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status
    {
    };
    // The folder must be ours and private: a folder planted by someone else could hold their socket.
    return ::lstat(bytes.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 0077) == 0;
}

LocalSocketListener::Presence LocalSocketListener::probe(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::lstat(bytes.constData(), &status) != 0)
        return errno == ENOENT ? Presence::absent : Presence::unknown;
    if (!S_ISSOCK(status.st_mode))
        return Presence::unknown;
    sockaddr_un address{};
    if (!addressFor(bytes, address))
        return Presence::unknown;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Presence::unknown;
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    const int failure = errno;
    ::close(fd);
    if (connected == 0)
        return Presence::answering;
    switch (failure) {
    case EAGAIN:
        return Presence::busy;
    case ECONNREFUSED:
        return Presence::stale;
    case ENOENT:
        return Presence::absent;
    default:
        return Presence::unknown;
    }
}

LocalSocketListener::Outcome LocalSocketListener::listen(const QString &path)
{
    if (m_fd >= 0 || path.isEmpty())
        return Outcome::failed;
    m_path = path;
    if (!bindPath())
        return m_bindError == EADDRINUSE ? Outcome::inUse : Outcome::failed;
    watchFolder();
    m_check->start();
    return Outcome::listening;
}

bool LocalSocketListener::bindPath()
{
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    if (!addressFor(path, address)) {
        m_bindError = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_bindError = errno;
        return false;
    }
    // bind() never replaces a file that stands at the name, so of two processes that bind at once only one wins.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        m_bindError = errno;
        ::close(fd);
        return false;
    }
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) != 0 || ::chmod(path.constData(), 0600) != 0 ||
        ::listen(fd, kBacklog) != 0) {
        m_bindError = errno;
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    m_device = status.st_dev;
    m_inode = status.st_ino;
    replaceSocket(fd);
    return true;
}

void LocalSocketListener::replaceSocket(int fd)
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalSocketListener::acceptPending);
    resumeAccepting();
}

void LocalSocketListener::acceptPending()
{
    // A bounded number a turn: peers that connect again as fast as they are dropped would otherwise keep this
    // loop going, and the connections it took could never be read. The notifier calls again on the next turn.
    for (int taken = 0; taken < kMaximumConnections; ++taken) {
        if (m_connections >= kMaximumConnections) {
            // Full: a waiting connection takes the place of one that asked for nothing; without such a one the
            // next connections wait in the kernel's queue until one of these ends.
            if (!connectionWaiting())
                return;
            if (!mayReplace()) {
                // The rest of the queue waits for the next interval, without a wake-up meanwhile.
                m_notifier->setEnabled(false);
                m_replacementPause->start(
                    int(std::max<qint64>(1, kReplacementMilliseconds - m_replacementInterval.elapsed())));
                return;
            }
            if (!dropReplaceable()) {
                m_notifier->setEnabled(false);
                return;
            }
        }
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory (EMFILE, ENFILE, ENOBUFS, ENOMEM): the connection stays in the queue and
            // the socket keeps its name. Accepting again at once would spin; idle connections time out meanwhile.
            m_notifier->setEnabled(false);
            m_retry->start();
            return;
        }
        auto *socket = new QLocalSocket(this);
        ++m_connections;
        connect(socket, &QObject::destroyed, this, [this] {
            --m_connections;
            resumeAccepting();
        });
        if (!socket->setSocketDescriptor(qintptr(fd), QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            socket->deleteLater();
            continue;
        }
        Q_EMIT accepted(socket);
    }
}

bool LocalSocketListener::connectionWaiting() const
{
    pollfd waiting{m_fd, POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0;
}

bool LocalSocketListener::dropReplaceable()
{
    if (!m_replaceable)
        return false;
    // Children keep the order they were made in: the connection accepted first comes first.
    for (QObject *child : children()) {
        auto *socket = qobject_cast<QLocalSocket *>(child);
        if (socket == nullptr || !m_replaceable(*socket))
            continue;
        socket->abort();
        delete socket;
        return true;
    }
    return false;
}

bool LocalSocketListener::mayReplace()
{
    if (!m_replacementInterval.isValid() || m_replacementInterval.elapsed() >= kReplacementMilliseconds) {
        m_replacementInterval.start();
        m_replacementsInInterval = 0;
    }
    return m_replacementsInInterval++ < kReplacementsPerInterval;
}

void LocalSocketListener::noteRefused()
{
    if (!m_refusalInterval.isValid() || m_refusalInterval.elapsed() >= kRefusalMilliseconds) {
        m_refusalInterval.start();
        m_refusalsInInterval = 0;
    }
    if (++m_refusalsInInterval < kRefusalsPerInterval || m_notifier == nullptr || m_replacementPause->isActive())
        return;
    // The rest of the queue waits for the next interval, without a wake-up meanwhile.
    m_notifier->setEnabled(false);
    m_replacementPause->start(int(std::max<qint64>(1, kRefusalMilliseconds - m_refusalInterval.elapsed())));
}

void LocalSocketListener::resumeAccepting()
{
    if (m_notifier != nullptr && !m_retry->isActive() && !m_replacementPause->isActive() &&
        m_connections < kMaximumConnections)
        m_notifier->setEnabled(true);
}

void LocalSocketListener::watchFolder()
{
    const QString folder = QFileInfo(m_path).path();
    if (!m_folderWatch->directories().contains(folder))
        m_folderWatch->addPath(folder);
}

void LocalSocketListener::checkSocketFile()
{
    if (m_fd < 0)
        return;
    watchFolder();
    const QByteArray path = QFile::encodeName(m_path);
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode)
        return;
    // The name no longer leads here (removed by a cleaner, or by hand), so no later launch would find this
    // instance. Someone else listening there keeps the name; a file nobody answers on gives way.
    if (!isPrivateFolder(QFileInfo(m_path).path()))
        return;
    switch (probe(m_path)) {
    case Presence::absent:
        break;
    case Presence::stale:
        ::unlink(path.constData());
        break;
    case Presence::answering:
    case Presence::busy:
    case Presence::unknown:
        return;
    }
    bindPath();
}

} // namespace QuorvelDarireri

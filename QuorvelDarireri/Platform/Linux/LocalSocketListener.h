#pragma once

#include <sys/types.h>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class QFileSystemWatcher;
class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace QuorvelDarireri {

/// A listening local (Unix stream) socket whose name stays while the listener lives. QLocalServer closes itself and
/// deletes its socket file when one accept fails, as it does once the process has run out of descriptors, and a
/// later launch then takes the name for a second instance. This listener never removes a name it does not own: it
/// holds at most `kMaximumConnections` connections at once (the rest wait in the kernel's queue), pauses and tries
/// again when accepting fails, and binds its name anew when the socket file disappears. While every place is taken,
/// a connection its owner calls replaceable (a peer that has not asked for anything) gives its place to the next
/// one in the queue, the oldest first, so that peers that only hold connections open cannot keep a request out.
class LocalSocketListener : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        listening,
        /// Something already stands at the path; nothing was changed there.
        inUse,
        failed,
    };

    /// What stands at a socket path, found by connecting once.
    enum class Presence {
        /// A listener took the connection.
        answering,
        /// A listener is there but its queue is full.
        busy,
        absent,
        /// A socket file that nobody listens on, left by a listener that ended without removing it.
        stale,
        /// Anything else (another kind of file, no permission): nothing can be said, so nothing is touched.
        unknown,
    };

    /// The longest path a local socket's address holds (`sun_path` and its closing zero byte).
    static constexpr qsizetype kLongestPath = 107;
    static constexpr int kMaximumConnections = 32;
    static constexpr int kBacklog = 128;
    /// After a failed accept, the next try comes this much later.
    static constexpr int kRetryMilliseconds = 200;
    /// While every place is taken, at most `kReplacementsPerInterval` connections give their place to waiting ones
    /// in each `kReplacementMilliseconds`: peers that connect again as soon as they are dropped would otherwise keep
    /// the listener accepting and dropping at full speed, a core's worth of work. Short intervals keep the queue
    /// moving, so a request that joins it under a flood still gets its turn within a fraction of a second.
    static constexpr int kReplacementMilliseconds = 20;
    static constexpr int kReplacementsPerInterval = 16;
    /// At most `kRefusalsPerInterval` connections refused for what they sent (`noteRefused`) in each
    /// `kRefusalMilliseconds`; past that, accepting rests until the interval ends. Peers that send what is no
    /// request and connect again at once would otherwise keep the listener reading and refusing at full speed.
    static constexpr int kRefusalMilliseconds = 20;
    static constexpr int kRefusalsPerInterval = 8;
    /// How often the listener checks that its name still leads to its socket besides the checks its folder's
    /// changes wake: the folder watch sees a removal at once, and a listener that rests should not wake each second.
    static constexpr int kCheckMilliseconds = 60'000;

    explicit LocalSocketListener(QObject *parent = nullptr);
    /// Closes the socket and removes its file, only while the file is still this listener's own.
    ~LocalSocketListener() override;

    /// Binds `path`, whose folder the caller has checked, without removing anything that stands there, and starts
    /// accepting. The socket file is 0600. A listener listens on one path; a second call answers `failed`.
    Outcome listen(const QString &path);
    bool isListening() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    static Presence probe(const QString &path);

    /// The owner refused a connection for what its peer sent; counts towards the interval's refusals.
    void noteRefused();

    /// Whether a connection may give its place to a waiting one; none set: a full listener waits for one to end.
    void setReplaceable(std::function<bool(const QLocalSocket &)> replaceable)
    {
        m_replaceable = std::move(replaceable);
    }

    /// Creates `folder` (0700, its parent must exist) when it is missing; true when it then is a folder of this
    /// process's user with no permission for group or others, reached without following a link.
    static bool isPrivateFolder(const QString &folder);

Q_SIGNALS:
    /// A new connection; the listener owns the socket until it is deleted, and nothing about the peer is checked.
    void accepted(QLocalSocket *socket);

private:
    void acceptPending();
    /// Whether a connection waits in the kernel's queue.
    bool connectionWaiting() const;
    /// Ends the oldest replaceable connection; false when there is none.
    bool dropReplaceable();
    /// Whether this interval's replacements are not yet spent; counts the one asked for.
    bool mayReplace();
    void resumeAccepting();
    void checkSocketFile();
    void watchFolder();
    bool bindPath();
    void replaceSocket(int fd);

    QString m_path;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QElapsedTimer m_refusalInterval;
    int m_refusalsInInterval = 0;
    QTimer *m_retry = nullptr;
    /// Takes the queue up again once an interval's replacements are spent and the interval is over.
    QTimer *m_replacementPause = nullptr;
    QTimer *m_check = nullptr;
    QFileSystemWatcher *m_folderWatch = nullptr;
    int m_connections = 0;
    QElapsedTimer m_replacementInterval;
    int m_replacementsInInterval = 0;
    std::function<bool(const QLocalSocket &)> m_replaceable;
    int m_bindError = 0;
};

} // namespace QuorvelDarireri

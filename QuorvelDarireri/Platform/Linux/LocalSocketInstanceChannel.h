#pragma once

#include "QuorvelDarireri/Platform/SingleInstanceChannel.h"

#include <QDir>

class QLocalSocket;

namespace QuorvelDarireri {

class LocalSocketListener;

/// The single-instance channel on a local socket `$XDG_RUNTIME_DIR/quorvel/<identifier>.socket` (folder 0700,
/// socket 0600). Without `XDG_RUNTIME_DIR` the folder is `quorvel-<uid>` in the temporary folder, a name of this
/// user's own, so that another user's folder there cannot keep this user from running one instance; a folder that is
/// not this user's, or not private, is refused. Both sides check the peer's user id with SO_PEERCRED, so another
/// user's process can neither send names nor pose as the running instance. A message is one notification name and
/// a line feed, within `kIdleTimeoutMilliseconds` of connecting; only the two known names are accepted. The name may
/// be followed by a space and the xdg-activation token the desktop gave the second launch (XDG_ACTIVATION_TOKEN),
/// which the running instance takes for the window it shows. The
/// listening socket keeps its name under a flood of connections and comes back when its file is removed (see
/// `LocalSocketListener`).
class LocalSocketInstanceChannel : public SingleInstanceChannel
{
    Q_OBJECT

public:
    /// `runtimeFolder` defaults to `$XDG_RUNTIME_DIR`; the sockets are in its folder "quorvel".
    explicit LocalSocketInstanceChannel(QString runtimeFolder = {}, QObject *parent = nullptr);
    ~LocalSocketInstanceChannel() override;

    bool forward(const QString &identifier, const QString &notificationName) override;
    bool isRunning(const QString &identifier) override;
    Listening listen(const QString &identifier) override;
    QString address(const QString &identifier) const override { return socketPath(identifier); }
    qsizetype longestAddress() const override;
    QString occupantOf(const QString &identifier) const override;

    /// The folder that holds the sockets.
    QString folder() const { return m_folder; }
    QString socketPath(const QString &identifier) const;

    /// The longest message accepted; anything longer is dropped.
    static constexpr int kMaximumMessageBytes = 256;
    static constexpr int kTimeoutMilliseconds = 1000;
    /// A connection that has not sent its line by then is closed, so idle connections cannot hold descriptors.
    static constexpr int kIdleTimeoutMilliseconds = 1500;

    /// True when the peer on a connected local socket runs as this process's user.
    static bool peerIsSameUser(qintptr socketDescriptor);

    /// Whether a connection has not sent a whole request yet (kept or buffered), so that a later launch may take its
    /// place while every place is taken.
    static bool awaitsItsRequest(const QLocalSocket &socket);

private:
    bool connectTo(const QString &identifier, QLocalSocket &socket);
    void take(QLocalSocket *socket);

    QString m_folder;
    LocalSocketListener *m_listener = nullptr;
};

} // namespace QuorvelDarireri

#pragma once

#include "QuorvelDarireri/Platform/SingleInstanceChannel.h"

#include <QDir>

class QLocalServer;
class QLocalSocket;

namespace QuorvelDarireri {

/// The single-instance channel on a local socket `$XDG_RUNTIME_DIR/quorvel/<identifier>.socket` (folder 0700,
/// socket 0600). Both sides check the peer's user id with SO_PEERCRED, so another user's process can neither
/// send names nor pose as the running instance. A message is one notification name and a line feed; only the
/// two known names are accepted.
class LocalSocketInstanceChannel : public SingleInstanceChannel
{
    Q_OBJECT

public:
    /// `runtimeFolder` defaults to `$XDG_RUNTIME_DIR` (the temporary folder when unset).
    explicit LocalSocketInstanceChannel(QString runtimeFolder = {}, QObject *parent = nullptr);
    ~LocalSocketInstanceChannel() override;

    bool forward(const QString &identifier, const QString &notificationName) override;
    bool isRunning(const QString &identifier) override;
    bool listen(const QString &identifier) override;

    QString socketPath(const QString &identifier) const;

    /// The longest message accepted; anything longer is dropped.
    static constexpr int kMaximumMessageBytes = 256;
    static constexpr int kTimeoutMilliseconds = 1000;

    /// True when the peer on a connected local socket runs as this process's user.
    static bool peerIsSameUser(qintptr socketDescriptor);

private:
    bool connectTo(const QString &identifier, QLocalSocket &socket);
    void accept();

    QString m_runtimeFolder;
    QLocalServer *m_server = nullptr;
};

} // namespace QuorvelDarireri

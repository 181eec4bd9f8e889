#pragma once

#include <QObject>
#include <QString>

namespace QuorvelDarireri {

/// Finds another running instance of the program by its identifier and hands it a notification name; the
/// running instance receives names sent to it. Only instances of the same user see each other.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// True when an instance with this identifier runs (other than this process) and took the name.
    virtual bool forward(const QString &identifier, const QString &notificationName) = 0;
    /// True when an instance with this identifier answers.
    virtual bool isRunning(const QString &identifier) = 0;
    enum class Listening {
        /// This process now receives the names sent for the identifier.
        started,
        /// Another instance holds the identifier (it may be busy and not have answered a forward).
        anotherInstance,
        /// The channel cannot be set up safely (for instance, its folder is not this user's own); no instance
        /// can be found or told apart, so the caller must not start as if it were the only one.
        unavailable,
        /// The channel's address is longer than the system takes (`longestAddress`); nothing was made.
        addressTooLong,
        /// Something other than a socket of this user stands at the channel's address (a file, a folder, a pipe,
        /// a link, another user's socket); it is left as it is (`occupantOf` says what it is).
        occupied,
    };

    /// Starts receiving names for this identifier.
    virtual Listening listen(const QString &identifier) = 0;
    /// Where the channel for this identifier lives, for messages.
    virtual QString address(const QString &identifier) const = 0;
    /// The most bytes an address may have.
    virtual qsizetype longestAddress() const = 0;
    /// What stands at the address when `listen` found it `occupied`, in words for a message ("一个文件").
    virtual QString occupantOf(const QString &identifier) const
    {
        Q_UNUSED(identifier);
        return QString();
    }

Q_SIGNALS:
    /// A later launch asked this instance to show something.
    void received(const QString &notificationName);
};

} // namespace QuorvelDarireri

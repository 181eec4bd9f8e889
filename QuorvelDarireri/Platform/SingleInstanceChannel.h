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
    /// Starts receiving names for this identifier; false when another instance already receives them.
    virtual bool listen(const QString &identifier) = 0;

Q_SIGNALS:
    /// A later launch asked this instance to show something.
    void received(const QString &notificationName);
};

} // namespace QuorvelDarireri

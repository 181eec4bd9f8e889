#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace QuorvelDarireri {

/// The process's in-process notification centre: named notifications with an optional user-information map,
/// delivered synchronously on the thread that posts them (the main thread, by the program's one-thread rule).
/// One instance is built by the composition root and passed down; observers connect to `posted` and compare
/// the name, or use `observe` for one name.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    explicit NotificationCenter(QObject *parent = nullptr);

    /// Delivers the notification to every current observer, in the order they connected.
    void post(const QString &name, const QVariantMap &userInfo = {});

    /// Calls `handler` for every later notification named `name` until `context` is destroyed.
    template <class Handler>
    QMetaObject::Connection observe(const QString &name, const QObject *context, Handler handler)
    {
        return connect(this, &NotificationCenter::posted, context,
                       [name, handler](const QString &postedName, const QVariantMap &userInfo) {
                           if (postedName == name)
                               handler(userInfo);
                       });
    }

Q_SIGNALS:
    void posted(const QString &name, const QVariantMap &userInfo);
};

} // namespace QuorvelDarireri

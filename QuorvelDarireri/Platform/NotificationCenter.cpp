/*
 * Turns each post into one emission of a shared signal; observers filter by name.
 */
#include "QuorvelDarireri/Platform/NotificationCenter.h"

namespace QuorvelDarireri {

NotificationCenter::NotificationCenter(QObject *parent) : QObject(parent) {}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    Q_EMIT posted(name, userInfo);
}

} // namespace QuorvelDarireri

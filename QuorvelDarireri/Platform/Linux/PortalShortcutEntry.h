#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace QuorvelDarireri {

/// One entry of the desktop portal's `a(sa{sv})` shortcut lists: a shortcut's id and its options. The registry reads
/// them from the portal's answers and signals; whatever plays the portal to it writes them.
struct PortalShortcutEntry
{
    QString id;
    QVariantMap options;
};
using PortalShortcutEntries = QList<PortalShortcutEntry>;

inline QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.options;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.options;
    argument.endStructure();
    return argument;
}

} // namespace QuorvelDarireri

Q_DECLARE_METATYPE(QuorvelDarireri::PortalShortcutEntry)
Q_DECLARE_METATYPE(QuorvelDarireri::PortalShortcutEntries)

/*
 * Asks the desktop's file manager over D-Bus to show an item, and opens the enclosing folder when
 * the service is not available or its reply is an error. The answer callback is moved along
 * whichever route is taken, so the last step reached is the one that uses it.
 */
#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"

#include "QuorvelDarireri/Platform/UrlOpening.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace QuorvelDarireri {

FileManager1Revealer::FileManager1Revealer(QDBusConnection bus, UrlOpening &folderOpener, int timeoutMilliseconds)
    : m_bus(std::move(bus)), m_folderOpener(folderOpener), m_timeoutMilliseconds(timeoutMilliseconds)
{
}

void FileManager1Revealer::reveal(const std::string &itemPath, Answer answered)
{
    const QString item = QString::fromStdString(itemPath);
    if (m_bus.isConnected()) {
        // Only a running service or an activatable one is asked; otherwise the call would wait for its time-out.
        const auto names = m_bus.interface();
        const bool available = names && (names->isServiceRegistered(service).value() ||
                                         names->activatableServiceNames().value().contains(service));
        if (available) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, "ShowItems");
            call << QStringList{QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded)} << QString();
            // As a child of m_pending the watcher dies with this object, so the lambda never runs
            // on a dangling `this`; a request still waiting then gets no answer.
            auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMilliseconds), &m_pending);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_pending,
                             [this, watcher, item, answered = std::move(answered)]() mutable {
                                 watcher->deleteLater();
                                 if (!watcher->isError()) {
                                     if (answered)
                                         answered(true);
                                     return;
                                 }
                                 // An error, a time-out included, leads to the folder; the answer
                                 // is still unused here and is handed on.
                                 openFolder(item, std::move(answered));
                             });
            return;
        }
    }
    openFolder(item, std::move(answered));
}

void FileManager1Revealer::openFolder(const QString &item, Answer answered)
{
    // absolutePath drops the last component: "/home/u/a.txt" opens "/home/u".
    m_folderOpener.openThen(QUrl::fromLocalFile(QFileInfo(item).absolutePath()), std::move(answered));
}

} // namespace QuorvelDarireri

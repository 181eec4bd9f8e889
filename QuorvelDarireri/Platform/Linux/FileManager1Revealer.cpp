#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"

#include "QuorvelDarireri/Platform/UrlOpening.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace QuorvelDarireri {

FileManager1Revealer::FileManager1Revealer(QDBusConnection bus, UrlOpening &folderOpener, int timeoutMilliseconds)
    : m_bus(std::move(bus)), m_folderOpener(folderOpener), m_timeoutMilliseconds(timeoutMilliseconds)
{
}

bool FileManager1Revealer::reveal(const std::string &itemPath)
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
            const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMilliseconds);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
    }
    return m_folderOpener.open(QUrl::fromLocalFile(QFileInfo(item).absolutePath()));
}

} // namespace QuorvelDarireri

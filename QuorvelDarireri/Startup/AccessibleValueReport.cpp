#include "QuorvelDarireri/Startup/AccessibleValueReport.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

namespace QuorvelDarireri {

namespace {

// The bridge names an element's object on the bus by its id in Qt's registry.
constexpr const char *kBusPathPrefix = "/org/a11y/atspi/accessible/";
// Deeper than any page nests; a cycle in a hand-made tree ends here.
constexpr int kDeepest = 80;

void collect(QAccessibleInterface *element, int depth, QByteArray &lines)
{
    if (element == nullptr || !element->isValid() || depth > kDeepest || element->state().invisible)
        return;
    if (const QString value = element->text(QAccessible::Value); !value.isEmpty()) {
        const QJsonObject line{
            {QStringLiteral("path"), QLatin1String(kBusPathPrefix) + QString::number(QAccessible::uniqueId(element))},
            {QStringLiteral("role"), int(element->role())},
            {QStringLiteral("name"), element->text(QAccessible::Name)},
            {QStringLiteral("value"), value},
        };
        lines += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    const int count = element->childCount();
    for (int index = 0; index < count; ++index)
        collect(element->child(index), depth + 1, lines);
}

} // namespace

void serveAccessibleValueReport()
{
    const QString path = qEnvironmentVariable("QUORVEL_ACCESSIBLE_VALUE_SOCKET");
    if (path.isEmpty())
        return;
    auto *server = new QLocalServer(qApp);
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *connection = server->nextPendingConnection()) {
            QByteArray lines;
            collect(QAccessible::queryAccessibleInterface(qApp), 0, lines);
            QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            connection->write(lines);
            connection->disconnectFromServer();
        }
    });
}

} // namespace QuorvelDarireri
